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

#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>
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
    // One block of 8 x 8 pixels a bit, as bytes of the last scan's data.
    const qint64 needed = qint64(claimed.width() / 8) * (claimed.height() / 8) / 8;
    return bytes.insert(bytes.size() - 2, QByteArray(needed, '\0'));
}

// count comment segments of 64 KB each: Qt's reader once kept several copies of each, whatever was shown.
inline QByteArray commentSegments(int count)
{
    constexpr int kLength = 0xFFFF;
    QByteArray comments;
    for (int i = 0; i < count; ++i)
        comments += QByteArray("\xFF\xFE", 2) + char(kLength >> 8) + char(kLength & 0xFF) + QByteArray(kLength - 2, 'c');
    return comments;
}

// A 64 x 64 grey JPEG coded in one scan, with count comment segments of 64 KB before its frame.
inline QByteArray jpegWithComments(int count)
{
    QImage small(64, 64, QImage::Format_Grayscale8);
    small.fill(Qt::gray);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpeg").write(small);
    }
    return bytes.insert(2, commentSegments(count));
}

// A one-scan grey JPEG coded arithmetically (its frame marker SOF9) whose frame claims claimed pixels: a few
// dozen bytes of coded data, which libjpeg decodes on past their end as zeros, and a comment of commentBytes.
inline QByteArray arithmeticJpegClaiming(QSize claimed, int commentBytes)
{
    QByteArray bytes = jpegWithComments(0);
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    bytes[frame + 1] = char(0xC9);
    bytes[frame + 5] = char(claimed.height() >> 8);
    bytes[frame + 6] = char(claimed.height() & 0xFF);
    bytes[frame + 7] = char(claimed.width() >> 8);
    bytes[frame + 8] = char(claimed.width() & 0xFF);
    const int length = commentBytes + 2;
    return bytes.insert(2, QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) + QByteArray(commentBytes, 'c'));
}

// The offsets of the scans of a JPEG: each from its start-of-scan marker to the marker after its coded data.
inline std::vector<std::pair<qsizetype, qsizetype>> jpegScans(const QByteArray& jpeg)
{
    std::vector<std::pair<qsizetype, qsizetype>> scans;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xD9) {
        const bool scan = uchar(jpeg[at + 1]) == 0xDA;
        const qsizetype start = at;
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
        if (!scan)
            continue;
        while (at + 1 < jpeg.size()
               && !(uchar(jpeg[at]) == 0xFF && jpeg[at + 1] != 0 && (uchar(jpeg[at + 1]) & 0xF8) != 0xD0))
            ++at;
        scans.emplace_back(start, at);
    }
    return scans;
}

// A progressive grey JPEG of size pixels, all one grey, whose shortest scan is repeated until it has scans.
inline QByteArray jpegScanRepeated(QSize size, int scans)
{
    QImage grey(size, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.write(grey);
    }
    const auto own = jpegScans(bytes);
    const auto shortest = *std::min_element(own.begin(), own.end(), [](const auto& a, const auto& b) {
        return a.second - a.first < b.second - b.first;
    });
    const QByteArray scan = bytes.mid(shortest.first, shortest.second - shortest.first);
    QByteArray repeated;
    for (int i = int(own.size()); i < scans; ++i)
        repeated += scan;
    return bytes.insert(bytes.size() - 2, repeated);
}

// A GIF whose logical screen is screen pixels and whose one frame, at 0, 0, claims frame pixels in a few bytes
// of image data, padded with comment blocks to totalBytes.
inline QByteArray gifFrameClaiming(QSize screen, QSize frame, qsizetype totalBytes)
{
    QByteArray out("GIF89a");
    put16le(out, quint32(screen.width()));
    put16le(out, quint32(screen.height()));
    out.append(char(0x80)).append(char(0)).append(char(0));
    out.append(QByteArray::fromHex("000000ffffff"));
    QByteArray image = QByteArray::fromHex("2c00000000");
    put16le(image, quint32(frame.width()));
    put16le(image, quint32(frame.height()));
    image.append(QByteArray::fromHex("0002024401003b"));
    if (totalBytes > out.size() + image.size() + 3) {
        out.append("\x21\xFE", 2);
        while (out.size() + 256 + 1 + image.size() <= totalBytes)
            out.append(char(255)).append(QByteArray(255, 'c'));
        const qsizetype last = totalBytes - out.size() - 1 - image.size() - 1;
        if (last > 0)
            out.append(char(last)).append(QByteArray(last, 'c'));
        out.append(char(0));
    }
    return out + image;
}

// An icon file of one 32-bit bitmap whose header claims size pixels, and no pixels at all.
inline QByteArray iconBitmapClaiming(QSize size)
{
    QByteArray out;
    put16le(out, 0);
    put16le(out, 1);
    put16le(out, 1);
    out.append(char(0)).append(char(0)).append(char(0)).append(char(0));  // sides from the bitmap header
    put16le(out, 1);
    put16le(out, 32);
    put32le(out, 40);
    put32le(out, 22);
    put32le(out, 40);
    put32le(out, quint32(size.width()));
    put32le(out, quint32(2 * size.height()));  // the colours and the mask below them
    put16le(out, 1);
    put16le(out, 32);
    for (int i = 0; i < 6; ++i)
        put32le(out, 0);
    return out;
}

// A WMF of a 1440 x 720 window whose one bitmap record, of function, holds dib. libwmf steps over a bitmap
// header whose size is 0 as one of nearly 2^64 bytes, byte by byte.
inline QByteArray wmfWithDib(int function, const QByteArray& dib)
{
    return metafilewriter::wmf(QSize(1440, 720), {}, 0, {}, {},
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

// What decoding a hostile picture gives: nothing, or the part a view shows, or the picture.
enum class Shows { Nothing, InAView, Always };

struct Hostile {
    const char* name;
    std::function<QByteArray()> make;
    Shows shows = Shows::Nothing;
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
        {"gif_screen_16000_square_frame_1x1", [] { return gifScreenWithOnePixel(QSize(16000, 16000), 98 * 1024); },
         Shows::InAView},
        {"bmp_rle8_claims_16000_square", [] { return rle8BmpClaiming(16000); }},
        {"ico_around_png_16000_square_grey", [] { return iconAround(greyPng(16000)); }, Shows::InAView},
        {"gif_screen_200_square_frame_9600x10000", [] { return gifFrameClaiming(QSize(200, 200), QSize(9600, 10000), 0); }},
        {"gif_screen_4000x3000_frame_9600x10000_in_4456_bytes",
         [] { return gifFrameClaiming(QSize(4000, 3000), QSize(9600, 10000), 4456); }},
        {"ico_bitmap_claims_9600x10000", [] { return iconBitmapClaiming(QSize(9600, 10000)); }},
        {"jpeg_arithmetic_claims_65500x16000_with_a_comment",
         [] { return arithmeticJpegClaiming(QSize(65500, 16000), 33000); }},
        {"jpeg_with_100_comments_of_64k", [] { return jpegWithComments(100); }, Shows::Always},
        {"jpeg_progressive_12000x8000_one_scan_20000_times", [] { return jpegScanRepeated(QSize(12000, 8000), 20000); }},
        {"jpeg_progressive_claims_16000_square", [] { return progressiveJpegClaiming(QSize(16000, 16000)); }},
        // Found by fuzzing: a screen with one side 0, whose frame Qt's reader once made a canvas of as wide as the
        // frame and as high as the screen's other side (32057 x 7168 from 57 bytes).
        {"zero_width_gif_screen_7168_high_frame_32057_wide", [] {
             return QByteArray::fromHex("4749463839610000001c0000002c39610000001c01000000000000580000002c00474946493d3dffd838"
                                        "3700474946493d3dffd8383761ff80");
         }},
        {"zero_width_gif_screen_7168_high_frame_19794_wide",
         [] { return QByteArray::fromHex("4749463839610000001c0000002c00000200524d01000000000000002c42"); }},
        {"png_twelve_ztxt_of_8_mb", [] { return pngCompressedText(12, "zTXt"); }, Shows::Always},
        {"png_twelve_itxt_of_8_mb", [] { return pngCompressedText(12, "iTXt"); }, Shows::Always},
        {"png_forty_ztxt_of_8_mb", [] { return pngCompressedText(40, "zTXt"); }, Shows::Always},
        {"ico_around_png_twelve_ztxt_of_8_mb", [] { return iconAround(pngCompressedText(12, "zTXt")); }, Shows::Always},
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
