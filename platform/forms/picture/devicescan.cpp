#include "platform/forms/picture/devicescan.h"

#include <QIODevice>

#include <algorithm>

namespace pictureio::detail {

namespace {

constexpr qint64 kScanChunk = 1 << 20;
constexpr qint64 kTailChunk = 4096;

namespace jpeg {
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr char kEndOfImage[] = "\xFF\xD9";  // the whole marker, prefix included
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kRestartFirst = 0xD0;
constexpr uint8_t kRestartLast = 0xD7;
constexpr uint8_t kTem = 0x01;
constexpr int kMinSegmentLength = 2;
}  // namespace jpeg

// A JPEG's frame header (SOF0 to SOF15), from a walk of its marker segments up to its first scan.
struct JpegFrame {
    bool isFound = false;
    uint8_t code = 0;              // the SOF marker's code
    QByteArray header;             // the segment's data after its length
    qint64 firstScanOffset = -1;   // the first scan's marker; -1 when the walk does not reach it
};

JpegFrame readJpegFrame(QIODevice* device)
{
    constexpr uint8_t kFrameFirst = 0xC0;
    constexpr uint8_t kFrameLast = 0xCF;
    constexpr uint8_t kHuffmanTables = 0xC4;
    constexpr uint8_t kReservedJpg = 0xC8;
    constexpr uint8_t kArithmeticConditioning = 0xCC;
    const PositionGuard guard(device);
    JpegFrame frame;
    qint64 offset = device->pos() + 2;
    for (;;) {
        const QByteArray marker = readAt(device, offset, 4);
        if (marker.size() < 4 || uint8_t(marker[0]) != jpeg::kMarkerPrefix)
            return frame;
        const uint8_t code = uint8_t(marker[1]);
        if (code == jpeg::kMarkerPrefix) {  // fill byte
            ++offset;
            continue;
        }
        if (code == jpeg::kStartOfImage || code == jpeg::kTem || (code >= jpeg::kRestartFirst && code <= jpeg::kRestartLast)) {
            offset += 2;
            continue;
        }
        if (code == jpeg::kStartOfScan) {
            frame.firstScanOffset = offset;
            return frame;
        }
        const int length = (uint8_t(marker[2]) << 8) | uint8_t(marker[3]);
        if (code >= kFrameFirst && code <= kFrameLast && code != kHuffmanTables && code != kReservedJpg
            && code != kArithmeticConditioning && !frame.isFound) {
            frame.isFound = true;
            frame.code = code;
            frame.header = readAt(device, offset + 4, length - 2);
        }
        offset += 2 + length;
    }
}

}  // namespace

QByteArray readAt(QIODevice* device, qint64 offset, qint64 length)
{
    if (offset < 0 || offset > device->size() || !device->seek(offset))
        return {};
    return device->read(length);
}

QString checkJpegComplete(QIODevice* device)
{
    const PositionGuard guard(device);
    const qint64 start = device->pos();
    const qint64 size = device->size();

    // Walk the marker segments to the first start of scan; their lengths let us step over
    // embedded thumbnails, whose own end-of-image markers must not count.
    qint64 offset = start + 2;
    qint64 scanStart = -1;
    while (scanStart < 0) {
        const QByteArray marker = readAt(device, offset, 4);
        if (marker.size() < 2)
            return QStringLiteral("JPEG ends at offset %1 before its first scan (truncated)").arg(offset - start);
        if (uint8_t(marker[0]) != jpeg::kMarkerPrefix)
            return QStringLiteral("JPEG has no marker at offset %1").arg(offset - start);
        const uint8_t code = uint8_t(marker[1]);
        if (code == jpeg::kMarkerPrefix) {  // fill byte
            ++offset;
            continue;
        }
        if (code == jpeg::kStartOfImage || code == jpeg::kTem || (code >= jpeg::kRestartFirst && code <= jpeg::kRestartLast)) {
            offset += 2;
            continue;
        }
        if (marker.size() < 4)
            return QStringLiteral("JPEG segment header cut at offset %1").arg(offset - start);
        const int length = (uint8_t(marker[2]) << 8) | uint8_t(marker[3]);
        if (length < jpeg::kMinSegmentLength)
            return QStringLiteral("JPEG segment 0x%1 at offset %2 has length %3")
                .arg(code, 2, 16).arg(offset - start).arg(length);
        if (code == jpeg::kStartOfScan)
            scanStart = offset;
        offset += 2 + length;
    }

    // Inside entropy-coded data a 0xFF byte is always followed by 0x00 or a restart code, so a 0xFF 0xD9
    // anywhere after the scan starts is an end-of-image marker. A whole picture ends with it: the search runs
    // from the end backwards and, for a whole picture, reads only its last bytes.
    qint64 end = size;
    qint64 step = kTailChunk;
    while (end - scanStart >= 2) {
        const qint64 begin = qMax(scanStart, end - step);
        const QByteArray chunk = readAt(device, begin, end - begin);
        if (chunk.size() != end - begin)
            break;
        if (chunk.contains(jpeg::kEndOfImage))
            return {};
        if (begin == scanStart)
            break;
        // The chunks overlap by one byte, so that a marker split between two of them is found.
        end = begin + 1;
        step = kScanChunk;
    }
    return QStringLiteral("JPEG of %1 bytes ends without its end-of-image marker (truncated)").arg(size - start);
}

bool isArithmeticJpeg(QIODevice* device)
{
    constexpr uint8_t kArithmeticFlag = 0x08;  // SOF9 to SOF15 code with arithmetic coding
    const JpegFrame frame = readJpegFrame(device);
    return frame.isFound && (frame.code & kArithmeticFlag) != 0;
}

qint64 jpegBufferedCoefficientBytes(QIODevice* device)
{
    constexpr uint8_t kProgressiveMask = 0x03;  // SOF2, SOF6, SOF10 and SOF14 code progressively
    constexpr uint8_t kProgressive = 0x02;
    constexpr qint64 kFrameHeaderBytes = 6;      // precision, height, width, component count
    constexpr qint64 kFrameComponentBytes = 3;   // id, sampling factors, quantisation table
    constexpr qint64 kBlockBytes = 64 * 2;       // 64 coefficients of 16 bits
    constexpr int kBlockSide = 8;
    const JpegFrame jpegFrame = readJpegFrame(device);
    if (jpegFrame.firstScanOffset < 0)
        return 0;
    const QByteArray& frame = jpegFrame.header;
    const bool progressive = (jpegFrame.code & kProgressiveMask) == kProgressive;
    if (frame.size() < kFrameHeaderBytes)
        return 0;
    const auto* f = reinterpret_cast<const uint8_t*>(frame.constData());
    const qint64 height = (f[1] << 8) | f[2];
    const qint64 width = (f[3] << 8) | f[4];
    const int components = f[5];
    if (frame.size() < kFrameHeaderBytes + components * kFrameComponentBytes || components == 0)
        return 0;
    // A sequential picture whose first scan holds all its components is decoded as it is read.
    const PositionGuard guard(device);
    const QByteArray scan = readAt(device, jpegFrame.firstScanOffset + 4, 1);
    if (!progressive && scan.size() == 1 && uint8_t(scan[0]) >= components)
        return 0;
    int maxH = 1;
    int maxV = 1;
    for (int i = 0; i < components; ++i) {
        const uint8_t sampling = f[kFrameHeaderBytes + i * kFrameComponentBytes + 1];
        maxH = std::max(maxH, sampling >> 4);
        maxV = std::max(maxV, sampling & 0x0F);
    }
    // libjpeg keeps each component's blocks rounded up to whole MCUs of that component.
    const auto blocks = [](qint64 samples, int factor, int maxFactor) {
        const qint64 inBlocks = (samples * factor + qint64(maxFactor) * kBlockSide - 1) / (qint64(maxFactor) * kBlockSide);
        return (inBlocks + factor - 1) / factor * factor;
    };
    qint64 total = 0;
    for (int i = 0; i < components; ++i) {
        const uint8_t sampling = f[kFrameHeaderBytes + i * kFrameComponentBytes + 1];
        const int h = std::max(1, sampling >> 4);
        const int v = std::max(1, sampling & 0x0F);
        total += blocks(width, h, maxH) * blocks(height, v, maxV) * kBlockBytes;
    }
    return total;
}

}  // namespace pictureio::detail
