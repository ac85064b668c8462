#pragma once

// Small pictures whose chunks, canvas or frame claim far more than their bytes hold, made byte by byte (or
// patched): each once made a decoder take hundreds of megabytes or more. The tests of every path that decodes a picture
// run them.

#include "tests/picture/metafilewriter.h"
#include "tests/picture/pngwriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>

#include <zlib.h>

#include <functional>
#include <ostream>
#include <vector>

namespace hostilepictures {

inline void put16le(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

inline void put32le(QByteArray& out, quint32 v)
{
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

inline void put32be(QByteArray& out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

inline QByteArray pngSignature()
{
    return QByteArray("\x89PNG\r\n\x1A\n", 8);
}

inline QByteArray ihdr(QSize size, int bitDepth, int colourType)
{
    QByteArray data;
    put32be(data, quint32(size.width()));
    put32be(data, quint32(size.height()));
    data.append(char(bitDepth)).append(char(colourType)).append(char(0)).append(char(0)).append(char(0));
    return pngwriter::chunk("IHDR", data);
}

// rowCount rows of rowBytes zero bytes (filter byte included) as a zlib stream, deflated piece by piece so
// that a picture of hundreds of megabytes of samples costs its compressed size to make.
inline QByteArray zeroRowsDeflated(qint64 rowBytes, qint64 rowCount)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    const QByteArray piece(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    qint64 left = rowBytes * rowCount;
    do {
        const qint64 now = std::min<qint64>(left, piece.size());
        left -= now;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(now);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);
    return out;
}

// 6 x 6 pixels of 4-bit grey, whole, followed by a tEXt chunk that claims `claimed` bytes where the file
// ends after a few of them.
inline QByteArray pngTextClaiming(quint32 claimed)
{
    QByteArray text;
    put32be(text, claimed);
    text.append("tEXtComment");
    text.append('\0');
    text.append("written by a scanner");
    return pngSignature() + ihdr(QSize(6, 6), 4, 0) + pngwriter::chunk("IDAT", zeroRowsDeflated(1 + 3, 6))
        + text;
}

// The same claim before the image data of a picture big enough to be decoded reduced for a screen.
inline QByteArray pngTextBeforeDataClaiming(quint32 claimed)
{
    QByteArray text;
    put32be(text, claimed);
    text.append("tEXtComment");
    text.append('\0');
    const QSize size(8000, 6000);
    return pngSignature() + ihdr(size, 1, 0) + text.leftJustified(200, 'x')
        + pngwriter::chunk("IDAT", zeroRowsDeflated(1 + size.width() / 8, size.height()))
        + pngwriter::chunk("IEND", {});
}

// A GIF whose logical screen is screen pixels, holding one 1 x 1 frame, padded with comment blocks to
// totalBytes so that its size alone does not give it away.
inline QByteArray gifScreenWithOnePixel(QSize screen, qsizetype totalBytes)
{
    QByteArray out("GIF89a");
    put16le(out, quint32(screen.width()));
    put16le(out, quint32(screen.height()));
    out.append(char(0x80));  // global colour table of two colours
    out.append(char(0)).append(char(0));
    out.append(QByteArray::fromHex("000000ffffff"));
    const QByteArray frame = QByteArray::fromHex("2c00000000010001000002024401003b");
    out.append("\x21\xFE", 2);  // comment extension
    while (out.size() + 256 + 1 + frame.size() <= totalBytes)
        out.append(char(255)).append(QByteArray(255, 'c'));
    out.append(char(0));
    out.append(frame);
    return out;
}

// An RLE8 BMP of size pixels whose data is the end-of-bitmap code alone.
inline QByteArray rle8BmpClaiming(QSize size)
{
    constexpr quint32 kPaletteBytes = 256 * 4;
    constexpr quint32 kPixelOffset = 14 + 40 + kPaletteBytes;
    const QByteArray data = QByteArray::fromHex("0001");
    QByteArray out("BM");
    put32le(out, kPixelOffset + quint32(data.size()));
    put32le(out, 0);
    put32le(out, kPixelOffset);
    put32le(out, 40);
    put32le(out, quint32(size.width()));
    put32le(out, quint32(size.height()));
    put16le(out, 1);
    put16le(out, 8);
    put32le(out, 1);  // BI_RLE8
    put32le(out, quint32(data.size()));
    put32le(out, 2835);
    put32le(out, 2835);
    put32le(out, 256);
    put32le(out, 0);
    for (int i = 0; i < 256; ++i)
        put32le(out, quint32(i * 0x010101));
    return out + data;
}

inline QByteArray rle8BmpClaiming(int side)
{
    return rle8BmpClaiming(QSize(side, side));
}

// A PNG of size pixels of 1-bit grey, all black: every row is there, deflated to the least deflate packs it in.
inline QByteArray oneBitPng(QSize size)
{
    return pngSignature() + ihdr(size, 1, 0)
        + pngwriter::chunk("IDAT", zeroRowsDeflated(1 + (size.width() + 7) / 8, size.height()))
        + pngwriter::chunk("IEND", {});
}

// A PNG of side x side pixels of 8-bit grey, all black: every row is there, deflated small.
inline QByteArray greyPng(int side)
{
    return pngSignature() + ihdr(QSize(side, side), 8, 0)
        + pngwriter::chunk("IDAT", zeroRowsDeflated(1 + side, side)) + pngwriter::chunk("IEND", {});
}

// An icon file of one image, the PNG png (a directory entry says 0 for a side of 256 or more).
inline QByteArray iconAround(const QByteArray& png)
{
    QByteArray out;
    put16le(out, 0);
    put16le(out, 1);
    put16le(out, 1);
    out.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    put16le(out, 1);
    put16le(out, 32);
    put32le(out, quint32(png.size()));
    put32le(out, 22);
    return out + png;
}

// A progressive JPEG of 64 x 64 pixels whose frame claims claimed pixels, with comments before it that bring
// it to the bytes its claim would need at the best compression of a single scan.
inline QByteArray progressiveJpegClaiming(QSize claimed)
{
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.write(small);
    }
    const qsizetype frame = bytes.indexOf("\xFF\xC2");
    bytes[frame + 5] = char(claimed.height() >> 8);
    bytes[frame + 6] = char(claimed.height() & 0xFF);
    bytes[frame + 7] = char(claimed.width() >> 8);
    bytes[frame + 8] = char(claimed.width() & 0xFF);
    // One block of 8 x 8 pixels a bit.
    const qint64 needed = qint64(claimed.width() / 8) * (claimed.height() / 8) / 8;
    constexpr int kCommentBytes = 0xFFF0;
    QByteArray comments;
    while (comments.size() < needed)
        comments += QByteArray("\xFF\xFE", 2) + char(kCommentBytes >> 8) + char(kCommentBytes & 0xFF)
            + QByteArray(kCommentBytes - 2, 'c');
    return bytes.insert(2, comments);
}

// A WMF of a 1440 x 720 window whose one bitmap record, of function, holds dib. libwmf steps over a bitmap
// header whose size is 0 as one of nearly 2^64 bytes, byte by byte.
inline QByteArray wmfWithDib(int function, const QByteArray& dib)
{
    return metafilewriter::wmf(QSize(1440, 720), {}, 0, {},
                               metafilewriter::dibRecord(function, QRect(0, 0, 1440, 720), QSize(8, 8), dib));
}

inline QByteArray wmfWithZeroDibHeader(int function = metafilewriter::wmfrec::kStretchDib)
{
    return wmfWithDib(function, QByteArray(40 + 8 * 8 * 3, '\0'));
}

// A PNG of 64 x 64 pixels of grey whose pixels come after `count` compressed text chunks of type (zTXt or
// iTXt), each of which inflates to just below libpng's limit for one chunk (8 MB) from about 8 KB.
inline QByteArray pngCompressedText(int count, const char* type)
{
    static const QByteArray deflated = [] {
        const QByteArray text(7'900'000, 'a');
        return qCompress(text, 9).mid(4);  // qCompress puts the length before the zlib stream
    }();
    QByteArray data("Comment");
    data.append('\0');
    // zTXt: the compression method. iTXt: compressed, the method, an empty language and translated keyword.
    data.append(QByteArray(type) == "iTXt" ? QByteArray("\1\0\0\0", 4) : QByteArray(1, '\0'));
    data.append(deflated);
    QByteArray out = pngSignature() + ihdr(QSize(64, 64), 8, 0);
    for (int i = 0; i < count; ++i)
        out += pngwriter::chunk(type, data);
    return out + pngwriter::chunk("IDAT", zeroRowsDeflated(1 + 64, 64)) + pngwriter::chunk("IEND", {});
}

struct Hostile {
    const char* name;
    std::function<QByteArray()> make;
    // A sound picture whatever it claims around it: it shows, also at its full detail.
    bool shows = false;
};

inline void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

inline const std::vector<Hostile>& all()
{
    static const std::vector<Hostile> pictures{
        {"png_text_after_data_claims_7fffffff", [] { return pngTextClaiming(0x7FFFFFFF); }},
        {"png_text_after_data_claims_2a000025", [] { return pngTextClaiming(0x2A000025); }},
        {"png_8000x6000_text_before_data_claims_7fffffff", [] { return pngTextBeforeDataClaiming(0x7FFFFFFF); }},
        {"gif_screen_16000_square_frame_1x1", [] { return gifScreenWithOnePixel(QSize(16000, 16000), 98 * 1024); }},
        {"bmp_rle8_claims_16000_square", [] { return rle8BmpClaiming(16000); }},
        {"ico_around_png_16000_square_grey", [] { return iconAround(greyPng(16000)); }},
        {"jpeg_progressive_claims_16000_square", [] { return progressiveJpegClaiming(QSize(16000, 16000)); }},
        // Found by fuzzing: a screen with one side 0, whose frame Qt's reader once made a canvas of as wide as the
        // frame and as high as the screen's other side (32057 x 7168 from 57 bytes).
        {"zero_width_gif_screen_7168_high_frame_32057_wide", [] {
             return QByteArray::fromHex("4749463839610000001c0000002c39610000001c01000000000000580000002c00474946493d3dffd838"
                                        "3700474946493d3dffd8383761ff80");
         }},
        {"zero_width_gif_screen_7168_high_frame_19794_wide",
         [] { return QByteArray::fromHex("4749463839610000001c0000002c00000200524d01000000000000002c42"); }},
        {"png_twelve_ztxt_of_8_mb", [] { return pngCompressedText(12, "zTXt"); }, true},
        {"png_twelve_itxt_of_8_mb", [] { return pngCompressedText(12, "iTXt"); }, true},
        {"png_forty_ztxt_of_8_mb", [] { return pngCompressedText(40, "zTXt"); }, true},
        {"ico_around_png_twelve_ztxt_of_8_mb", [] { return iconAround(pngCompressedText(12, "zTXt")); }, true},
        {"zero_height_gif_screen_9472_wide",
         [] {
             return QByteArray::fromHex(
                 "474946383961002500009536fffffffeff0c00000086ff00000f0000000000000000000000000000000000000000000000000000"
                 "0000000000000000000000000000000000000000000000000000000000000000000000000100000000000006000000fff100ffd8"
                 "ff50e00010fffffffffffffffdffffffffffff0000ffffffffffffffffffffffffffffffd1ffffffffffffffffffffffffffffff"
                 "ffd0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0011000000424d36614d2c01"
                 "0000000000002a427e040000000000080000000000010000000000000600891000");
         }},
    };
    return pictures;
}

}  // namespace hostilepictures
