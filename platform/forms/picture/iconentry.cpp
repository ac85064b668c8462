#include "platform/forms/picture/iconentry.h"

#include "platform/forms/picture/bytereader.h"
#include "platform/forms/picture/devicescan.h"
#include "platform/forms/picture/pngreduce.h"

#include <QIODevice>

#include <algorithm>

namespace pictureio::detail {

namespace {

// ICONDIR: reserved, type, count (16 bits each), then 16-byte entries: width and height (a byte each, 0
// meaning 256), colour count, reserved, planes or hot spot x, bit count or hot spot y, the image's length
// and its offset from the file's first byte (32 bits each).
constexpr qsizetype kDirectoryBytes = 6;
constexpr qsizetype kCount = 4;
constexpr qsizetype kEntryBytes = 16;
constexpr qsizetype kEntryWidth = 0;
constexpr qsizetype kEntryHeight = 1;
constexpr qsizetype kEntryLength = 8;
constexpr qsizetype kEntryOffset = 12;
// The bitmap's BITMAPINFOHEADER: its width, and its height counting the mask below the colours.
constexpr qsizetype kBitmapHeaderBytes = 40;
constexpr qsizetype kBitmapWidth = 4;
constexpr qsizetype kBitmapHeight = 8;
constexpr qsizetype kBitmapHeaderSize = 0;
constexpr qsizetype kBitmapBitCount = 14;
constexpr qsizetype kBitmapColoursUsed = 32;
constexpr qsizetype kPaletteEntryBytes = 4;
constexpr qsizetype kPngHeadBytes = 33;

// The fewest bytes a bitmap entry of size pixels holds: its header, its palette, its colour rows at its bit
// depth and the rows of its one-bit mask, each row padded to 32 bits. A depth the format does not know counts
// as one bit, the least any bitmap takes.
qint64 bitmapMinimumBytes(const ByteReader& header, QSize size)
{
    int depth = header.u16(kBitmapBitCount);
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        depth = 1;
    const qint64 colours = header.u32(kBitmapColoursUsed);
    const qint64 palette = depth > 8 ? 0 : (colours > 0 && colours < (qint64(1) << depth) ? colours : qint64(1) << depth);
    const auto rowBytes = [](qint64 width, int bits) { return (width * bits + 31) / 32 * 4; };
    return std::max<qint64>(header.u32(kBitmapHeaderSize), kBitmapHeaderBytes) + palette * kPaletteEntryBytes
        + (rowBytes(size.width(), depth) + rowBytes(size.width(), 1)) * size.height();
}

IconImage refuse(const QString& why)
{
    IconImage image;
    image.error = why;
    return image;
}

}  // namespace

IconImage inspectIcon(QIODevice* device, qint64 totalBytes)
{
    const qint64 start = device->pos();
    const QByteArray head = readAt(device, start, kDirectoryBytes + kEntryBytes);
    const ByteReader in(head);
    if (!in.has(0, kDirectoryBytes + kEntryBytes) || in.u16(kCount) == 0) {
        device->seek(start);
        return refuse(QStringLiteral("icon directory of a file of %1 bytes lists no image").arg(totalBytes));
    }
    IconImage image;
    image.offset = in.u32(kDirectoryBytes + kEntryOffset);
    const qint64 claimed = in.u32(kDirectoryBytes + kEntryLength);
    if (image.offset < kDirectoryBytes + kEntryBytes || image.offset >= totalBytes) {
        device->seek(start);
        return refuse(QStringLiteral("icon image at offset %1 lies outside the file of %2 bytes")
                          .arg(image.offset).arg(totalBytes));
    }
    // Qt's reader takes what there is of an image whose length runs past the end.
    image.bytes = std::min(claimed, totalBytes - image.offset);
    const QByteArray picture = readAt(device, start + image.offset, std::max(kPngHeadBytes, kBitmapHeaderBytes));
    device->seek(start);
    image.isPng = picture.startsWith("\x89PNG\r\n\x1A\n");
    if (image.isPng) {
        const PngHeader header = readPngHeader(picture);
        if (!header.isValid)
            return refuse(QStringLiteral("icon's PNG image has no usable header"));
        image.size = header.size;
    } else {
        const ByteReader bitmap(picture);
        if (!bitmap.has(0, kBitmapHeaderBytes))
            return refuse(QStringLiteral("icon's bitmap header at offset %1 is cut short").arg(image.offset));
        const int entryWidth = uint8_t(head.at(kDirectoryBytes + kEntryWidth));
        const int entryHeight = uint8_t(head.at(kDirectoryBytes + kEntryHeight));
        const qint64 width = entryWidth ? entryWidth : qint64(bitmap.i32(kBitmapWidth));
        const qint64 height = entryHeight ? entryHeight : qint64(bitmap.i32(kBitmapHeight)) / 2;
        if (width <= 0 || height <= 0 || width > kMaxSidePixels || height > kMaxSidePixels)
            return refuse(QStringLiteral("icon's bitmap claims %1 x %2 pixels").arg(width).arg(height));
        image.size = QSize(int(width), int(height));
        // Qt's reader makes the whole bitmap before it reads a row, whatever the entry holds.
        const qint64 needed = bitmapMinimumBytes(bitmap, image.size);
        if (needed > image.bytes)
            return refuse(QStringLiteral("icon's bitmap of %1 x %2 pixels needs at least %3 bytes, the entry holds %4")
                              .arg(width).arg(height).arg(needed).arg(image.bytes));
    }
    image.isValid = true;
    return image;
}

}  // namespace pictureio::detail
