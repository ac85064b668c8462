#include "platform/forms/picture/gifframe.h"

#include "platform/forms/picture/rasterdecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QIODevice>
#include <QPainter>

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

// The offset after a chain of sub-blocks at at; -1 when it runs past the end.
qsizetype skipSubBlocks(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size()) {
        const int length = uint8_t(bytes[at]);
        ++at;
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

// The first frame of the GIF of bytes; as a GIF of its own too when alone is asked for.
GifFrame parseFirstFrame(const QByteArray& bytes, bool alone)
{
    GifFrame frame;
    if (bytes.size() < kHeaderBytes)
        return frame;
    const uint8_t flags = uint8_t(bytes[kFlags]);
    const qsizetype globalTable = kHeaderBytes;
    qsizetype at = globalTable + colourTableBytes(flags);
    const int backgroundIndex = uint8_t(bytes[kBackgroundIndex]);
    if ((flags & kHasColourTable) && at <= bytes.size() && 3 * backgroundIndex + 2 < colourTableBytes(flags)) {
        const qsizetype entry = globalTable + 3 * backgroundIndex;
        frame.hasBackground = true;
        frame.background = qRgb(uint8_t(bytes[entry]), uint8_t(bytes[entry + 1]), uint8_t(bytes[entry + 2]));
    }
    while (at >= 0 && at < bytes.size() && bytes[at] == kExtension) {
        if (at + kGraphicControlFlags < bytes.size() && uint8_t(bytes[at + 1]) == kGraphicControl)
            frame.transparent = uint8_t(bytes[at + kGraphicControlFlags]) & kHasTransparentColour;
        at = skipSubBlocks(bytes, at + 2);
    }
    if (at < 0 || at + kDescriptorBytes > bytes.size() || bytes[at] != kImage)
        return frame;
    const qsizetype descriptor = at;
    frame.rect = QRect(u16At(bytes, at + 1), u16At(bytes, at + 3), u16At(bytes, at + 5), u16At(bytes, at + 7));
    at += kDescriptorBytes + colourTableBytes(uint8_t(bytes[descriptor + kDescriptorFlags]));
    // The LZW code size, then the data.
    const qsizetype end = at < bytes.size() ? skipSubBlocks(bytes, at + 1) : -1;
    if (end < 0 || frame.rect.isEmpty())
        return frame;
    if (alone) {
        frame.alone = bytes.left(end) + kTrailer;
        put16At(frame.alone, kScreenWidth, frame.rect.width());
        put16At(frame.alone, kScreenWidth + 2, frame.rect.height());
        put16At(frame.alone, descriptor + 1, 0);
        put16At(frame.alone, descriptor + 3, 0);
    }
    frame.isValid = true;
    return frame;
}

}  // namespace

GifFrame readGifFirstFrame(QIODevice* device, qint64 totalBytes)
{
    const qint64 start = device->pos();
    const QByteArray bytes = device->peek(totalBytes);
    device->seek(start);
    return parseFirstFrame(bytes, true);
}

bool gifFrameIsSmallerThanScreen(const QByteArray& bytes)
{
    const GifFrame frame = parseFirstFrame(bytes, false);
    return frame.isValid && bytes.size() >= kHeaderBytes
        && frame.rect != QRect(0, 0, u16At(bytes, kScreenWidth), u16At(bytes, kScreenWidth + 2));
}

Result decodeGifOnReducedScreen(const GifFrame& frame, QSize screen, int divisor)
{
    QBuffer buffer;
    buffer.setData(frame.alone);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setAutoDetectImageFormat(false);
    QImage alone;
    if (!reader.read(&alone) || alone.isNull())
        return failure(Error::InvalidData, Format::Gif,
                       QStringLiteral("GIF picture could not be decoded: %1").arg(reader.errorString()));

    const QSize reduced((screen.width() + divisor - 1) / divisor, (screen.height() + divisor - 1) / divisor);
    QImage image(reduced, frame.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return failure(Error::TooLarge, Format::Gif, QStringLiteral("no memory for the reduced GIF picture"));
    // As Qt's reader fills the screen: transparent, else the background colour, else black.
    image.fill(frame.transparent ? QColor(Qt::transparent) : frame.hasBackground ? QColor(frame.background) : QColor(Qt::black));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double d = divisor;
        painter.drawImage(QRectF(frame.rect.x() / d, frame.rect.y() / d, frame.rect.width() / d, frame.rect.height() / d),
                          alone);
    }
    Result result;
    result.format = Format::Gif;
    result.pixelSize = screen;
    result.image = std::move(image);
    return result;
}

}  // namespace pictureio::detail
