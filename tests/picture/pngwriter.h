#pragma once

// PNG files written byte by byte, for pictures Qt does not write: interlaced ones, and ones whose header
// claims more than they hold.

#include <QByteArray>
#include <QSize>

namespace pngwriter {

// PNG chunks: length, type, data, CRC-32 of type and data.
inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    const auto put32be = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
    };
    put32be(quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    put32be(crc32(typed));
    return out;
}

// A PNG whose filtered rows (filter byte 0 and the samples) are given whole: 8-bit RGB samples, or one bit
// of grey a pixel.
inline QByteArray fromRows(QSize size, bool interlaced, const QByteArray& rows, bool oneBitGrey = false)
{
    QByteArray ihdr;
    for (const quint32 v : {quint32(size.width()), quint32(size.height())})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xFF));
    ihdr.append(char(oneBitGrey ? 1 : 8)).append(char(oneBitGrey ? 0 : 2)).append(char(0)).append(char(0))
        .append(char(interlaced ? 1 : 0));
    // qCompress puts the length before the zlib stream.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", qCompress(rows, 9).mid(4))
        + chunk("IEND", {});
}

}  // namespace pngwriter
