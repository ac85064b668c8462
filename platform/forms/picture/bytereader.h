#pragma once

#include <QByteArray>

#include <cstdint>

namespace pictureio::detail {

// Little-endian reads from a byte array; every read is checked against its end.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool has(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }

    // The caller checks has(offset, N) first; out of range reads give 0.
    uint8_t u8(qsizetype offset) const { return has(offset, 1) ? uint8_t(byte(offset)) : 0; }
    uint16_t u16(qsizetype offset) const
    {
        if (!has(offset, 2))
            return 0;
        return uint16_t(byte(offset) | (byte(offset + 1) << 8));
    }
    int16_t i16(qsizetype offset) const { return int16_t(u16(offset)); }
    uint32_t u32(qsizetype offset) const
    {
        if (!has(offset, 4))
            return 0;
        return uint32_t(byte(offset)) | (uint32_t(byte(offset + 1)) << 8) | (uint32_t(byte(offset + 2)) << 16)
            | (uint32_t(byte(offset + 3)) << 24);
    }
    int32_t i32(qsizetype offset) const { return int32_t(u32(offset)); }

private:
    uint32_t byte(qsizetype offset) const { return uint8_t(m_bytes.at(offset)); }

    const QByteArray& m_bytes;
};

}  // namespace pictureio::detail
