/*
 * Turns the bytes of an RTF \pict group into an image and the size it is shown at. Raster data
 * (PNG, JPEG, and bare DIBs that bmpFileFromDib gives a BMP file header) is probed for its natural
 * size from the header. It then gets a display size from the group's goal, raw and scale words,
 * and is decoded at no more than kMaxDecodedSidePixels on its longer side. Metafiles go to the
 * caller's renderer at the same capped size. planDecode estimates from the header alone what a
 * decode will take, so a caller can budget before it calls decodePicture.
 */
#include "platform/richtext/rtfpicture.h"

#include "platform/forms/picture/pictureio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace richtext {

namespace {

// 1440 twips to the inch over 96 pixels: a \picwgoal of 1440 gives 96 pixels.
constexpr double kTwipsPerPixel = 15.0;           // at 96 dpi
// 2540 hundredths of a millimetre to the inch over 96 pixels, about 26.46 per pixel: a metafile
// \picw of 2540 gives 96 pixels.
constexpr double kHimetricPerPixel = 2540.0 / 96; // \picw of a metafile is in 0.01 mm

// BMP file and DIB header facts.
constexpr int kBmpFileHeaderBytes = 14;
constexpr quint32 kCoreHeaderBytes = 12;       // BITMAPCOREHEADER
constexpr quint32 kInfoHeaderBytes = 40;       // BITMAPINFOHEADER
constexpr quint32 kMaxInfoHeaderBytes = 124;   // BITMAPV5HEADER
constexpr quint32 kBitfieldsCompression = 3;   // BI_BITFIELDS
// The three 32-bit red, green and blue masks that follow a 40-byte header whose compression is
// BI_BITFIELDS.
constexpr int kBitfieldsMaskBytes = 12;

// A picture larger than that is shown at that size on its longer side, in proportion.
QSizeF clampSize(QSizeF size)
{
    // Negative sides count as 0, so the result is never negative. A 20000×10000 request scales by
    // 16384/20000 to 16384×8192.
    const QSizeF positive(std::max(size.width(), 0.0), std::max(size.height(), 0.0));
    const double longer = std::max(positive.width(), positive.height());
    return longer > kMaxPictureSidePixels ? positive * (kMaxPictureSidePixels / longer) : positive;
}

// Takes the first source that gives both sides: the goal in twips, then \picw/\pich (from 0.01 mm
// for metafiles), then the natural size. The scale percentages and the clamp come after. Example:
// \picwgoal2880 \pichgoal1440 \picscalex50 gives 192×96, then 96×96.
QSizeF displaySize(const PictureProperties &p, QSize natural, bool isMetafile)
{
    // A scale of 0 or less counts as 100 percent.
    const double sx = (p.scaleXPercent > 0 ? p.scaleXPercent : 100) / 100.0;
    const double sy = (p.scaleYPercent > 0 ? p.scaleYPercent : 100) / 100.0;
    double w = 0;
    double h = 0;
    if (p.widthGoalTwips > 0 && p.heightGoalTwips > 0) {
        w = p.widthGoalTwips / kTwipsPerPixel;
        h = p.heightGoalTwips / kTwipsPerPixel;
    } else if (p.widthRaw > 0 && p.heightRaw > 0) {
        w = isMetafile ? p.widthRaw / kHimetricPerPixel : p.widthRaw;
        h = isMetafile ? p.heightRaw / kHimetricPerPixel : p.heightRaw;
    } else {
        w = natural.width();
        h = natural.height();
    }
    return clampSize(QSizeF(w * sx, h * sy));
}

// A picture bigger than a notes box can show is decoded at the size the box shows it at most, in
// proportion; the document draws it at its display size all the same.
QSize decodeSizeFor(QSizeF display)
{
    // A 4096×1024 display decodes at 2048×512. A 10.2×3 display rounds up to 11×3, and each side
    // is at least 1 pixel.
    const double longer = std::max(display.width(), display.height());
    const double scale = longer > kMaxDecodedSidePixels ? kMaxDecodedSidePixels / longer : 1.0;
    return QSize(std::max(1, int(std::ceil(display.width() * scale))), std::max(1, int(std::ceil(display.height() * scale))));
}

// The size comes from the header alone; the picture is decoded for the size it is shown at.
QSize rasterTarget(const QByteArray &bytes, const PictureProperties &properties, QSizeF *display)
{
    // When neither the header nor the group's words give a size, the target comes out as 1×1.
    const QSize natural = pictureio::probeSize(bytes);
    *display = displaySize(properties, natural.isValid() ? natural : QSize(), false);
    return decodeSizeFor(display->isEmpty() ? QSizeF(natural) : *display);
}

// On failure it returns a null image and sets *error. *display comes from rasterTarget; when that
// is empty, it is replaced by the decoded pixel size, clamped.
QImage decodeRaster(const QByteArray &bytes, const PictureProperties &properties, QSizeF *display, QString *error)
{
    const QSize target = rasterTarget(bytes, properties, display);
    pictureio::Result decoded = pictureio::decode(bytes, target);
    if (!decoded.isOk() || decoded.image.isNull()) {
        *error = QStringLiteral("picture data could not be decoded: %1").arg(decoded.message);
        return {};
    }
    if (display->isEmpty())
        *display = clampSize(QSizeF(decoded.pixelSize));
    // A reduced decode covers the target by up to twice on a side; no more than the target is kept.
    if (decoded.image.width() > target.width() && decoded.image.height() > target.height())
        return pictureio::scaledSmoothly(std::move(decoded.image), target);
    return std::move(decoded.image);
}

} // namespace

// Puts the 14-byte file header ('BM', file size, pixel offset) in front of the DIB. Example: a
// 40-byte header at 8 bits with a colour count of 0 has 256×4 = 1024 palette bytes, so the pixels
// start at 14+40+1024 = 1078.
QByteArray bmpFileFromDib(const QByteArray &dib)
{
    if (dib.size() < qsizetype(kCoreHeaderBytes))
        return {};
    const auto *d = reinterpret_cast<const uchar *>(dib.constData());
    // The DIB's first field is its own header size. It tells the 12-byte core layout from the info
    // layouts of 40 to 124 bytes.
    const quint32 headerBytes = qFromLittleEndian<quint32>(d);
    if (headerBytes != kCoreHeaderBytes && (headerBytes < kInfoHeaderBytes || headerBytes > kMaxInfoHeaderBytes))
        return {};
    if (quint64(dib.size()) < headerBytes)
        return {};

    quint64 paletteBytes = 0;
    if (headerBytes == kCoreHeaderBytes) {
        // In a core header the bit count sits at offset 10 and palette entries are 3-byte triples,
        // so 8 bits gives 3 << 8 = 768 bytes. Deeper bitmaps have no palette.
        const quint16 bitCount = qFromLittleEndian<quint16>(d + 10);
        if (bitCount <= 8)
            paletteBytes = 3ull << bitCount;
    } else {
        // Info headers keep the bit count at 14, the compression at 16 and the colours used at 32,
        // with 4-byte palette entries.
        const quint16 bitCount = qFromLittleEndian<quint16>(d + 14);
        const quint32 compression = qFromLittleEndian<quint32>(d + 16);
        const quint32 coloursUsed = qFromLittleEndian<quint32>(d + 32);
        quint64 colours = coloursUsed;
        // A zero count at 8 bits or fewer means the full 2^bitCount palette.
        if (colours == 0 && bitCount <= 8)
            colours = 1ull << bitCount;
        // More palette entries than the data holds: the count is bogus.
        if (colours * 4 > quint64(dib.size()))
            return {};
        paletteBytes = colours * 4;
        // Only the 40-byte header leaves the masks outside itself; the larger headers hold them.
        if (headerBytes == kInfoHeaderBytes && compression == kBitfieldsCompression)
            paletteBytes += kBitfieldsMaskBytes;
    }
    const quint64 pixelOffset = kBmpFileHeaderBytes + headerBytes + paletteBytes;
    const quint64 fileSize = kBmpFileHeaderBytes + quint64(dib.size());
    // The file size field is 32 bits wide, so a larger file is refused, as is a palette that
    // reaches past the data.
    if (pixelOffset > fileSize || fileSize > 0xFFFFFFFFull)
        return {};

    // Zero-filled, so the reserved words between size and offset stay 0.
    QByteArray file(kBmpFileHeaderBytes, '\0');
    auto *h = reinterpret_cast<uchar *>(file.data());
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileSize), h + 2);
    qToLittleEndian<quint32>(quint32(pixelOffset), h + 10);
    file.append(dib);
    return file;
}

// alone stays true in these cases: other kinds, a DIB that fails conversion, bytes that are JPEG
// whatever the group said, and a size the decoder cannot predict. Otherwise bytes is the decoded
// area at 8 bytes a pixel: 2048×512 gives 8388608.
DecodePlan planDecode(const QByteArray &data, const PictureProperties &properties)
{
    using Kind = PictureProperties::Kind;
    DecodePlan plan;
    plan.alone = true;
    if (properties.kind != Kind::Png && properties.kind != Kind::Jpeg && properties.kind != Kind::Dib)
        return plan;
    const QByteArray bytes = properties.kind == Kind::Dib ? bmpFileFromDib(data) : data;
    // The format comes from the bytes, whatever the group called it.
    if (bytes.isEmpty() || pictureio::detectFormat(bytes) == pictureio::Format::Jpeg)
        return plan;
    QSizeF display;
    // Uses the same target decodeRaster would request, so the estimate matches the decode that
    // follows.
    const QSize decoded = pictureio::decodedSizeFor(bytes, rasterTarget(bytes, properties, &display));
    if (!decoded.isValid())
        return plan;
    plan.alone = false;
    // At the widest Qt decodes a picture in: 16-bit channels.
    plan.bytes = qint64(decoded.width()) * decoded.height() * 8;
    return plan;
}

// Rasters go through decodeRaster. WMF and EMF go to metafileRenderer at a size taken from the
// group's words alone, since no header is probed. Every failure leaves a null image with error
// set.
DecodedPicture decodePicture(const QByteArray &data, const PictureProperties &properties,
                             const MetafileRenderer &metafileRenderer)
{
    using Kind = PictureProperties::Kind;
    DecodedPicture result;
    switch (properties.kind) {
    case Kind::Png:
    case Kind::Jpeg:
    case Kind::Dib: {
        QByteArray bytes = data;
        if (properties.kind == Kind::Dib) {
            bytes = bmpFileFromDib(data);
            if (bytes.isEmpty()) {
                result.error = QStringLiteral("bitmap header is damaged");
                return result;
            }
        }
        result.image = decodeRaster(bytes, properties, &result.displaySizePixels, &result.error);
        return result;
    }
    case Kind::Wmf:
    case Kind::Emf: {
        if (!metafileRenderer) {
            result.error = QStringLiteral("no metafile renderer");
            return result;
        }
        result.displaySizePixels = displaySize(properties, QSize(), true);
        // The display is rounded to whole pixels, at least 1 a side, before the decode cap:
        // 3000.4×1500.6 renders at 2048×1025.
        const QSize pixels = result.displaySizePixels.isEmpty()
            ? QSize(1, 1)
            : decodeSizeFor(QSizeF(std::max(1.0, std::round(result.displaySizePixels.width())),
                                   std::max(1.0, std::round(result.displaySizePixels.height()))));
        result.image = metafileRenderer(data, properties.kind == Kind::Wmf ? MetafileKind::Wmf : MetafileKind::Emf, pixels);
        if (result.image.isNull())
            result.error = QStringLiteral("metafile could not be drawn");
        else if (result.displaySizePixels.isEmpty())
            result.displaySizePixels = clampSize(QSizeF(result.image.size()));
        return result;
    }
    case Kind::DeviceBitmap:
    case Kind::Unsupported:
    case Kind::Unknown:
        result.error = QStringLiteral("picture format is not supported");
        return result;
    }
    return result;
}

} // namespace richtext
