#include "platform/forms/picture/rasterdecoder.h"

#include "platform/forms/picture/bmpheader.h"
#include "platform/forms/picture/bmpreduce.h"
#include "platform/forms/picture/devicescan.h"
#include "platform/forms/picture/gifframe.h"
#include "platform/forms/picture/iconentry.h"
#include "platform/forms/picture/pngchunks.h"
#include "platform/forms/picture/pngreduce.h"
#include "platform/system/largebuffer.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QIODevice>

#include <mutex>

namespace pictureio::detail {

namespace {

constexpr qint64 kBytesPerPixel = 4;
constexpr qint64 kBitsPerPixel = 32;
constexpr qint64 kBytesPerMiB = qint64(1) << 20;
// How many pixels one byte of the format's data can stand for at the very most. A JPEG codes each 8 x 8
// block of its largest component in at least one bit of a Huffman code. An arithmetic coder adapts to a
// picture of one colour and may code a block in much less; one that codes more than 512 blocks a byte is all
// but empty, and is refused. Only the entropy-coded data counts: comments and other segments hold no pixels.
constexpr qint64 kJpegBlockSide = 8;
constexpr qint64 kJpegHuffmanBlocksPerByte = 8;
constexpr qint64 kJpegArithmeticBlocksPerByte = 8 * 64;
constexpr qsizetype kPngHeadBytes = 33;
// The work of a JPEG decode: libjpeg decodes every scan over all the blocks of the components it codes, at any
// scale. A progressive photograph has about ten scans, each over one or all of its components, a script of
// jpegtran's a few dozen; a scan repeated thousands of times over a big frame costs minutes. A JPEG may have at
// most kJpegMostScans scans, and its scans code at most kJpegMostScanBlocks blocks in all: forty times the
// blocks of the largest photograph whose coefficients its decoder may hold, a second or two of decoding.
constexpr int kJpegMostScans = 1000;
constexpr qint64 kJpegMostScanBlocks = kJpegCoefficientBudgetBytes / (64 * 2) * 40;
constexpr int kLargestJpegDivisor = 8;  // libjpeg decodes at 1/2, 1/4 or 1/8 of the size

QByteArray qtFormat(Format format)
{
    switch (format) {
    case Format::Bmp: return "bmp";
    case Format::Jpeg: return "jpeg";
    case Format::Gif: return "gif";
    case Format::Icon: return "ico";
    case Format::Cursor: return "cur";
    case Format::Png: return "png";
    default: return {};
    }
}

// Qt's readers refuse to allocate a picture beyond their allocation limit (128 MiB by default), counted in
// the bytes of the format they decode to. What a header claims is checked against the budget of the decode
// before they read; the limit, the larger budget as it is one for every decode, holds them where they
// allocate what no header told of beforehand, such as the picture a PNG inside an icon, or a GIF's canvas,
// turns out to need.
void setQtAllocationLimit()
{
    static std::once_flag once;
    // The limit is in whole megabytes; it is rounded up so that the budget itself passes.
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(int((kFullDetailBudgetBytes + kBytesPerMiB - 1) / kBytesPerMiB));
    });
}

qint64 budgetBytes(Budget budget)
{
    return budget == Budget::View ? kViewBudgetBytes : kFullDetailBudgetBytes;
}

QString budgetName(Budget budget)
{
    return budget == Budget::View ? QStringLiteral("in a view") : QStringLiteral("at its full detail");
}

// The bytes a picture of size takes in format, its rows padded to 32 bits as QImage pads them.
qint64 imageBytes(QSize size, QImage::Format format)
{
    const qint64 bits = format == QImage::Format_Invalid ? kBitsPerPixel : QImage::toPixelFormat(format).bitsPerPixel();
    return (qint64(size.width()) * bits + 31) / 32 * 4 * size.height();
}

// MemAvailable from /proc/meminfo, or -1 when it cannot be read.
qint64 availableMemoryBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (line.startsWith("MemAvailable:")) {
            bool ok = false;
            const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kib * 1024 : -1;
        }
    }
    return -1;
}

// The fewest bytes of data a picture of size pixels can come in; 0 where the format sets no floor.
qint64 minimumBytes(QIODevice* device, Format format, QSize size)
{
    switch (format) {
    case Format::Png:
        return pngMinimumBytes(readPngHeader(device->peek(kPngHeadBytes)));
    case Format::Jpeg: {
        const qint64 blocks = (size.width() + kJpegBlockSide - 1) / kJpegBlockSide
            * ((size.height() + kJpegBlockSide - 1) / kJpegBlockSide);
        return blocks / (isArithmeticJpeg(device) ? kJpegArithmeticBlocksPerByte : kJpegHuffmanBlocksPerByte);
    }
    case Format::Gif:
        return qint64(size.width()) * size.height() / kGifMostPixelsPerByte;
    default:
        return 0;
    }
}

}  // namespace

Result failure(Error error, Format format, const QString& message)
{
    Result result;
    result.error = error;
    result.format = format;
    result.message = message;
    return result;
}

Result checkDecodedSize(QSize size, Format format, QSize decoded, QImage::Format madeFormat, Budget budget)
{
    const Result capped = checkCaps(size, format);
    if (!capped.isOk())
        return capped;
    // What is made is the decoded picture, which may be a reduced one.
    const QSize made = decoded.isValid() ? decoded : size;
    const qint64 madePixels = qint64(made.width()) * made.height();
    if (madePixels > kFullDetailPixels)
        return failure(Error::TooLarge, format,
                       QStringLiteral("%1 picture decoded at %2 x %3 pixels would have more than the %4 pixels a "
                                      "picture may take")
                           .arg(formatName(format)).arg(made.width()).arg(made.height()).arg(kFullDetailPixels));
    const qint64 madeBytes = imageBytes(made, madeFormat);
    if (madeBytes > budgetBytes(budget))
        return failure(Error::TooLarge, format,
                       QStringLiteral("%1 picture decoded at %2 x %3 pixels would take %4 MiB, more than the %5 MiB "
                                      "a picture may take %6")
                           .arg(formatName(format)).arg(made.width()).arg(made.height())
                           .arg(madeBytes / kBytesPerMiB).arg(budgetBytes(budget) / kBytesPerMiB).arg(budgetName(budget)));
    const qint64 available = availableMemoryBytes();
    if (available >= 0 && madeBytes > available)
        return failure(Error::TooLarge, format,
                       QStringLiteral("%1 picture of %2 x %3 pixels needs %4 MiB, only %5 MiB of memory are free")
                           .arg(formatName(format)).arg(made.width()).arg(made.height())
                           .arg(madeBytes / kBytesPerMiB).arg(available / kBytesPerMiB));
    return capped;
}

Result checkCaps(QSize size, Format format)
{
    if (!size.isValid() || size.isEmpty())
        return failure(Error::InvalidData, format,
                       QStringLiteral("%1 header gives no usable size (%2 x %3)")
                           .arg(formatName(format)).arg(size.width()).arg(size.height()));
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.width() > kMaxSidePixels || size.height() > kMaxSidePixels || pixels > kMaxPicturePixels)
        return failure(Error::TooLarge, format,
                       QStringLiteral("%1 picture of %2 x %3 pixels exceeds the limit of %4 pixels a side and %5 "
                                      "pixels in all")
                           .arg(formatName(format)).arg(size.width()).arg(size.height())
                           .arg(kMaxSidePixels).arg(kMaxPicturePixels));
    Result ok;
    ok.format = format;
    ok.pixelSize = size;
    return ok;
}

void loadReader(Format format)
{
    setQtAllocationLimit();
    // Asking whether an empty device can be read makes Qt load the format's plugin; it reads nothing.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader reader(&empty, qtFormat(format));
    reader.setAutoDetectImageFormat(false);
    reader.canRead();
}

QSize rasterHeaderSize(QIODevice* device, Format format)
{
    // A PNG's size is its first chunk's; Qt's reader would read every chunk before the pixels for it.
    if (format == Format::Png)
        return readPngHeader(device->peek(kPngHeadBytes)).size;
    if (format == Format::Icon || format == Format::Cursor) {
        const qint64 start = device->pos();
        const IconImage icon = inspectIcon(device, device->size() - start);
        return icon.isValid ? icon.size : QSize();
    }
    if (format == Format::Gif) {
        const QSize screen = gifScreenSize(device);
        if (!screen.isEmpty())
            return screen;
    }
    if (format == Format::Bmp) {
        const BmpLayout layout = inspectBmp(device->peek(kBmpHeaderPeekBytes), device->size() - device->pos());
        if (layout.isValid)
            return layout.size;
    }
    // Qt's reader would keep a copy of every comment before the frame to tell a JPEG's size.
    if (format == Format::Jpeg)
        return jpegFrameSize(device);
    QImageReader reader(device, qtFormat(format));
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

namespace {

// The picture through Qt's reader of its format, reduced where the format allows; iconSize is the size an
// icon's bitmap is decoded at.
Result decodeWithReader(QIODevice* device, Format format, qint64 totalBytes, QSize fitWithin, Budget budget,
                        QSize iconSize = {})
{
    const qint64 start = device->pos();
    BmpLayout bmp;
    if (format == Format::Bmp) {
        bmp = inspectBmp(device->peek(kBmpHeaderPeekBytes), totalBytes);
        if (!bmp.isValid)
            return failure(bmp.tooLarge ? Error::TooLarge : Error::InvalidData, format, bmp.error);
    }
    // Qt's reader stops a GIF where its data ends; its first frame, walked, must be whole.
    const GifFrame gifFrame = format == Format::Gif ? readGifFirstFrame(device) : GifFrame();
    const QString incomplete = format == Format::Jpeg ? checkJpegComplete(device) : gifFrame.error;
    if (!incomplete.isEmpty())
        return failure(Error::InvalidData, format, incomplete);
    if (gifFrame.isValid) {
        const Result frameChecked = checkGifFrame(gifFrame);
        if (!frameChecked.isOk())
            return frameChecked;
    }

    // A JPEG's every marker, walked: its scans, the bytes of pixel data they hold, and the segments Qt's reader
    // would keep a copy of, which it reads without them.
    const JpegWalk jpegWalk = format == Format::Jpeg ? walkJpeg(device, totalBytes) : JpegWalk();
    JpegWithoutKeptSegments jpegWithoutKept(device, start, totalBytes, jpegWalk.keptByReader);
    if (format == Format::Jpeg)
        jpegWithoutKept.open(QIODevice::ReadOnly);

    // The format is known from the picture's first bytes: only its own reader is loaded, where Qt would
    // otherwise load every image plugin it has, asking each whether it reads the format.
    QImageReader reader(format == Format::Jpeg ? &jpegWithoutKept : device, qtFormat(format));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    // A PNG's size is in its first chunk; an icon's reader tells the size its directory gives, which is not
    // what it decodes at; Qt's BMP reader tells a negative height for rows stored from the top.
    const QSize declared = format == Format::Png ? readPngHeader(device->peek(kPngHeadBytes)).size
        : format == Format::Bmp                  ? bmp.size
        : iconSize.isValid()                     ? iconSize
                                                 : reader.size();
    if (!declared.isValid())
        return failure(Error::InvalidData, format,
                       QStringLiteral("%1 header unreadable: %2").arg(formatName(format), reader.errorString()));
    // Qt reports a GIF's first frame as its size but paints it on the logical screen.
    const QSize screen = format == Format::Gif ? gifScreenSize(device) : QSize();
    const QSize canvas = screen.isEmpty() ? declared : screen;

    // JPEG decodes at 1/2, 1/4 or 1/8 of its size in the transform itself, at a fraction of the work; a PNG
    // is reduced row by row as it is decoded, and a BMP's uncompressed rows as they are read, by any power of
    // two. The size asked for is the one that scale gives, so that the reader does not resample it afterwards.
    int divisor = 1;
    if (format == Format::Jpeg)
        divisor = std::min(reductionFor(declared, fitWithin), kLargestJpegDivisor);
    else if (format == Format::Png || (format == Format::Bmp && bmp.hasPlainRows))
        divisor = reductionFor(declared, fitWithin);
    for (const QSize claimed : {declared, screen}) {
        const Result capped = claimed.isEmpty() ? Result() : checkCaps(claimed, format);
        if (!capped.isOk())
            return capped;
    }
    // A header may claim far more pixels than its data can hold; such a picture is refused before anything
    // is allocated for it.
    // Qt's reader has read on past the header; the scans start from the picture's first byte.
    const qint64 readerPosition = device->pos();
    device->seek(start);
    const qint64 needed = minimumBytes(device, format, canvas.expandedTo(declared));
    const qint64 coefficientBytes = format == Format::Jpeg ? jpegBufferedCoefficientBytes(device) : 0;
    const QImage::Format reducedBmp = format == Format::Bmp && divisor > 1 ? bmpReducedFormat(device, bmp)
                                                                           : QImage::Format_Invalid;
    device->seek(readerPosition);
    const qint64 dataBytes = format == Format::Jpeg ? jpegWalk.scanDataBytes : totalBytes;
    if (needed > dataBytes)
        return failure(Error::InvalidData, format,
                       QStringLiteral("%1 picture of %2 x %3 pixels needs at least %4 bytes of %5, it has %6")
                           .arg(formatName(format)).arg(canvas.width()).arg(canvas.height()).arg(needed)
                           .arg(format == Format::Jpeg ? QStringLiteral("coded pixel data") : QStringLiteral("data"))
                           .arg(dataBytes));
    if (jpegWalk.scans > kJpegMostScans || jpegWalk.scanBlocks > kJpegMostScanBlocks)
        return failure(Error::TooLarge, format,
                       QStringLiteral("JPEG picture of %1 x %2 pixels is coded in %3 scans of %4 blocks in all, more "
                                      "than the %5 scans and %6 blocks a picture may be decoded in")
                           .arg(declared.width()).arg(declared.height()).arg(jpegWalk.scans).arg(jpegWalk.scanBlocks)
                           .arg(kJpegMostScans).arg(kJpegMostScanBlocks));

    // The decode is counted in the format it makes: a reduced PNG 32 bits, a reduced BMP 8-bit grey or 32 bits
    // as its palette asks; Qt's readers tell theirs from the header, all but the GIF one, which makes 32 bits.
    const QSize decodedSize = reducedSize(declared, divisor);
    const QImage::Format made = format == Format::Png && divisor > 1 ? QImage::Format_RGB32
        : format == Format::Bmp && divisor > 1                       ? reducedBmp
                                                                     : reader.imageFormat();
    const Result checked = checkDecodedSize(declared, format, decodedSize, made, budget);
    if (!checked.isOk())
        return checked;
    // A JPEG coded in several scans has all its coefficients held while it decodes, at any scale: a few
    // hundred kilobytes of scans claiming a big frame would take gigabytes.
    if (coefficientBytes > kJpegCoefficientBudgetBytes)
        return failure(Error::TooLarge, format,
                       QStringLiteral("JPEG picture of %1 x %2 pixels coded in several scans holds %3 MiB of "
                                      "coefficients while it decodes, more than the %4 MiB its decoder may hold")
                           .arg(declared.width()).arg(declared.height()).arg(coefficientBytes / kBytesPerMiB)
                           .arg(kJpegCoefficientBudgetBytes / kBytesPerMiB));
    // A GIF's first frame smaller than its screen, shown reduced: Qt's reader would make the whole screen
    // first, whatever the frame. The frame is decoded alone and drawn on the screen made at the reduced size.
    if (format == Format::Gif && !screen.isEmpty() && reductionFor(screen, fitWithin) > 1 && gifFrame.isValid
        && gifFrame.rect != QRect(QPoint(0, 0), screen)) {
        const QSize shown = gifFrame.rect.intersected(QRect(QPoint(0, 0), screen)).size();
        if (!shown.isEmpty()) {
            const Result shownChecked = checkDecodedSize(shown, format, QSize(), QImage::Format_Invalid, budget);
            if (!shownChecked.isOk())
                return shownChecked;
        }
        device->seek(start);
        return decodeGifOnReducedScreen(device, gifFrame, screen, reductionFor(screen, fitWithin));
    }
    if (!screen.isEmpty()) {
        const Result screenChecked = checkDecodedSize(screen, format, QSize(), QImage::Format_Invalid, budget);
        if (!screenChecked.isOk())
            return screenChecked;
    }

    if (format == Format::Png && divisor > 1) {
        device->seek(start);
        Result reduced = decodePngReduced(device, divisor);
        if (reduced.isOk())
            reduced.pixelSize = declared;
        return reduced;
    }
    if (format == Format::Bmp && divisor > 1) {
        device->seek(start);
        return decodeBmpReduced(device, bmp, divisor);
    }

    setQtAllocationLimit();
    if (format == Format::Jpeg && divisor > 1) {
        // Qt's reader asks libjpeg for the scale that covers the size asked for, rounded up to eighths: with the
        // sides of decodedSize rounded up it would decode at twice the scale and resample. Asked for the
        // rounded-up picture of a clip of whole steps of the divisor, it decodes at 1/divisor and keeps all of
        // it (libjpeg rounds the reduced sides up too).
        reader.setClipRect(QRect(0, 0, decodedSize.width() * divisor, decodedSize.height() * divisor));
        reader.setScaledSize(decodedSize);
    } else if (divisor > 1) {
        reader.setScaledSize(decodedSize);
    }
    // Qt's readers fill an image of the right size and format that they are given; a big one is made ready
    // here so that filling it does not fault its pages in one by one.
    QImage image;
    const QImage::Format decodedFormat = reader.imageFormat();
    if (decodedFormat != QImage::Format_Invalid
        && qint64(decodedSize.width()) * decodedSize.height() * kBytesPerPixel >= qint64(sys::kLargeBufferBytes)) {
        image = QImage(decodedSize, decodedFormat);
        sys::prepareLargeBuffer(image.bits(), size_t(image.sizeInBytes()));
    }
    if (!reader.read(&image) || image.isNull())
        return failure(Error::InvalidData, format,
                       QStringLiteral("%1 picture could not be decoded: %2").arg(formatName(format), reader.errorString()));

    Result result;
    result.format = format;
    result.pixelSize = divisor > 1 ? declared : image.size();
    result.image = std::move(image);
    return result;
}

// The PNG of length bytes at start on device, its chunks walked as it is read.
Result decodePng(QIODevice* device, qint64 start, qint64 length, QSize fitWithin, Budget budget)
{
    PngChunkWalk png(device, start, length);
    Result result = decodeWithReader(&png, Format::Png, length, fitWithin, budget);
    if (!result.isOk() && !png.walkError().isEmpty())
        return failure(Error::InvalidData, Format::Png, png.walkError());
    return result;
}

}  // namespace

Result decodeRaster(QIODevice* device, Format format, qint64 totalBytes, QSize fitWithin, Budget budget)
{
    if (format == Format::Png)
        return decodePng(device, device->pos(), totalBytes, fitWithin, budget);
    if (format == Format::Icon || format == Format::Cursor) {
        const IconImage icon = inspectIcon(device, totalBytes);
        if (!icon.isValid)
            return failure(Error::InvalidData, format, icon.error);
        // A PNG in an icon is decoded as any PNG, reduced for the view; Qt's reader would decode it whole.
        if (icon.isPng) {
            Result result = decodePng(device, device->pos() + icon.offset, icon.bytes, fitWithin, budget);
            result.format = format;
            if (!result.isOk())
                result.message = QStringLiteral("%1's image: %2").arg(formatName(format), result.message);
            return result;
        }
        return decodeWithReader(device, format, totalBytes, fitWithin, budget, icon.size);
    }
    return decodeWithReader(device, format, totalBytes, fitWithin, budget);
}

}  // namespace pictureio::detail
