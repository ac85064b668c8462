/*
 * Implements RC4 and the Jet page key made from the database key and a page number.
 */
#include "tools/jetwriter/rc4.h"

#include <array>
#include <utility>

namespace jetwriter {

// The first loop is the RC4 key schedule and the second XORs each byte with the key stream, so
// running it twice restores the data. The key must not be empty, since its length is used as a
// modulus.
void rc4Apply(const QByteArray &key, char *data, int length)
{
    std::array<quint8, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    int a = 0;
    int b = 0;
    for (int n = 0; n < length; ++n) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        data[n] = char(quint8(data[n]) ^ s[(s[a] + s[b]) & 0xFF]);
    }
}

QByteArray pageEncodingKey(quint32 databaseKey, quint32 page)
{
    // Example: key 0x11223344 and page 1 give 0x11223345, stored as the bytes 45 33 22 11.
    const quint32 k = databaseKey ^ page;
    QByteArray key(4, '\0');
    for (int i = 0; i < 4; ++i)
        key[i] = char((k >> (8 * i)) & 0xFF);
    return key;
}

} // namespace jetwriter
