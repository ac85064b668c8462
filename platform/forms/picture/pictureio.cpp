#include "platform/forms/picture/pictureio.h"

#include "platform/forms/picture/metafileheader.h"
#include "platform/forms/picture/metafileconverter.h"
#include "platform/forms/picture/rasterdecoder.h"
#include "platform/forms/picture/wmfsvgfixup.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace pictureio {

namespace {

// Enough leading bytes to recognise every format, including the EMF signature at offset 40.
constexpr qsizetype kSniffBytes = 88;

using detail::failure;

bool isRaster(Format format)
{
    return format != Format::Unknown && format != Format::Wmf && format != Format::Emf;
}

Result decodeMetafile(const QByteArray& bytes, Format format)
{
    const detail::MetafileLayout layout =
        format == Format::Wmf ? detail::inspectWmf(bytes) : detail::inspectEmf(bytes);
    if (!layout.isValid)
        return failure(Error::InvalidData, format, layout.error);
    if (layout.pixelSize.isValid()) {
        const Result checked = detail::checkDecodedSize(layout.pixelSize, format);
        if (!checked.isOk())
            return checked;
    }

    const detail::SvgConversion svg = format == Format::Wmf
        ? detail::convertWmfToSvg(bytes, layout.wmfMapping, layout.pixelSize)
        : detail::convertEmfToSvg(bytes, layout.pixelSize);
    if (!svg.isOk)
        return failure(Error::InvalidData, format,
                       QStringLiteral("%1 could not be converted: %2").arg(formatName(format), svg.error));

    QSize size = layout.pixelSize;
    if (!size.isValid()) {
        // A standard metafile without window extent: the drawing's extent, one unit a pixel.
        size = svg.contentSize;
        const Result checked = detail::checkDecodedSize(size, format);
        if (!checked.isOk())
            return checked;
    }

    QSvgRenderer renderer(format == Format::Wmf ? detail::fixLibwmfSvg(svg.svg) : svg.svg);
    if (!renderer.isValid())
        return failure(Error::InvalidData, format,
                       QStringLiteral("%1 gave a drawing Qt SVG cannot read").arg(formatName(format)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return failure(Error::TooLarge, format,
                       QStringLiteral("no memory for a %1 x %2 picture").arg(size.width()).arg(size.height()));
    // A metafile paints only what it draws; the rest stays transparent over the control's back colour.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();

    Result result;
    result.format = format;
    result.pixelSize = size;
    result.image = std::move(image);
    return result;
}

Result decodeFromDevice(QIODevice* device, qint64 totalBytes, const QByteArray& head, QSize fitWithin = {})
{
    const Format format = detectFormat(head);
    if (format == Format::Unknown)
        return failure(Error::UnsupportedFormat, format,
                       QStringLiteral("the data (%1 bytes, starting %2) is no picture format that can be read")
                           .arg(totalBytes).arg(QString::fromLatin1(head.left(8).toHex(' '))));
    if (isRaster(format))
        return detail::decodeRaster(device, format, totalBytes, fitWithin);

    if (totalBytes > kMaxDecodedBytes)
        return failure(Error::TooLarge, format, QStringLiteral("metafile of %1 bytes is too large").arg(totalBytes));
    const QByteArray bytes = device->readAll();
    if (bytes.size() != totalBytes)
        return failure(Error::InvalidData, format,
                       QStringLiteral("read %1 of %2 bytes of the metafile").arg(bytes.size()).arg(totalBytes));
    return decodeMetafile(bytes, format);
}

}  // namespace

Format detectFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("BM"))
        return Format::Bmp;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return Format::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return Format::Gif;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return Format::Png;
    // ICONDIR: reserved 0, type 1 (icon) or 2 (cursor), then a non-zero image count.
    if (bytes.size() >= 6 && bytes.at(0) == 0 && bytes.at(1) == 0 && bytes.at(3) == 0
        && (bytes.at(4) != 0 || bytes.at(5) != 0)) {
        if (bytes.at(2) == 1)
            return Format::Icon;
        if (bytes.at(2) == 2)
            return Format::Cursor;
    }
    if (detail::isPlaceableWmf(bytes) || detail::isStandardWmf(bytes))
        return Format::Wmf;
    if (detail::isEmf(bytes))
        return Format::Emf;
    return Format::Unknown;
}

QSize probeSize(const QByteArray& bytes)
{
    const Format format = detectFormat(bytes);
    if (format == Format::Wmf)
        return detail::inspectWmf(bytes).pixelSize;
    if (format == Format::Emf)
        return detail::inspectEmf(bytes).pixelSize;
    if (!isRaster(format))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return detail::rasterHeaderSize(&buffer, format);
}

Result decode(const QByteArray& bytes)
{
    return decode(bytes, QSize());
}

Result decode(const QByteArray& bytes, QSize fitWithin)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeFromDevice(&buffer, bytes.size(), bytes.left(kSniffBytes), fitWithin);
}

int reductionFor(QSize pictureSize, QSize fitWithin)
{
    if (pictureSize.isEmpty() || fitWithin.isEmpty())
        return 1;
    // The fitted picture is the picture scaled by the smaller of the two side ratios.
    const double fit = std::min(double(fitWithin.width()) / pictureSize.width(),
                                double(fitWithin.height()) / pictureSize.height());
    int divisor = 1;
    while (divisor < 8 && fit * divisor * 2 <= 1.0)
        divisor *= 2;
    return divisor;
}

bool decodesAlike(const Result& result, QSize a, QSize b)
{
    // Only a JPEG is decoded for its view, and only through the divisor.
    return result.format != Format::Jpeg || reductionFor(result.pixelSize, a) == reductionFor(result.pixelSize, b);
}

void loadReaders()
{
    for (const Format format : {Format::Jpeg, Format::Gif, Format::Icon})
        detail::loadReader(format);
}

Result load(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return failure(Error::NotFound, Format::Unknown, QStringLiteral("no picture file %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error::NotFound, Format::Unknown,
                       QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    Result result = decodeFromDevice(&file, file.size(), file.peek(kSniffBytes));
    if (!result.isOk())
        result.message = path + QStringLiteral(": ") + result.message;
    return result;
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Bmp: return QStringLiteral("BMP");
    case Format::Jpeg: return QStringLiteral("JPEG");
    case Format::Gif: return QStringLiteral("GIF");
    case Format::Icon: return QStringLiteral("icon");
    case Format::Cursor: return QStringLiteral("cursor");
    case Format::Png: return QStringLiteral("PNG");
    case Format::Wmf: return QStringLiteral("WMF");
    case Format::Emf: return QStringLiteral("EMF");
    case Format::Unknown: break;
    }
    return QStringLiteral("unknown");
}

}  // namespace pictureio
