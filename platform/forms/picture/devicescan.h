#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSize>
#include <QString>

namespace pictureio::detail {

// Restores a device's position when a scan ends.
class PositionGuard
{
public:
    explicit PositionGuard(QIODevice* device) : m_device(device), m_position(device->pos()) {}
    ~PositionGuard() { m_device->seek(m_position); }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    QIODevice* m_device;
    qint64 m_position;
};

// Reads length bytes at offset, or fewer at the end of the device; none at an offset outside it.
QByteArray readAt(QIODevice* device, qint64 offset, qint64 length);

// A walk over a JPEG's structure, which Qt would decode partially when it is cut short (it fills the
// missing part with grey): an empty string when the picture is whole, else what is missing. The device's
// position is restored.
QString checkJpegComplete(QIODevice* device);

// The size the JPEG's frame header gives, from a walk of its marker segments up to its first scan; an invalid
// size without one. The device's position is restored.
QSize jpegFrameSize(QIODevice* device);

// Whether the JPEG's frame is coded arithmetically (SOF9 to SOF15) rather than with Huffman codes.
bool isArithmeticJpeg(QIODevice* device);

// The bytes libjpeg holds for the JPEG's coefficients while it decodes: for a picture coded in several
// scans (progressive, or with its components in scans of their own) every block of every component at
// once, 128 bytes a block, at whatever scale it is decoded; 0 for a picture coded in one scan, which is
// decoded a row of blocks at a time. The device's position is restored.
qint64 jpegBufferedCoefficientBytes(QIODevice* device);

// What a walk over every marker of a JPEG finds, from its first byte to its end-of-image marker or to where its
// structure breaks off (the decoder then tells what is wrong).
struct JpegWalk {
    QSize frameSize;          // the frame header's; invalid without one
    int scans = 0;
    qint64 scanBlocks = 0;    // the blocks each scan codes, summed over the scans
    qint64 scanDataBytes = 0; // the bytes of entropy-coded data, restart markers included
    // Offsets from the JPEG's first byte of the marker codes of the segments Qt's reader keeps a copy of,
    // several times over, without ever showing them: comments, Exif (APP1) and colour profiles (APP2).
    QList<qint64> keptByReader;
};

// Walks the JPEG of totalBytes bytes on device from its current position; the position is restored.
JpegWalk walkJpeg(QIODevice* device, qint64 totalBytes);

// A JPEG read with the segments Qt's reader would keep (JpegWalk::keptByReader) turned into APP15
// segments, which libjpeg steps over without keeping: every other byte is the source's.
class JpegWithoutKeptSegments : public QIODevice
{
public:
    JpegWithoutKeptSegments(QIODevice* source, qint64 start, qint64 length, QList<qint64> markerCodes);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_source;
    qint64 m_start;
    qint64 m_length;
    QList<qint64> m_markerCodes;  // sorted
};

}  // namespace pictureio::detail
