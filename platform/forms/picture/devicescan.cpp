#include "platform/forms/picture/devicescan.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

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

namespace {

// The bytes of a device read forward in chunks: a walk over a long JPEG reads each byte once.
class ChunkedReader
{
public:
    ChunkedReader(QIODevice* device, qint64 end) : m_device(device), m_end(end) {}

    // The byte at offset, or -1 past the end.
    int at(qint64 offset)
    {
        if (offset < m_chunkStart || offset >= m_chunkStart + m_chunk.size()) {
            if (offset < 0 || offset >= m_end)
                return -1;
            m_chunkStart = offset;
            m_chunk = readAt(m_device, offset, std::min(kScanChunk, m_end - offset));
            if (m_chunk.isEmpty())
                return -1;
        }
        return uint8_t(m_chunk[offset - m_chunkStart]);
    }

    // The offset of the first 0xFF at or after offset, or the end.
    qint64 nextMarkerPrefix(qint64 offset)
    {
        while (at(offset) >= 0) {
            const char* begin = m_chunk.constData() + (offset - m_chunkStart);
            const char* end = m_chunk.constData() + m_chunk.size();
            if (const void* found = std::memchr(begin, jpeg::kMarkerPrefix, size_t(end - begin)))
                return m_chunkStart + (static_cast<const char*>(found) - m_chunk.constData());
            offset = m_chunkStart + m_chunk.size();
        }
        return m_end;
    }

private:
    QIODevice* m_device;
    qint64 m_end;
    qint64 m_chunkStart = 0;
    QByteArray m_chunk;
};

}  // namespace

JpegWalk walkJpeg(QIODevice* device, qint64 totalBytes)
{
    constexpr uint8_t kFrameFirst = 0xC0;
    constexpr uint8_t kFrameLast = 0xCF;
    constexpr uint8_t kHuffmanTables = 0xC4;
    constexpr uint8_t kReservedJpg = 0xC8;
    constexpr uint8_t kArithmeticConditioning = 0xCC;
    constexpr uint8_t kEndOfImage = 0xD9;
    constexpr uint8_t kComment = 0xFE;
    constexpr uint8_t kExif = 0xE1;
    constexpr uint8_t kColourProfile = 0xE2;
    constexpr int kBlockSide = 8;
    const PositionGuard guard(device);
    const qint64 start = device->pos();
    const qint64 end = start + std::min(totalBytes, device->size() - start);
    ChunkedReader in(device, end);
    JpegWalk walk;
    // The frame's components: id and blocks, each rounded up to whole MCUs as libjpeg keeps them.
    QList<QPair<int, qint64>> components;
    qint64 offset = start + 2;
    while (in.at(offset) == jpeg::kMarkerPrefix) {
        const int code = in.at(offset + 1);
        if (code < 0 || code == kEndOfImage)
            break;
        if (code == jpeg::kMarkerPrefix) {  // fill byte
            ++offset;
            continue;
        }
        if (code == jpeg::kStartOfImage || code == jpeg::kTem || (code >= jpeg::kRestartFirst && code <= jpeg::kRestartLast)) {
            offset += 2;
            continue;
        }
        const int high = in.at(offset + 2);
        const int low = in.at(offset + 3);
        if (high < 0 || low < 0 || ((high << 8) | low) < jpeg::kMinSegmentLength)
            break;
        const qint64 segmentEnd = offset + 2 + ((high << 8) | low);
        // The segment's data after its length; 0 past its end.
        const auto byteAt = [&](qint64 at) { return offset + 4 + at < segmentEnd ? std::max(0, in.at(offset + 4 + at)) : 0; };
        if (code == kComment || code == kExif || code == kColourProfile)
            walk.keptByReader.append(offset + 1 - start);
        if (code >= kFrameFirst && code <= kFrameLast && code != kHuffmanTables && code != kReservedJpg
            && code != kArithmeticConditioning && !walk.frameSize.isValid()) {
            // Precision, height, width, the component count, then for each its id, sampling factors and table.
            const qint64 height = (byteAt(1) << 8) | byteAt(2);
            const qint64 width = (byteAt(3) << 8) | byteAt(4);
            walk.frameSize = QSize(int(width), int(height));
            const int count = byteAt(5);
            int maxH = 1;
            int maxV = 1;
            for (int i = 0; i < count; ++i) {
                maxH = std::max(maxH, byteAt(6 + 3 * i + 1) >> 4);
                maxV = std::max(maxV, byteAt(6 + 3 * i + 1) & 0x0F);
            }
            const auto blocks = [](qint64 samples, int factor, int maxFactor) {
                const qint64 inBlocks = (samples * factor + qint64(maxFactor) * kBlockSide - 1) / (qint64(maxFactor) * kBlockSide);
                return (inBlocks + factor - 1) / factor * factor;
            };
            for (int i = 0; i < count; ++i) {
                const int sampling = byteAt(6 + 3 * i + 1);
                const int h = std::max(1, sampling >> 4);
                const int v = std::max(1, sampling & 0x0F);
                components.append({byteAt(6 + 3 * i), blocks(width, h, maxH) * blocks(height, v, maxV)});
            }
        }
        if (code != jpeg::kStartOfScan) {
            offset = segmentEnd;
            continue;
        }
        // The scan's components, then its entropy-coded data up to the next marker that is no restart marker;
        // inside the data a 0xFF is followed by a stuffed 0.
        ++walk.scans;
        const int count = byteAt(0);
        for (int i = 0; i < count; ++i)
            for (const auto& component : components)
                if (component.first == byteAt(1 + 2 * i))
                    walk.scanBlocks += component.second;
        offset = segmentEnd;
        const qint64 dataStart = offset;
        for (;;) {
            offset = in.nextMarkerPrefix(offset);
            const int next = in.at(offset + 1);
            if (next < 0) {
                offset = end;
                break;
            }
            if (next == 0 || (next >= jpeg::kRestartFirst && next <= jpeg::kRestartLast)) {
                offset += 2;
                continue;
            }
            break;
        }
        walk.scanDataBytes += offset - dataStart;
    }
    return walk;
}

JpegWithoutKeptSegments::JpegWithoutKeptSegments(QIODevice* source, qint64 start, qint64 length, QList<qint64> markerCodes)
    : m_source(source), m_start(start), m_length(length), m_markerCodes(std::move(markerCodes))
{
    std::sort(m_markerCodes.begin(), m_markerCodes.end());
}

qint64 JpegWithoutKeptSegments::readData(char* data, qint64 maxSize)
{
    constexpr char kApp15 = char(0xEF);
    const qint64 at = pos();
    if (at >= m_length)
        return 0;
    const QByteArray got = readAt(m_source, m_start + at, std::min(maxSize, m_length - at));
    std::memcpy(data, got.constData(), size_t(got.size()));
    for (auto code = std::lower_bound(m_markerCodes.cbegin(), m_markerCodes.cend(), at);
         code != m_markerCodes.cend() && *code < at + got.size(); ++code)
        data[*code - at] = kApp15;
    return got.size();
}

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

QSize jpegFrameSize(QIODevice* device)
{
    constexpr qsizetype kSizeBytes = 5;  // precision, height, width
    const JpegFrame frame = readJpegFrame(device);
    if (!frame.isFound || frame.header.size() < kSizeBytes)
        return {};
    const auto* f = reinterpret_cast<const uint8_t*>(frame.header.constData());
    return QSize((f[3] << 8) | f[4], (f[1] << 8) | f[2]);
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
