#pragma once

#include <QSize>
#include <QString>

class QIODevice;

namespace pictureio::detail {

// Structure walks over compressed pictures that Qt would decode partially when they are
// cut short (Qt fills the missing part of a JPEG with grey and stops a GIF where its data
// ends). Each returns an empty string when the picture is whole, else what is missing.
// The device's position is restored.
QString checkJpegComplete(QIODevice* device);
QString checkGifComplete(QIODevice* device);

// Whether the JPEG's frame is coded arithmetically (SOF9 to SOF15) rather than with Huffman codes.
bool isArithmeticJpeg(QIODevice* device);

// The bytes libjpeg holds for the JPEG's coefficients while it decodes: for a picture coded in several
// scans (progressive, or with its components in scans of their own) every block of every component at
// once, 128 bytes a block, at whatever scale it is decoded; 0 for a picture coded in one scan, which is
// decoded a row of blocks at a time. The device's position is restored.
qint64 jpegBufferedCoefficientBytes(QIODevice* device);

// A GIF's logical screen, on which Qt draws its frames: the size of the decoded picture.
QSize gifScreenSize(QIODevice* device);

}  // namespace pictureio::detail
