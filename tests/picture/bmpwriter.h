#pragma once

// BMP files of the kinds a reader meets, written byte by byte: 1, 4 and 8 bits a pixel with a palette, 16,
// 24 and 32 bits with their own masks or without, rows from the bottom up or from the top down, the oldest
// (core) header, run-length coded 8 bits; and a black and white scan of a drawing, as large as scans come,
// written a row at a time.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <array>
#include <cstdint>

namespace bmpwriter {

struct Kind {
    int bitCount = 24;
    bool topDown = false;    // a negative height
    bool core = false;       // the 12-byte header of the first BMPs, 3 bytes a palette entry
    bool bitfields = false;  // masks: 5-6-5 for 16 bits (after a 40-byte header), with alpha for 32 (a 124-byte header)
};

inline void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline qint64 rowBytes(int width, int bitCount)
{
    return (qint64(width) * bitCount + 31) / 32 * 4;
}

// The file and info headers and the palette of a picture of size, whose pixels follow.
inline QByteArray headers(QSize size, Kind kind, QList<QRgb> palette, quint32 compression = 0)
{
    // A core header has no count of colours: its palette has an entry for every index.
    if (kind.core && kind.bitCount <= 8)
        palette.resize(1 << kind.bitCount);
    constexpr quint32 kInfoBytes = 40;
    constexpr quint32 kV5Bytes = 124;
    const quint32 infoBytes = kind.core ? 12 : kind.bitfields && kind.bitCount == 32 ? kV5Bytes : kInfoBytes;
    const quint32 maskBytes = kind.bitfields && infoBytes == kInfoBytes ? 12 : 0;
    const quint32 paletteBytes = quint32(palette.size()) * (kind.core ? 3 : 4);
    const quint32 offset = 14 + infoBytes + maskBytes + paletteBytes;
    QByteArray out("BM");
    put32(out, quint32(offset + rowBytes(size.width(), kind.bitCount) * size.height()));
    put32(out, 0);
    put32(out, offset);
    put32(out, infoBytes);
    if (kind.core) {
        put16(out, quint32(size.width()));
        put16(out, quint32(size.height()));
        put16(out, 1);
        put16(out, quint32(kind.bitCount));
    } else {
        put32(out, quint32(size.width()));
        put32(out, quint32(kind.topDown ? -size.height() : size.height()));
        put16(out, 1);
        put16(out, quint32(kind.bitCount));
        put32(out, kind.bitfields ? 3 : compression);
        put32(out, 0);
        put32(out, 2835);
        put32(out, 2835);
        put32(out, quint32(palette.size()));
        put32(out, 0);
        if (kind.bitfields && kind.bitCount == 16) {
            for (const quint32 mask : {0xF800u, 0x07E0u, 0x001Fu})
                put32(out, mask);
        } else if (kind.bitfields) {
            for (const quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
                put32(out, mask);
            out.append("BGRs");
            out.append(QByteArray(36 + 12 + 16, '\0'));  // endpoints, gamma, intent, profile, reserved
        }
    }
    for (const QRgb c : palette) {
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (!kind.core)
            out.append('\0');
    }
    return out;
}

// image as a BMP of kind: for 8 bits a pixel or fewer an indexed image, whose colour table is the palette.
inline QByteArray write(const QImage& image, Kind kind)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QList<QRgb> palette = kind.bitCount <= 8 ? image.colorTable() : QList<QRgb>();
    QByteArray out = headers(image.size(), kind, palette);
    const qint64 bytes = rowBytes(image.width(), kind.bitCount);
    for (int i = 0; i < image.height(); ++i) {
        const int y = kind.topDown ? i : image.height() - 1 - i;
        QByteArray row(qsizetype(bytes), '\0');
        auto* r = reinterpret_cast<uchar*>(row.data());
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            switch (kind.bitCount) {
            case 1: r[x / 8] |= uchar(image.pixelIndex(x, y) << (7 - x % 8)); break;
            case 4: r[x / 2] |= uchar(image.pixelIndex(x, y) << (x % 2 ? 0 : 4)); break;
            case 8: r[x] = uchar(image.pixelIndex(x, y)); break;
            case 16: {
                const quint32 v = kind.bitfields ? (quint32(qRed(c) >> 3) << 11) | (quint32(qGreen(c) >> 2) << 5) | quint32(qBlue(c) >> 3)
                                                 : (quint32(qRed(c) >> 3) << 10) | (quint32(qGreen(c) >> 3) << 5) | quint32(qBlue(c) >> 3);
                r[x * 2] = uchar(v);
                r[x * 2 + 1] = uchar(v >> 8);
                break;
            }
            default: {
                const int n = kind.bitCount / 8;
                r[x * n] = uchar(qBlue(c));
                r[x * n + 1] = uchar(qGreen(c));
                r[x * n + 2] = uchar(qRed(c));
                if (n == 4)
                    r[x * n + 3] = kind.bitfields ? uchar(qAlpha(c)) : 0;
            }
            }
        }
        out.append(row);
    }
    return out;
}

// An indexed image as a run-length coded 8-bit BMP: runs of one index, each row ended, the picture ended.
inline QByteArray rle8(const QImage& indexed)
{
    QByteArray data;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        for (int x = 0; x < indexed.width();) {
            const int index = indexed.pixelIndex(x, y);
            int run = 1;
            while (run < 255 && x + run < indexed.width() && indexed.pixelIndex(x + run, y) == index)
                ++run;
            data.append(char(run)).append(char(index));
            x += run;
        }
        data.append('\0').append('\0');
    }
    data.append('\0').append('\1');
    QByteArray out = headers(indexed.size(), Kind{8}, indexed.colorTable(), 1);
    // The file's length and the data's, as its header gives them.
    const quint32 total = quint32(out.size() + data.size());
    for (int i = 0; i < 4; ++i)
        out[2 + i] = char((total >> (8 * i)) & 0xFF);
    return out + data;
}

// A drawing scanned at 1 bit a pixel, palette black and white: a border and a grid of lines 3 pixels wide,
// every 400 rows and every 500 columns, on white.
inline QByteArray monoScan(QSize size)
{
    constexpr int kLine = 3;
    const Kind kind{1};
    QByteArray out = headers(size, kind, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const qint64 bytes = rowBytes(size.width(), 1);
    const QByteArray black(qsizetype(bytes), '\0');
    QByteArray plain(qsizetype(bytes), '\0');
    for (int x = 0; x < size.width(); ++x) {
        const bool line = x % 500 < kLine || x >= size.width() - kLine;
        if (!line)
            plain[x / 8] = char(uchar(plain[x / 8]) | (0x80 >> (x % 8)));
    }
    out.reserve(out.size() + qsizetype(bytes) * size.height());
    for (int i = 0; i < size.height(); ++i) {
        const int y = size.height() - 1 - i;
        out.append(y % 400 < kLine || y >= size.height() - kLine ? black : plain);
    }
    return out;
}

}  // namespace bmpwriter
