#include "platform/jet/rc4.h"

#include <utility>

namespace jet {

Rc4::Rc4(const quint8 *key, int keyLength)
{
    for (int i = 0; i < 256; ++i)
        m_state[i] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + m_state[i] + key[i % keyLength]);
        std::swap(m_state[i], m_state[j]);
    }
}

void Rc4::apply(char *data, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        m_i = quint8(m_i + 1);
        m_j = quint8(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        data[k] = char(quint8(data[k]) ^ m_state[quint8(m_state[m_i] + m_state[m_j])]);
    }
}

} // namespace jet
