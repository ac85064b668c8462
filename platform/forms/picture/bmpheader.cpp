#include "platform/forms/picture/bmpheader.h"

#include "platform/forms/picture/bytereader.h"
#include "platform/forms/picture/pictureio.h"

#include <cstdlib>

namespace pictureio::detail {

namespace {

// BITMAPFILEHEADER (14 bytes), then BITMAPCOREHEADER (12) or BITMAPINFOHEADER and its successors (40+).
constexpr qsizetype kFileHeaderBytes = 14;
constexpr qsizetype kPixelDataOffset = 10;
constexpr qsizetype kInfoSize = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr qsizetype kCoreWidth = 18;       // uint16
constexpr qsizetype kCoreHeight = 20;      // uint16
constexpr qsizetype kCoreBitCount = 24;    // uint16
constexpr qsizetype kInfoWidth = 18;       // int32
constexpr qsizetype kInfoHeight = 22;      // int32, negative for top-down rows
constexpr qsizetype kInfoBitCount = 28;    // uint16
constexpr qsizetype kInfoCompression = 30; // uint32
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;
constexpr qint64 kRowAlignBits = 32;

BmpLayout refuse(const QString& why, bool tooLarge = false)
{
    BmpLayout layout;
    layout.error = why;
    layout.tooLarge = tooLarge;
    return layout;
}

}  // namespace

BmpLayout inspectBmp(const QByteArray& header, qint64 totalBytes)
{
    const ByteReader in(header);
    if (!in.has(0, kFileHeaderBytes + 4))
        return refuse(QStringLiteral("BMP file of %1 bytes is too short for its headers").arg(totalBytes));
    const uint32_t infoSize = in.u32(kInfoSize);
    qint64 width = 0;
    qint64 height = 0;
    int bitCount = 0;
    uint32_t compression = kCompressionRgb;
    if (infoSize == kCoreHeaderBytes) {
        if (!in.has(0, kFileHeaderBytes + kCoreHeaderBytes))
            return refuse(QStringLiteral("BMP core header truncated"));
        width = in.u16(kCoreWidth);
        height = in.u16(kCoreHeight);
        bitCount = in.u16(kCoreBitCount);
    } else if (infoSize >= kInfoHeaderBytes) {
        if (!in.has(0, kFileHeaderBytes + kInfoHeaderBytes))
            return refuse(QStringLiteral("BMP info header truncated: file has %1 bytes").arg(totalBytes));
        width = in.i32(kInfoWidth);
        height = std::llabs(qint64(in.i32(kInfoHeight)));
        bitCount = in.u16(kInfoBitCount);
        compression = in.u32(kInfoCompression);
    } else {
        return refuse(QStringLiteral("BMP info header of %1 bytes is no known kind").arg(infoSize));
    }

    if (width <= 0 || height <= 0)
        return refuse(QStringLiteral("BMP declares %1 x %2 pixels").arg(width).arg(height));
    if (width > kMaxSidePixels || height > kMaxSidePixels || width * height > kMaxPicturePixels)
        return refuse(QStringLiteral("BMP picture of %1 x %2 pixels exceeds the limit of %3 pixels a side and %4 "
                                     "pixels in all")
                          .arg(width).arg(height).arg(kMaxSidePixels).arg(kMaxPicturePixels),
                      true);

    if (compression == kCompressionRgb || compression == kCompressionBitfields) {
        const qint64 rowBytes = (width * bitCount + kRowAlignBits - 1) / kRowAlignBits * 4;
        const qint64 pixelOffset = in.u32(kPixelDataOffset);
        // Some writers leave off the padding of the last row; that much may be missing.
        const qint64 lastRowBytes = (width * bitCount + 7) / 8;
        const qint64 needed = pixelOffset + rowBytes * (height - 1) + lastRowBytes;
        if (bitCount == 0 || needed > totalBytes)
            return refuse(QStringLiteral("BMP of %1 x %2 pixels at %3 bits needs %4 bytes from offset %5, file has %6")
                              .arg(width).arg(height).arg(bitCount).arg(rowBytes * height).arg(pixelOffset).arg(totalBytes));
    }
    BmpLayout layout;
    layout.isValid = true;
    return layout;
}

}  // namespace pictureio::detail
