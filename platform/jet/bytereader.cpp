/*
 * Decodes little-endian integers and copies byte ranges from a buffer read out of the file,
 * checking each read with require first. A bad offset or length then throws a Corrupt error that
 * carries the caller's description and m_where, instead of reading past the end.
 */
#include "platform/jet/bytereader.h"

#include "platform/jet/error.h"

namespace jet {

ByteReader::ByteReader(const QByteArray &data, const QString &where)
    : m_data(data)
    , m_where(where)
{
}

void ByteReader::require(qsizetype offset, qsizetype length, const char *what) const
{
    // The test subtracts the offset from the size rather than adding the offset to the length, so
    // a huge length cannot overflow. For example, size 10, offset 8 and length 3 fails because 3 >
    // 2.
    if (offset < 0 || length < 0 || offset > m_data.size() || length > m_data.size() - offset) {
        throwCorrupt(QStringLiteral("expected %1 (%2 bytes at offset %3), found only %4 bytes, at %5")
                         .arg(QLatin1String(what))
                         .arg(length)
                         .arg(offset)
                         .arg(m_data.size())
                         .arg(m_where));
    }
}

quint8 ByteReader::u8(qsizetype offset, const char *what) const
{
    require(offset, 1, what);
    // The cast keeps bytes above 0x7F positive instead of sign-extending the char.
    return quint8(m_data[offset]);
}

quint16 ByteReader::u16(qsizetype offset, const char *what) const
{
    require(offset, 2, what);
    return readU16(m_data.constData() + offset);
}

quint32 ByteReader::u24(qsizetype offset, const char *what) const
{
    require(offset, 3, what);
    return readU24(m_data.constData() + offset);
}

quint32 ByteReader::u32(qsizetype offset, const char *what) const
{
    require(offset, 4, what);
    return readU32(m_data.constData() + offset);
}

QByteArray ByteReader::bytes(qsizetype offset, qsizetype length, const char *what) const
{
    require(offset, length, what);
    return m_data.mid(offset, length);
}

} // namespace jet
