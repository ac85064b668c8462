#pragma once

#include <QByteArray>
#include <QString>

namespace jet {

// Bounds-checked little-endian reads from a buffer taken from the file. Every
// read outside the buffer throws a Corrupt error naming what was read and where.
class ByteReader
{
public:
    ByteReader(const QByteArray &data, const QString &where);

    qsizetype size() const { return m_data.size(); }
    const QByteArray &data() const { return m_data; }

    quint8 u8(qsizetype offset, const char *what) const;
    quint16 u16(qsizetype offset, const char *what) const;
    quint32 u24(qsizetype offset, const char *what) const;
    quint32 u32(qsizetype offset, const char *what) const;
    QByteArray bytes(qsizetype offset, qsizetype length, const char *what) const;
    void require(qsizetype offset, qsizetype length, const char *what) const;

private:
    QByteArray m_data;
    QString m_where;
};

inline quint16 readU16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint16(u[0] | (u[1] << 8));
}

inline quint32 readU24(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16);
}

inline quint32 readU32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

} // namespace jet
