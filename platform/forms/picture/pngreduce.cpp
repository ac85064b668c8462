#include "platform/forms/picture/pngreduce.h"

#include "platform/forms/picture/rasterdecoder.h"
#include "platform/system/largebuffer.h"

#include <QIODevice>
#include <QtEndian>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace pictureio::detail {

namespace {

constexpr qsizetype kSignatureBytes = 8;
constexpr qsizetype kIhdrBytes = kSignatureBytes + 8 + 13;
constexpr qint64 kDeflateMaxRatio = 1032;
constexpr int kOutChannels = 4;  // every row is asked of libpng as R, G, B, A bytes

struct PngWork {
    QIODevice* device = nullptr;
    int divisor = 1;
    QString error;
    QImage image;
    std::vector<png_byte> row;
    std::vector<quint32> sums;
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto* work = static_cast<PngWork*>(png_get_io_ptr(png));
    if (work->device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the data ends before the picture does");
}

[[noreturn]] void fail(png_structp png, png_const_charp message)
{
    static_cast<PngWork*>(png_get_error_ptr(png))->error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Sums of one band of divisor rows, a cell of four sums per reduced pixel, written out as one reduced row.
void writeBand(PngWork* work, int outY, int bandRows, int width, bool alpha)
{
    const int d = work->divisor;
    auto* out = reinterpret_cast<QRgb*>(work->image.scanLine(outY));
    const int outWidth = work->image.width();
    for (int ox = 0; ox < outWidth; ++ox) {
        const quint32 cellWidth = quint32(std::min(d, width - ox * d));
        const quint32 n = cellWidth * quint32(bandRows);
        quint32* s = &work->sums[size_t(ox) * kOutChannels];
        if (alpha) {
            // The colour sums are premultiplied by alpha: a mean of premultiplied colours.
            const quint32 a = (s[3] + n / 2) / n;
            const quint32 scale = n * 255;
            out[ox] = qRgba(int((s[0] + scale / 2) / scale), int((s[1] + scale / 2) / scale),
                            int((s[2] + scale / 2) / scale), int(a));
        } else {
            out[ox] = qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
        }
        s[0] = s[1] = s[2] = s[3] = 0;
    }
}

void addRow(PngWork* work, int width, bool alpha)
{
    const int d = work->divisor;
    const png_byte* p = work->row.data();
    quint32* s = work->sums.data();
    int x = 0;
    while (x < width) {
        const int end = std::min(width, x + d);
        quint32 r = 0, g = 0, b = 0, a = 0;
        if (alpha) {
            for (; x < end; ++x, p += kOutChannels) {
                r += quint32(p[0]) * p[3];
                g += quint32(p[1]) * p[3];
                b += quint32(p[2]) * p[3];
                a += p[3];
            }
        } else {
            for (; x < end; ++x, p += kOutChannels) {
                r += p[0];
                g += p[1];
                b += p[2];
            }
        }
        s[0] += r;
        s[1] += g;
        s[2] += b;
        s[3] += a;
        s += kOutChannels;
    }
}

// All that libpng may leave by a long jump lives in work, not in this frame.
bool run(png_structp png, png_infop info, PngWork* work)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, work, readBytes);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // No interlace handling: an interlaced picture's passes come one after the other as pictures of their own.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * kOutChannels)
        png_error(png, "unexpected row layout");

    const int d = work->divisor;
    const QSize reduced((int(width) + d - 1) / d, (int(height) + d - 1) / d);
    work->image = QImage(reduced, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (work->image.isNull())
        png_error(png, "no memory for the reduced picture");
    if (size_t(work->image.sizeInBytes()) >= sys::kLargeBufferBytes)
        sys::prepareLargeBuffer(work->image.bits(), size_t(work->image.sizeInBytes()));
    work->row.resize(size_t(width) * kOutChannels);

    if (interlace == PNG_INTERLACE_NONE) {
        work->sums.assign(size_t(reduced.width()) * kOutChannels, 0);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, work->row.data(), nullptr);
            addRow(work, int(width), alpha);
            if ((y + 1) % png_uint_32(d) == 0 || y + 1 == height)
                writeBand(work, int(y) / d, int(y % png_uint_32(d)) + 1, int(width), alpha);
        }
    } else {
        work->image.fill(0);
        for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
            const png_uint_32 columns = PNG_PASS_COLS(width, pass);
            const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, work->row.data(), nullptr);
                const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(r, pass);
                if (y % png_uint_32(d) != 0)
                    continue;
                auto* out = reinterpret_cast<QRgb*>(work->image.scanLine(int(y) / d));
                for (png_uint_32 c = 0; c < columns; ++c) {
                    const png_uint_32 x = PNG_COL_FROM_PASS_COL(c, pass);
                    if (x % png_uint_32(d) != 0)
                        continue;
                    const png_byte* p = &work->row[size_t(c) * kOutChannels];
                    out[x / png_uint_32(d)] = alpha ? qPremultiply(qRgba(p[0], p[1], p[2], p[3])) : qRgb(p[0], p[1], p[2]);
                }
            }
        }
    }
    // What follows the last row (text, the end chunk) adds nothing to the picture and is not read.
    return true;
}

}  // namespace

PngHeader readPngHeader(const QByteArray& head)
{
    PngHeader header;
    if (head.size() < kIhdrBytes || head.mid(kSignatureBytes + 4, 4) != "IHDR")
        return header;
    const auto* ihdr = reinterpret_cast<const uchar*>(head.constData()) + kSignatureBytes + 8;
    const quint32 width = qFromBigEndian<quint32>(ihdr);
    const quint32 height = qFromBigEndian<quint32>(ihdr + 4);
    const int bitDepth = ihdr[8];
    const int colourType = ihdr[9];
    int channels = 0;
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: channels = 1; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_PALETTE: channels = 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: return header;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || bitDepth == 0)
        return header;
    header.isValid = true;
    header.size = QSize(int(width), int(height));
    header.bitDepth = bitDepth;
    header.channels = channels;
    header.interlaced = ihdr[12] != 0;
    return header;
}

qint64 pngMinimumBytes(const PngHeader& header)
{
    if (!header.isValid)
        return 0;
    const qint64 rowBytes = 1 + (qint64(header.size.width()) * header.bitDepth * header.channels + 7) / 8;
    return rowBytes * header.size.height() / kDeflateMaxRatio;
}

Result decodePngReduced(QIODevice* device, int divisor)
{
    PngWork work;
    work.device = device;
    work.divisor = std::max(1, divisor);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &work, fail, ignoreWarning);
    if (!png)
        return failure(Error::TooLarge, Format::Png, QStringLiteral("no memory to decode the PNG picture"));
    png_infop info = png_create_info_struct(png);
    const bool ok = info && run(png, info, &work);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        return failure(Error::InvalidData, Format::Png,
                       QStringLiteral("PNG picture could not be decoded: %1").arg(work.error));
    Result result;
    result.format = Format::Png;
    result.image = std::move(work.image);
    return result;
}

}  // namespace pictureio::detail
