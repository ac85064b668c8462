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
constexpr uint32_t kOs2HeaderBytes = 64;
constexpr uint32_t kV4HeaderBytes = 108;   // the first with an alpha mask
constexpr uint32_t kV5HeaderBytes = 124;
constexpr qsizetype kCoreWidth = 18;       // int16
constexpr qsizetype kCoreHeight = 20;      // int16
constexpr qsizetype kCorePlanes = 22;      // uint16
constexpr qsizetype kCoreBitCount = 24;    // uint16
constexpr qsizetype kInfoWidth = 18;       // int32
constexpr qsizetype kInfoHeight = 22;      // int32, negative for top-down rows
constexpr qsizetype kInfoPlanes = 26;      // uint16
constexpr qsizetype kInfoBitCount = 28;    // uint16
constexpr qsizetype kInfoCompression = 30; // uint32
constexpr qsizetype kInfoColoursUsed = 46; // uint32
// The red, green, blue and alpha masks: right after a 40-byte header, or at the same place inside a longer one.
constexpr qsizetype kMasks = kFileHeaderBytes + kInfoHeaderBytes;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;
constexpr qint64 kRowAlignBits = 32;
constexpr int kLargestPalette = 256;
constexpr uint32_t kTopByte = 0xFF000000;

BmpLayout refuse(const QString& why, bool tooLarge = false)
{
    BmpLayout layout;
    layout.error = why;
    layout.tooLarge = tooLarge;
    return layout;
}

bool isBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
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
    bool topDown = false;
    int planes = 0;
    int bitCount = 0;
    uint32_t compression = kCompressionRgb;
    uint32_t coloursUsed = 0;
    if (infoSize == kCoreHeaderBytes) {
        if (!in.has(0, kFileHeaderBytes + kCoreHeaderBytes))
            return refuse(QStringLiteral("BMP core header truncated"));
        width = in.u16(kCoreWidth);
        height = in.u16(kCoreHeight);
        planes = in.u16(kCorePlanes);
        bitCount = in.u16(kCoreBitCount);
    } else if (infoSize >= kInfoHeaderBytes) {
        if (!in.has(0, kFileHeaderBytes + kInfoHeaderBytes))
            return refuse(QStringLiteral("BMP info header truncated: file has %1 bytes").arg(totalBytes));
        width = in.i32(kInfoWidth);
        topDown = in.i32(kInfoHeight) < 0;
        height = std::llabs(qint64(in.i32(kInfoHeight)));
        planes = in.u16(kInfoPlanes);
        bitCount = in.u16(kInfoBitCount);
        compression = in.u32(kInfoCompression);
        coloursUsed = in.u32(kInfoColoursUsed);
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

    const qint64 rowBytes = (width * bitCount + kRowAlignBits - 1) / kRowAlignBits * 4;
    const qint64 pixelOffset = in.u32(kPixelDataOffset);
    const bool uncompressed = compression == kCompressionRgb || compression == kCompressionBitfields;
    if (uncompressed) {
        // Some writers leave off the padding of the last row; that much may be missing.
        const qint64 lastRowBytes = (width * bitCount + 7) / 8;
        const qint64 needed = pixelOffset + rowBytes * (height - 1) + lastRowBytes;
        if (bitCount == 0 || needed > totalBytes)
            return refuse(QStringLiteral("BMP of %1 x %2 pixels at %3 bits needs %4 bytes from offset %5, file has %6")
                              .arg(width).arg(height).arg(bitCount).arg(rowBytes * height).arg(pixelOffset).arg(totalBytes));
    }
    BmpLayout layout;
    layout.isValid = true;
    layout.size = QSize(int(width), int(height));
    layout.topDown = topDown;
    layout.bitCount = bitCount;
    layout.compression = compression;
    layout.infoBytes = infoSize;
    layout.pixelOffset = pixelOffset;
    layout.rowBytes = rowBytes;
    if (bitCount > 0 && bitCount <= 8)
        layout.colourCount = coloursUsed != 0 ? int(std::min<uint32_t>(coloursUsed, kLargestPalette + 1)) : 1 << bitCount;
    layout.paletteEntryBytes = infoSize == kCoreHeaderBytes ? 3 : 4;

    // Qt's reader takes the masks of 16 and 32-bit pixels from after a 40-byte header or from a header of
    // 108 bytes or more, which alone gives an alpha mask; 32-bit pixels without masks have alpha when such a
    // header says their top byte is alpha.
    const bool bitfields = compression == kCompressionBitfields;
    const uint32_t alphaMask = infoSize >= kV4HeaderBytes ? in.u32(kMasks + 12) : 0;
    if (bitfields)
        layout.masks = {in.u32(kMasks), in.u32(kMasks + 4), in.u32(kMasks + 8), alphaMask};
    else if (bitCount == 16)
        layout.masks = {0x7C00, 0x03E0, 0x001F, 0};  // 5 bits each
    else if (bitCount == 24 || bitCount == 32)
        layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, bitCount == 32 && alphaMask == kTopByte ? kTopByte : 0};
    const bool masksKnown = !bitfields
        || ((bitCount == 16 || bitCount == 32) && (infoSize == kInfoHeaderBytes || infoSize >= kV4HeaderBytes)
            && in.has(kMasks, 12));
    // Qt's reader knows these headers alone (it takes any other for a core one), and a core header's sides
    // as 16 bits with a sign.
    const bool knownHeader = infoSize == kCoreHeaderBytes || infoSize == kInfoHeaderBytes || infoSize == kOs2HeaderBytes
        || infoSize == kV4HeaderBytes || infoSize == kV5HeaderBytes;
    const bool coreSides = infoSize != kCoreHeaderBytes || (width <= INT16_MAX && height <= INT16_MAX);
    layout.hasPlainRows = uncompressed && planes == 1 && isBitCount(bitCount) && masksKnown && knownHeader
        && coreSides && layout.colourCount <= kLargestPalette;
    return layout;
}

}  // namespace pictureio::detail
