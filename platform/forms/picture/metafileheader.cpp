#include "platform/forms/picture/metafileheader.h"

#include "platform/forms/picture/bytereader.h"
#include "platform/forms/picture/pictureio.h"

#include <cmath>
#include <cstdlib>

namespace pictureio::detail {

namespace {

constexpr double kScreenDpi = 96.0;

namespace wmf {
// Aldus placeable header: key, handle, bounding box (4 x int16), units per inch, reserved, checksum.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableHeaderBytes = 22;
constexpr qsizetype kPlaceableLeft = 6;
constexpr qsizetype kPlaceableTop = 8;
constexpr qsizetype kPlaceableRight = 10;
constexpr qsizetype kPlaceableBottom = 12;
constexpr qsizetype kPlaceableUnitsPerInch = 14;

// META_HEADER: type, header size in 16-bit words, version, file size, objects, max record, parameters.
constexpr qsizetype kHeaderBytes = 18;
constexpr qsizetype kHeaderType = 0;
constexpr qsizetype kHeaderSizeField = 2;
constexpr qsizetype kHeaderVersion = 4;
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kDiskMetafile = 2;
constexpr uint16_t kHeaderSizeWords = 9;
constexpr uint16_t kVersion100 = 0x0100;
constexpr uint16_t kVersion300 = 0x0300;

// Records: size in 16-bit words (32 bits, the size field and function included), function, parameters.
constexpr qsizetype kRecordSize = 0;
constexpr qsizetype kRecordFunction = 4;
constexpr qsizetype kRecordParams = 6;
constexpr uint32_t kMinRecordWords = 3;
constexpr uint16_t kMetaEof = 0x0000;
// Mapping records; their parameters come y first, then x.
constexpr uint16_t kMetaSetMapMode = 0x0103;
constexpr uint16_t kMetaSetWindowOrg = 0x020B;
constexpr uint16_t kMetaSetWindowExt = 0x020C;
constexpr uint16_t kMetaSetViewportExt = 0x020E;
// Records that hold a device-independent bitmap. A META_DIBBITBLT of 9 parameter words holds none.
constexpr uint16_t kMetaDibBitBlt = 0x0940;
constexpr uint16_t kMetaDibStretchBlt = 0x0B41;
constexpr uint16_t kMetaSetDibToDev = 0x0D33;
constexpr uint16_t kMetaStretchDib = 0x0F43;
constexpr uint16_t kMetaDibCreatePatternBrush = 0x0142;
constexpr uint32_t kDibBitBltWithoutBitmapWords = 9;

// A standard metafile carries no physical size; its window extent is taken in twips,
// the usual logical unit of metafiles made for a 1440-per-inch mapping.
constexpr double kStandardUnitsPerInch = 1440.0;
}  // namespace wmf

namespace emf {
// EMR_HEADER: type, size, bounds (device units, inclusive), frame (0.01 mm, inclusive), " EMF" signature, ...
constexpr uint32_t kRecordHeader = 1;
constexpr uint32_t kRecordEof = 14;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr qsizetype kType = 0;
constexpr qsizetype kSize = 4;
constexpr qsizetype kBoundsLeft = 8;
constexpr qsizetype kBoundsTop = 12;
constexpr qsizetype kBoundsRight = 16;
constexpr qsizetype kBoundsBottom = 20;
constexpr qsizetype kFrameLeft = 24;
constexpr qsizetype kFrameTop = 28;
constexpr qsizetype kFrameRight = 32;
constexpr qsizetype kFrameBottom = 36;
constexpr qsizetype kSignatureOffset = 40;
constexpr qsizetype kMinHeaderBytes = 88;
constexpr qsizetype kMinRecordBytes = 8;
constexpr double kFrameUnitsPerInch = 2540.0;  // 0.01 mm
}  // namespace emf

namespace dib {
// BITMAPCOREHEADER: size, width and height (16 bits), planes, bit count. BITMAPINFOHEADER and its later
// versions: size, width and height (32 bits), planes, bit count, compression, image size, resolution, colours
// used.
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kLargestHeaderBytes = 124;  // BITMAPV5HEADER
constexpr qsizetype kWidth = 4;
constexpr qsizetype kCoreHeight = 6;
constexpr qsizetype kCorePlanes = 8;
constexpr qsizetype kCoreBitCount = 10;
constexpr qsizetype kHeight = 8;
constexpr qsizetype kPlanes = 12;
constexpr qsizetype kBitCount = 14;
constexpr qsizetype kCompression = 16;
constexpr qsizetype kColoursUsed = 32;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;
constexpr qsizetype kBitfieldsMaskBytes = 12;
constexpr int kLargestSide = 65535;  // libwmf keeps 16 bits of each side
}  // namespace dib

// The bitmap of bytes bytes at offset, checked as libwmf will read it. libwmf trusts its header: it steps
// over a header size below 40 (other than 12) as one of nearly 2^64 bytes, byte by byte, and over one larger
// than the record byte by byte past the record's end; it takes the palette and the rows where the header
// says. Empty when the bitmap holds what its header claims.
QString checkDib(const ByteReader& in, qsizetype offset, qsizetype bytes)
{
    if (bytes < 4)
        return QStringLiteral("holds no bitmap header");
    const uint32_t headerBytes = in.u32(offset);
    const bool core = headerBytes == dib::kCoreHeaderBytes;
    if (!core && (headerBytes < dib::kInfoHeaderBytes || headerBytes > dib::kLargestHeaderBytes))
        return QStringLiteral("has a bitmap header of %1 bytes").arg(headerBytes);
    if (headerBytes > quint64(bytes))
        return QStringLiteral("has a bitmap header of %1 bytes in %2").arg(headerBytes).arg(bytes);
    const qint64 width = core ? in.u16(offset + dib::kWidth) : in.i32(offset + dib::kWidth);
    const qint64 height = core ? in.u16(offset + dib::kCoreHeight) : in.i32(offset + dib::kHeight);
    const int planes = in.u16(offset + (core ? dib::kCorePlanes : dib::kPlanes));
    const int bitCount = in.u16(offset + (core ? dib::kCoreBitCount : dib::kBitCount));
    const uint32_t compression = core ? dib::kRgb : in.u32(offset + dib::kCompression);
    // A negative height is a bitmap stored from the top.
    const qint64 rows = std::abs(height);
    if (width <= 0 || rows == 0 || width > dib::kLargestSide || rows > dib::kLargestSide
        || width * rows > qint64(kFullDetailPixels))
        return QStringLiteral("has a bitmap of %1 x %2 pixels").arg(width).arg(height);
    if (planes != 1)
        return QStringLiteral("has a bitmap of %1 planes").arg(planes);
    const bool bitCountKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24
        || (!core && (bitCount == 16 || bitCount == 32));
    const bool compressionFits = compression == dib::kRgb || (compression == dib::kRle8 && bitCount == 8)
        || (compression == dib::kRle4 && bitCount == 4)
        || (compression == dib::kBitfields && (bitCount == 16 || bitCount == 32));
    if (!bitCountKnown || !compressionFits)
        return QStringLiteral("has a bitmap of %1 bits a pixel, compression %2").arg(bitCount).arg(compression);

    const qint64 coloursUsed = core ? 0 : in.u32(offset + dib::kColoursUsed);
    const qint64 tableColours = bitCount <= 8 ? qint64(1) << bitCount : 0;
    if (bitCount <= 8 && coloursUsed > tableColours)
        return QStringLiteral("has a bitmap of %1 bits a pixel with %2 colours").arg(bitCount).arg(coloursUsed);
    const qint64 colours = coloursUsed > 0 ? coloursUsed : tableColours;
    const qint64 masks = headerBytes == dib::kInfoHeaderBytes && compression == dib::kBitfields
        ? dib::kBitfieldsMaskBytes : 0;
    const qint64 pixelsAt = headerBytes + colours * (core ? 3 : 4) + masks;
    // Run-length coded rows may be any length; plain rows are padded to 32 bits.
    const qint64 pixelBytes = compression == dib::kRle8 || compression == dib::kRle4
        ? 2 : (width * bitCount + 31) / 32 * 4 * rows;
    if (pixelsAt + pixelBytes > bytes)
        return QStringLiteral("has a bitmap of %1 x %2 pixels of %3 bits that needs %4 bytes, the record holds %5")
            .arg(width).arg(height).arg(bitCount).arg(pixelsAt + pixelBytes).arg(bytes);
    return {};
}

// The parameter word at which a record's bitmap starts, as libwmf reads it; 0 for a record that holds none.
int dibParameterWord(uint16_t function, uint32_t parameterWords)
{
    switch (function) {
    case wmf::kMetaStretchDib: return 11;
    case wmf::kMetaDibStretchBlt: return 10;
    case wmf::kMetaSetDibToDev: return 9;
    case wmf::kMetaDibBitBlt: return parameterWords == wmf::kDibBitBltWithoutBitmapWords ? 0 : 8;
    case wmf::kMetaDibCreatePatternBrush: return 2;
    default: return 0;
    }
}

MetafileLayout refuse(const QString& why)
{
    MetafileLayout layout;
    layout.error = why;
    return layout;
}

int toPixels(double extent, double unitsPerInch)
{
    return int(std::lround(std::fabs(extent) * kScreenDpi / unitsPerInch));
}

}  // namespace

bool isPlaceableWmf(const QByteArray& bytes)
{
    return ByteReader(bytes).u32(0) == wmf::kPlaceableKey;
}

bool isStandardWmf(const QByteArray& bytes)
{
    const ByteReader in(bytes);
    if (!in.has(0, wmf::kHeaderBytes))
        return false;
    const uint16_t type = in.u16(wmf::kHeaderType);
    const uint16_t version = in.u16(wmf::kHeaderVersion);
    return (type == wmf::kMemoryMetafile || type == wmf::kDiskMetafile)
        && in.u16(wmf::kHeaderSizeField) == wmf::kHeaderSizeWords
        && (version == wmf::kVersion100 || version == wmf::kVersion300);
}

bool isEmf(const QByteArray& bytes)
{
    const ByteReader in(bytes);
    return in.has(0, emf::kMinHeaderBytes) && in.u32(emf::kType) == emf::kRecordHeader
        && in.u32(emf::kSignatureOffset) == emf::kSignature;
}

MetafileLayout inspectWmf(const QByteArray& bytes)
{
    const ByteReader in(bytes);
    qsizetype start = 0;
    QSize placeableSize;
    WmfMapping mapping;
    if (isPlaceableWmf(bytes)) {
        if (!in.has(0, wmf::kPlaceableHeaderBytes))
            return refuse(QStringLiteral("placeable metafile header truncated: %1 bytes").arg(bytes.size()));
        const int unitsPerInch = in.u16(wmf::kPlaceableUnitsPerInch);
        if (unitsPerInch == 0)
            return refuse(QStringLiteral("placeable metafile header gives 0 units per inch"));
        const int width = in.i16(wmf::kPlaceableRight) - in.i16(wmf::kPlaceableLeft);
        const int height = in.i16(wmf::kPlaceableBottom) - in.i16(wmf::kPlaceableTop);
        placeableSize = QSize(toPixels(width, unitsPerInch), toPixels(height, unitsPerInch));
        if (placeableSize.isEmpty())
            return refuse(QStringLiteral("placeable metafile bounding box %1 x %2 units at %3 per inch is empty")
                              .arg(width).arg(height).arg(unitsPerInch));
        mapping.placeableBox = QRect(QPoint(in.i16(wmf::kPlaceableLeft), in.i16(wmf::kPlaceableTop)),
                                     QPoint(in.i16(wmf::kPlaceableRight) - 1, in.i16(wmf::kPlaceableBottom) - 1));
        mapping.unitsPerInch = unitsPerInch;
        start = wmf::kPlaceableHeaderBytes;
    }

    const QByteArray afterPlaceable = start ? bytes.mid(start) : bytes;
    if (!isStandardWmf(afterPlaceable))
        return refuse(QStringLiteral("no metafile header at offset %1").arg(start));

    bool windowOriginSet = false;
    qsizetype offset = start + wmf::kHeaderBytes;
    for (;;) {
        if (!in.has(offset, wmf::kRecordParams))
            return refuse(QStringLiteral("metafile ends at offset %1 without an end-of-file record").arg(offset));
        const uint32_t words = in.u32(offset + wmf::kRecordSize);
        const uint16_t function = in.u16(offset + wmf::kRecordFunction);
        const qint64 recordBytes = qint64(words) * 2;
        if (words < wmf::kMinRecordWords || recordBytes > bytes.size() - offset)
            return refuse(QStringLiteral("metafile record 0x%1 at offset %2 declares %3 bytes, %4 left in the file")
                              .arg(function, 4, 16, QLatin1Char('0')).arg(offset).arg(recordBytes).arg(bytes.size() - offset));
        if (function == wmf::kMetaEof)
            break;
        const int dibWord = dibParameterWord(function, words - wmf::kMinRecordWords);
        if (dibWord > 0) {
            const qsizetype dibAt = offset + wmf::kRecordParams + qsizetype(dibWord) * 2;
            const QString damaged = checkDib(in, dibAt, offset + recordBytes - dibAt);
            if (!damaged.isEmpty())
                return refuse(QStringLiteral("metafile record 0x%1 at offset %2 %3")
                                  .arg(function, 4, 16, QLatin1Char('0')).arg(offset).arg(damaged));
        }
        // The first mapping wins: later ones are usually nested pictures between SaveDC and RestoreDC.
        const qsizetype params = offset + wmf::kRecordParams;
        const bool hasPair = recordBytes >= wmf::kRecordParams + 4;
        const QPoint pair(in.i16(params + 2), in.i16(params));
        if (function == wmf::kMetaSetMapMode && recordBytes >= wmf::kRecordParams + 2 && mapping.mapMode == 0)
            mapping.mapMode = in.u16(params);
        else if (function == wmf::kMetaSetWindowOrg && hasPair && !windowOriginSet) {
            mapping.windowOrigin = pair;
            windowOriginSet = true;
        } else if (function == wmf::kMetaSetWindowExt && hasPair && !mapping.hasWindowExtent && pair.x() && pair.y()) {
            mapping.windowExtent = QSize(pair.x(), pair.y());
            mapping.hasWindowExtent = true;
        } else if (function == wmf::kMetaSetViewportExt && hasPair && !mapping.hasViewportExtent && pair.x() && pair.y()) {
            mapping.viewportExtent = QSize(pair.x(), pair.y());
            mapping.hasViewportExtent = true;
        }
        offset += recordBytes;
    }

    const QSize windowExtent = mapping.windowExtent;
    MetafileLayout layout;
    layout.isValid = true;
    layout.wmfMapping = mapping;
    if (placeableSize.isValid())
        layout.pixelSize = placeableSize;
    else if (mapping.hasWindowExtent)
        layout.pixelSize = QSize(toPixels(windowExtent.width(), wmf::kStandardUnitsPerInch),
                                 toPixels(windowExtent.height(), wmf::kStandardUnitsPerInch));
    if (!placeableSize.isValid() && mapping.hasWindowExtent && layout.pixelSize.isEmpty())
        return refuse(QStringLiteral("metafile window extent %1 x %2 is empty")
                          .arg(windowExtent.width()).arg(windowExtent.height()));
    return layout;
}

MetafileLayout inspectEmf(const QByteArray& bytes)
{
    const ByteReader in(bytes);
    if (!isEmf(bytes))
        return refuse(QStringLiteral("no enhanced metafile header"));
    const uint32_t headerBytes = in.u32(emf::kSize);
    if (headerBytes < emf::kMinHeaderBytes || headerBytes % 4 != 0 || headerBytes > quint64(bytes.size()))
        return refuse(QStringLiteral("enhanced metafile header declares %1 bytes, file has %2")
                          .arg(headerBytes).arg(bytes.size()));

    qsizetype offset = 0;
    for (;;) {
        if (!in.has(offset, emf::kMinRecordBytes))
            return refuse(QStringLiteral("enhanced metafile ends at offset %1 without an end-of-file record").arg(offset));
        const uint32_t type = in.u32(offset + emf::kType);
        const uint32_t size = in.u32(offset + emf::kSize);
        if (size < emf::kMinRecordBytes || size % 4 != 0 || qint64(size) > bytes.size() - offset)
            return refuse(QStringLiteral("enhanced metafile record %1 at offset %2 declares %3 bytes, %4 left in the file")
                              .arg(type).arg(offset).arg(size).arg(bytes.size() - offset));
        if (offset > 0 && type == emf::kRecordHeader)
            return refuse(QStringLiteral("second enhanced metafile header at offset %1").arg(offset));
        if (type == emf::kRecordEof)
            break;
        offset += size;
    }

    // The frame is the picture's physical size, which is what the picture reports as its size;
    // a frame left empty by a careless writer falls back to the bounds in device pixels.
    const double frameWidth = double(in.i32(emf::kFrameRight)) - in.i32(emf::kFrameLeft);
    const double frameHeight = double(in.i32(emf::kFrameBottom)) - in.i32(emf::kFrameTop);
    MetafileLayout layout;
    layout.pixelSize = QSize(toPixels(frameWidth, emf::kFrameUnitsPerInch), toPixels(frameHeight, emf::kFrameUnitsPerInch));
    if (layout.pixelSize.isEmpty()) {
        const qint64 boundsWidth = qint64(in.i32(emf::kBoundsRight)) - in.i32(emf::kBoundsLeft) + 1;
        const qint64 boundsHeight = qint64(in.i32(emf::kBoundsBottom)) - in.i32(emf::kBoundsTop) + 1;
        if (boundsWidth <= 0 || boundsHeight <= 0 || boundsWidth > INT32_MAX || boundsHeight > INT32_MAX)
            return refuse(QStringLiteral("enhanced metafile has an empty frame and empty bounds"));
        layout.pixelSize = QSize(int(boundsWidth), int(boundsHeight));
    }
    layout.isValid = true;
    return layout;
}

}  // namespace pictureio::detail
