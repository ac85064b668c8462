#include "platform/forms/picture/metafileheader.h"

#include "platform/forms/picture/bytereader.h"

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
