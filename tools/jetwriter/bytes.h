#pragma once

// Little-endian stores into byte buffers.

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace jetwriter {

inline void putU8(QByteArray &b, int at, quint8 v) { b[at] = char(v); }
inline void putU16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void putU24(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 3; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void putU32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void putU64(QByteArray &b, int at, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void putDouble(QByteArray &b, int at, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU64(b, at, bits);
}
inline void putFloat(QByteArray &b, int at, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(b, at, bits);
}

// Appending variants for building variable-length structures.
inline void appendU8(QByteArray &b, quint8 v) { b.append(char(v)); }
inline void appendU16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void appendU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A row's address as Jet stores it: page in the upper three bytes, row number in the lowest.
inline quint32 pageRow(quint32 page, int row) { return (page << 8) | quint32(row & 0xFF); }

} // namespace jetwriter
