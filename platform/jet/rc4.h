#pragma once

#include <QtGlobal>

namespace jet {

// The RC4 stream cipher, which Jet uses to mask page 0 and to encode pages
// of files with a database key.
class Rc4
{
public:
    Rc4(const quint8 *key, int keyLength);

    // XORs the next n bytes of the key stream into data.
    void apply(char *data, qsizetype n);

private:
    quint8 m_state[256];
    quint8 m_i = 0;
    quint8 m_j = 0;
};

} // namespace jet
