#include "platform/forms/picture/gifframe.h"

#include "platform/forms/picture/devicescan.h"
#include "platform/forms/picture/rasterdecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace pictureio::detail {

namespace {

// The signature and logical screen descriptor (width, height, flags, background index, aspect), the
// global colour table, then blocks: extensions ('!', a label, sub-blocks) and images (',', a 9-byte
// descriptor, a local colour table, the LZW code size and sub-blocks), up to the trailer (';').
constexpr qsizetype kHeaderBytes = 13;
constexpr qsizetype kScreenWidth = 6;
constexpr qsizetype kFlags = 10;
constexpr qsizetype kBackgroundIndex = 11;
constexpr uint8_t kHasColourTable = 0x80;
constexpr uint8_t kColourTableSizeMask = 0x07;
constexpr char kExtension = '!';
constexpr char kImage = ',';
constexpr char kTrailer = ';';
constexpr uint8_t kGraphicControl = 0xF9;
constexpr qsizetype kGraphicControlFlags = 3;  // after '!', the label and the block's length
constexpr uint8_t kHasTransparentColour = 0x01;
constexpr qsizetype kDescriptorBytes = 10;     // ',', left, top, width, height, flags
constexpr qsizetype kDescriptorFlags = 9;

int u16At(const QByteArray& bytes, qsizetype at)
{
    return uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8);
}

void put16At(QByteArray& bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

qsizetype colourTableBytes(uint8_t flags)
{
    return (flags & kHasColourTable) ? 3 * (qsizetype(2) << (flags & kColourTableSizeMask)) : 0;
}

// The offset after a chain of sub-blocks at offset; -1 when it runs past the end of the device.
qint64 skipSubBlocks(QIODevice* device, qint64 offset)
{
    const qint64 size = device->size();
    while (offset < size) {
        const QByteArray length = readAt(device, offset, 1);
        if (length.size() != 1)
            return -1;
        const int blockBytes = uint8_t(length[0]);
        ++offset;
        if (blockBytes == 0)
            return offset;
        offset += blockBytes;
    }
    return -1;
}

GifFrame cutShort(GifFrame frame, const QString& why)
{
    frame.error = why;
    return frame;
}


// The frame at topLeft on a screen of screen pixels, reduced by divisor onto reduced, which holds the screen
// filled with fill at that size: each reduced pixel is the mean of the screen's pixels it stands for, those
// of the frame and those of the fill, in premultiplied colour. Drawn by hand, not with a QPainter: a painter
// asks the application object for its font, and the first picture of a library is decoded before that
// object exists.
void drawReduced(const QImage& frame, QPoint topLeft, QSize screen, int divisor, QRgb fill, QImage& reduced)
{
    const QRect visible = QRect(topLeft, frame.size()).intersected(QRect(QPoint(0, 0), screen));
    if (visible.isEmpty())
        return;
    const int d = divisor;
    const int firstColumn = visible.left() / d;
    const int lastColumn = visible.right() / d;
    const quint64 fillChannels[4] = {quint64(qBlue(fill)), quint64(qGreen(fill)), quint64(qRed(fill)), quint64(qAlpha(fill))};
    std::vector<quint64> sums(size_t(lastColumn - firstColumn + 1) * 4);
    for (int row = visible.top() / d; row <= visible.bottom() / d; ++row) {
        const int top = std::max(row * d, visible.top());
        const int bottom = std::min((row + 1) * d, visible.bottom() + 1);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y - topLeft.y())) - topLeft.x();
            for (int column = firstColumn; column <= lastColumn; ++column) {
                quint64* sum = &sums[size_t(column - firstColumn) * 4];
                const int end = std::min((column + 1) * d, visible.right() + 1);
                for (int x = std::max(column * d, visible.left()); x < end; ++x) {
                    const QRgb p = line[x];
                    sum[0] += quint64(qBlue(p));
                    sum[1] += quint64(qGreen(p));
                    sum[2] += quint64(qRed(p));
                    sum[3] += quint64(qAlpha(p));
                }
            }
        }
        const qint64 rowsOnScreen = std::min((row + 1) * d, screen.height()) - row * d;
        QRgb* out = reinterpret_cast<QRgb*>(reduced.scanLine(row));
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const qint64 columnsOnScreen = std::min((column + 1) * d, screen.width()) - column * d;
            const qint64 framePixels = qint64(bottom - top)
                * (std::min((column + 1) * d, visible.right() + 1) - std::max(column * d, visible.left()));
            const quint64 all = quint64(rowsOnScreen * columnsOnScreen);
            const quint64 filled = all - quint64(framePixels);
            const quint64* sum = &sums[size_t(column - firstColumn) * 4];
            quint32 mean[4];
            for (int c = 0; c < 4; ++c)
                mean[c] = quint32((sum[c] + filled * fillChannels[c] + all / 2) / all);
            out[column] = qRgba(int(mean[2]), int(mean[1]), int(mean[0]), int(mean[3]));
        }
    }
}

}  // namespace

QSize gifScreenSize(QIODevice* device)
{
    const QByteArray header = device->peek(kHeaderBytes);
    if (header.size() < kHeaderBytes)
        return {};
    return QSize(u16At(header, kScreenWidth), u16At(header, kScreenWidth + 2));
}

GifFrame readGifFirstFrame(QIODevice* device)
{
    const PositionGuard guard(device);
    const qint64 start = device->pos();
    GifFrame frame;
    const QByteArray header = readAt(device, start, kHeaderBytes);
    if (header.size() < kHeaderBytes)
        return cutShort(frame, QStringLiteral("GIF header cut short"));
    const uint8_t flags = uint8_t(header[kFlags]);
    const qint64 globalTable = start + kHeaderBytes;
    const int backgroundIndex = uint8_t(header[kBackgroundIndex]);
    if (3 * backgroundIndex + 2 < colourTableBytes(flags)) {
        const QByteArray entry = readAt(device, globalTable + 3 * backgroundIndex, 3);
        if (entry.size() == 3) {
            frame.hasBackground = true;
            frame.background = qRgb(uint8_t(entry[0]), uint8_t(entry[1]), uint8_t(entry[2]));
        }
    }

    // Extensions before the frame; a graphic control extension tells whether the frame has a transparent
    // colour. A missing trailer after the frame is tolerated.
    qint64 offset = globalTable + colourTableBytes(flags);
    for (;;) {
        const QByteArray block = readAt(device, offset, kGraphicControlFlags + 1);
        if (block.isEmpty())
            return cutShort(frame, QStringLiteral("GIF ends at offset %1 before its first image").arg(offset - start));
        if (block[0] == kTrailer)
            return cutShort(frame, QStringLiteral("GIF holds no image"));
        if (block[0] == kImage)
            break;
        if (block[0] != kExtension)
            return cutShort(frame, QStringLiteral("GIF has an unknown block 0x%1 at offset %2")
                                       .arg(uint8_t(block[0]), 2, 16, QLatin1Char('0')).arg(offset - start));
        if (block.size() > kGraphicControlFlags && uint8_t(block[1]) == kGraphicControl)
            frame.transparent = uint8_t(block[kGraphicControlFlags]) & kHasTransparentColour;
        offset = skipSubBlocks(device, offset + 2);
        if (offset < 0)
            return cutShort(frame, QStringLiteral("GIF extension cut short (truncated file)"));
    }
    const QByteArray descriptor = readAt(device, offset, kDescriptorBytes);
    if (descriptor.size() < kDescriptorBytes)
        return cutShort(frame, QStringLiteral("GIF image descriptor cut short"));
    frame.rect = QRect(u16At(descriptor, 1), u16At(descriptor, 3), u16At(descriptor, 5), u16At(descriptor, 7));
    frame.descriptorOffset = offset - start;
    offset += kDescriptorBytes + colourTableBytes(uint8_t(descriptor[kDescriptorFlags]));
    // The LZW code size, then the data.
    const qint64 end = skipSubBlocks(device, offset + 1);
    if (end < 0)
        return cutShort(frame, QStringLiteral("GIF image data cut short (truncated file)"));
    frame.end = end - start;
    frame.dataBytes = end - (offset + 1);
    frame.isValid = !frame.rect.isEmpty();
    return frame;
}

bool gifFrameIsSmallerThanScreen(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const GifFrame frame = readGifFirstFrame(&buffer);
    return frame.isValid && frame.rect != QRect(QPoint(0, 0), gifScreenSize(&buffer));
}

Result checkGifFrame(const GifFrame& frame)
{
    const QSize size = frame.rect.size();
    const Result capped = checkCaps(size, Format::Gif);
    if (!capped.isOk())
        return capped;
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kFullDetailPixels)
        return failure(Error::TooLarge, Format::Gif,
                       QStringLiteral("GIF frame of %1 x %2 pixels has more than the %3 pixels a picture may have")
                           .arg(size.width()).arg(size.height()).arg(kFullDetailPixels));
    const qint64 needed = pixels / kGifMostPixelsPerByte;
    if (needed > frame.dataBytes)
        return failure(Error::InvalidData, Format::Gif,
                       QStringLiteral("GIF frame of %1 x %2 pixels needs at least %3 bytes of image data, it has %4")
                           .arg(size.width()).arg(size.height()).arg(needed).arg(frame.dataBytes));
    return capped;
}

Result decodeGifOnReducedScreen(QIODevice* device, const GifFrame& frame, QSize screen, int divisor)
{
    // The frame as a GIF of its own: the header, the extensions and the frame, at 0, 0 on a logical screen
    // of the size of its part on the screen. A frame starts on or after the screen's origin; Qt's reader leaves
    // out what lies beyond the logical screen's right and bottom edges.
    const QRect shown = frame.rect.intersected(QRect(QPoint(0, 0), screen));
    QByteArray gif;
    {
        const PositionGuard guard(device);
        gif = readAt(device, device->pos(), frame.end);
    }
    if (gif.size() != frame.end)
        return failure(Error::InvalidData, Format::Gif, QStringLiteral("GIF picture could not be read again"));
    gif += kTrailer;
    put16At(gif, kScreenWidth, shown.width());
    put16At(gif, kScreenWidth + 2, shown.height());
    put16At(gif, frame.descriptorOffset + 1, 0);
    put16At(gif, frame.descriptorOffset + 3, 0);
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setAutoDetectImageFormat(false);
    QImage alone;
    if (!shown.isEmpty() && (!reader.read(&alone) || alone.isNull()))
        return failure(Error::InvalidData, Format::Gif,
                       QStringLiteral("GIF picture could not be decoded: %1").arg(reader.errorString()));

    const QSize reduced((screen.width() + divisor - 1) / divisor, (screen.height() + divisor - 1) / divisor);
    const bool transparent = frame.transparent;
    QImage image(reduced, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return failure(Error::TooLarge, Format::Gif, QStringLiteral("no memory for the reduced GIF picture"));
    alone.convertTo(image.format());
    // As Qt's reader fills the screen: transparent, else the background colour, else black.
    const QRgb fill = transparent ? 0 : frame.hasBackground ? (frame.background | 0xFF000000u) : qRgb(0, 0, 0);
    image.fill(fill);
    drawReduced(alone, shown.topLeft(), screen, divisor, fill, image);
    Result result;
    result.format = Format::Gif;
    result.pixelSize = screen;
    result.image = std::move(image);
    return result;
}

}  // namespace pictureio::detail
