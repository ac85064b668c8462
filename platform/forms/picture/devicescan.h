#pragma once

#include <QByteArray>
#include <QIODevice>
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

// Whether the JPEG's frame is coded arithmetically (SOF9 to SOF15) rather than with Huffman codes.
bool isArithmeticJpeg(QIODevice* device);

// The bytes libjpeg holds for the JPEG's coefficients while it decodes: for a picture coded in several
// scans (progressive, or with its components in scans of their own) every block of every component at
// once, 128 bytes a block, at whatever scale it is decoded; 0 for a picture coded in one scan, which is
// decoded a row of blocks at a time. The device's position is restored.
qint64 jpegBufferedCoefficientBytes(QIODevice* device);

}  // namespace pictureio::detail
