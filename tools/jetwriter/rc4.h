#pragma once

#include <QByteArray>

namespace jetwriter {

// XORs data with the RC4 key stream of key (Jet's header mask and page encoding).
void rc4Apply(const QByteArray &key, char *data, int length);

// Jet's page key: the 4 little-endian bytes of databaseKey XOR page number.
QByteArray pageEncodingKey(quint32 databaseKey, quint32 page);

} // namespace jetwriter
