#include "platform/forms/picture/pictureio.h"

#include "platform/forms/picture/bmpheader.h"
#include "platform/forms/picture/devicescan.h"
#include "platform/forms/picture/gifframe.h"
#include "platform/forms/picture/iconentry.h"
#include "platform/forms/picture/metafileconverter.h"
#include "platform/forms/picture/metafileheader.h"
#include "platform/forms/picture/rasterdecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace pictureio {

namespace {

// Enough leading bytes to recognise every format, including the EMF signature at offset 40.
constexpr qsizetype kSniffBytes = 88;
// Past 65535 pixels a side no picture is decoded; 2^14 brings that to 4.
constexpr int kLargestDivisor = 1 << 14;
// A JPEG reduces by 8 at the most while it decodes: the full detail of the largest holds its eighth.
static_assert(kFullDetailPixels >= qint64(kMaxSidePixels / 8 + 1) * (kMaxSidePixels / 8 + 1),
              "a JPEG of any size has a full detail");

using detail::Budget;
using detail::failure;

Budget budgetFor(QSize fitWithin)
{
    return fitWithin.isEmpty() ? Budget::FullDetail : Budget::View;
}

bool isRaster(Format format)
{
    return format != Format::Unknown && format != Format::Wmf && format != Format::Emf;
}

Result decodeMetafile(const QByteArray& bytes, Format format, QSize fitWithin, Budget budget)
{
    const detail::MetafileLayout layout =
        format == Format::Wmf ? detail::inspectWmf(bytes) : detail::inspectEmf(bytes);
    if (!layout.isValid)
        return failure(Error::InvalidData, format, layout.error);
    if (layout.pixelSize.isValid()) {
        const Result checked =
            detail::checkDecodedSize(layout.pixelSize, format, detail::metafileRenderSize(layout.pixelSize, fitWithin),
                                     QImage::Format_ARGB32_Premultiplied, budget);
        if (!checked.isOk())
            return checked;
    }

    // The converter and the drawing run in a child process, which draws at the size the picture is shown
    // at, never at the size it claims.
    detail::MetafileRendering rendering = format == Format::Wmf
        ? detail::renderWmf(bytes, layout.wmfMapping, layout.pixelSize, fitWithin)
        : detail::renderEmf(bytes, layout.pixelSize, fitWithin);
    if (rendering.stoppedByTime)
        return failure(Error::Stopped, format,
                       QStringLiteral("%1 conversion stopped after %2 s").arg(formatName(format)).arg(detail::kConverterTimeoutMs / 1000));
    if (!rendering.isOk)
        return failure(rendering.stopped ? Error::Stopped : Error::InvalidData, format,
                       QStringLiteral("%1 could not be converted: %2").arg(formatName(format), rendering.error));
    if (rendering.image.isNull()) {
        // A standard metafile without window extent whose drawing reaches past the caps.
        const Result checked = detail::checkDecodedSize(rendering.pixelSize, format, QSize(),
                                                        QImage::Format_ARGB32_Premultiplied, budget);
        return checked.isOk() ? failure(Error::InvalidData, format,
                                        QStringLiteral("%1 gave no picture").arg(formatName(format)))
                              : checked;
    }

    Result result;
    result.format = format;
    result.pixelSize = rendering.pixelSize;
    result.image = std::move(rendering.image);
    return result;
}

// image at 1/divisor of its size (sides rounded up) in format (32 bits a pixel, premultiplied where it has
// alpha), each pixel the mean of the square it stands for. Only a band of divisor rows is ever in format.
QImage reducedBySquares(const QImage& image, int divisor, QImage::Format format)
{
    const int width = image.width();
    QImage reduced(reducedSize(image.size(), divisor), format);
    if (reduced.isNull())
        return {};
    std::vector<quint64> sums(size_t(reduced.width()) * 4);
    for (int outY = 0; outY < reduced.height(); ++outY) {
        const int top = outY * divisor;
        const int rows = std::min(divisor, image.height() - top);
        const QImage band = image.copy(0, top, width, rows).convertToFormat(format);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y < rows; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            quint64* s = sums.data();
            for (int x = 0; x < width; s += 4) {
                const int end = std::min(width, x + divisor);
                for (; x < end; ++x) {
                    s[0] += qRed(in[x]);
                    s[1] += qGreen(in[x]);
                    s[2] += qBlue(in[x]);
                    s[3] += qAlpha(in[x]);
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(outY));
        for (int ox = 0; ox < reduced.width(); ++ox) {
            const quint64 n = quint64(std::min(divisor, width - ox * divisor)) * quint64(rows);
            const quint64* s = &sums[size_t(ox) * 4];
            out[ox] = qRgba(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n),
                            int((s[3] + n / 2) / n));
        }
    }
    return reduced;
}

Result decodeFromDevice(QIODevice* device, qint64 totalBytes, const QByteArray& head, QSize fitWithin, Budget budget)
{
    const Format format = detectFormat(head);
    if (format == Format::Unknown)
        return failure(Error::UnsupportedFormat, format,
                       QStringLiteral("the data (%1 bytes, starting %2) is no picture format that can be read")
                           .arg(totalBytes).arg(QString::fromLatin1(head.left(8).toHex(' '))));
    if (isRaster(format))
        return detail::decodeRaster(device, format, totalBytes, fitWithin, budget);

    if (totalBytes > kFullDetailBudgetBytes)
        return failure(Error::TooLarge, format, QStringLiteral("metafile of %1 bytes is too large").arg(totalBytes));
    const QByteArray bytes = device->readAll();
    if (bytes.size() != totalBytes)
        return failure(Error::InvalidData, format,
                       QStringLiteral("read %1 of %2 bytes of the metafile").arg(bytes.size()).arg(totalBytes));
    return decodeMetafile(bytes, format, fitWithin, budget);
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
    return decodeFromDevice(&buffer, bytes.size(), bytes.left(kSniffBytes), fitWithin, budgetFor(fitWithin));
}

Result decodeFullDetail(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeFromDevice(&buffer, bytes.size(), bytes.left(kSniffBytes), fullDetailView(probeSize(bytes)),
                            Budget::FullDetail);
}

Result decode(QIODevice* device, qint64 totalBytes, QSize fitWithin)
{
    return decodeFromDevice(device, totalBytes, device->peek(kSniffBytes), fitWithin, budgetFor(fitWithin));
}

QImage decodeAt(const QByteArray& bytes, QSize sizePixels)
{
    Result result = decode(bytes, sizePixels);
    if (!result.isOk() || result.image.isNull())
        return {};
    if (!sizePixels.isValid() || sizePixels == result.image.size())
        return std::move(result.image);
    return scaledSmoothly(std::move(result.image), sizePixels);
}

QImage scaledSmoothly(QImage image, QSize sizePixels)
{
    const QImage::Format full = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Qt scales by its own smooth scaler only pictures of these two formats; any other it draws scaled with a
    // QPainter, which asks the application object for its font (no picture decode may need that object), after
    // bringing it to four bytes a pixel whole: 384 MB for a 12000 x 8000 bitmap of 8 bits a pixel that takes
    // 96 MB. One that is to be much smaller is first reduced by squares, a band of rows at a time.
    const int divisor = reductionFor(image.size(), sizePixels);
    if (image.format() != full && divisor > 1)
        image = reducedBySquares(image, divisor, full);
    else if (image.format() != full)
        image.convertTo(full);
    return image.scaled(sizePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int reductionFor(QSize pictureSize, QSize fitWithin)
{
    if (pictureSize.isEmpty() || fitWithin.isEmpty())
        return 1;
    // The fitted picture is the picture scaled by the smaller of the two side ratios.
    const double fit = std::min(double(fitWithin.width()) / pictureSize.width(),
                                double(fitWithin.height()) / pictureSize.height());
    int divisor = 1;
    while (divisor < kLargestDivisor && fit * divisor * 2 <= 1.0)
        divisor *= 2;
    return divisor;
}

bool decodesAlike(const Result& result, QSize a, QSize b)
{
    // Pictures are decoded for their view only through the divisor; a JPEG's stops at 8. An icon's PNG is
    // reduced as any PNG, a GIF whose frame is smaller than its screen has the screen reduced, and a BMP of
    // uncompressed rows is reduced.
    switch (result.format) {
    case Format::Jpeg:
        return std::min(reductionFor(result.pixelSize, a), 8) == std::min(reductionFor(result.pixelSize, b), 8);
    case Format::Bmp:
    case Format::Gif:
    case Format::Png:
    case Format::Icon:
    case Format::Cursor:
    case Format::Wmf:
    case Format::Emf:
        return reductionFor(result.pixelSize, a) == reductionFor(result.pixelSize, b);
    default:
        return true;
    }
}

int reductionWithin(QSize pictureSize, qint64 maxPixels)
{
    int divisor = 1;
    while (divisor < kLargestDivisor) {
        const QSize reduced = reducedSize(pictureSize, divisor);
        if (qint64(reduced.width()) * reduced.height() <= maxPixels)
            break;
        divisor *= 2;
    }
    return divisor;
}

QSize reducedSize(QSize pictureSize, int divisor)
{
    // In 64 bits: a header may claim a side of 2^31 - 1, where adding the divisor would overflow an int.
    const auto side = [divisor](int length) { return int((qint64(length) + divisor - 1) / divisor); };
    return QSize(side(pictureSize.width()), side(pictureSize.height()));
}

QSize viewForReduction(QSize pictureSize, int divisor)
{
    if (divisor <= 1 || pictureSize.isEmpty())
        return {};
    // The sides divided and rounded down: the fitted picture is then at most 1/divisor of the picture, and
    // while a side holds the divisor at least once, more than 1/(2 divisor) of it.
    return QSize(std::max(1, pictureSize.width() / divisor), std::max(1, pictureSize.height() / divisor));
}

QSize fullDetailSize(QSize pictureSize)
{
    if (!pictureSize.isValid() || pictureSize.isEmpty())
        return {};
    return reducedSize(pictureSize, reductionWithin(pictureSize, kFullDetailPixels));
}

QSize fullDetailView(QSize pictureSize)
{
    if (!pictureSize.isValid() || pictureSize.isEmpty())
        return {};
    return viewForReduction(pictureSize, reductionWithin(pictureSize, kFullDetailPixels));
}

qint64 decodeWorkingBytes(const QByteArray& bytes)
{
    if (detectFormat(bytes) != Format::Jpeg)
        return 0;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return detail::jpegBufferedCoefficientBytes(&buffer);
}

QSize decodedSizeFor(const QByteArray& bytes, QSize fitWithin)
{
    const QSize own = probeSize(bytes);
    if (!own.isValid() || own.isEmpty())
        return {};
    switch (detectFormat(bytes)) {
    case Format::Jpeg:
        return reducedSize(own, std::min(reductionFor(own, fitWithin), 8));
    case Format::Png:
        return reducedSize(own, reductionFor(own, fitWithin));
    case Format::Bmp:
        // Uncompressed rows are reduced as they are read; run-length coded ones are decoded whole.
        return detail::inspectBmp(bytes.left(detail::kBmpHeaderPeekBytes), bytes.size()).hasPlainRows
            ? reducedSize(own, reductionFor(own, fitWithin))
            : own;
    case Format::Icon:
    case Format::Cursor: {
        // An icon's PNG is reduced as any PNG; its bitmap is decoded whole.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return detail::inspectIcon(&buffer, bytes.size()).isPng ? reducedSize(own, reductionFor(own, fitWithin)) : own;
    }
    case Format::Gif:
        // A first frame smaller than the screen is drawn on the screen made reduced.
        return detail::gifFrameIsSmallerThanScreen(bytes) ? reducedSize(own, reductionFor(own, fitWithin)) : own;
    case Format::Wmf:
    case Format::Emf:
        return detail::metafileRenderSize(own, fitWithin);
    default:
        return own;
    }
}

void loadReaders()
{
    for (const Format format : {Format::Jpeg, Format::Gif, Format::Icon})
        detail::loadReader(format);
}

Result load(const QString& path)
{
    return load(path, QSize());
}

Result load(const QString& path, QSize fitWithin)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return failure(Error::NotFound, Format::Unknown, QStringLiteral("no picture file %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error::NotFound, Format::Unknown,
                       QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    Result result = decodeFromDevice(&file, file.size(), file.peek(kSniffBytes), fitWithin, budgetFor(fitWithin));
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
