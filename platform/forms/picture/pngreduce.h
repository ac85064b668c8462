#pragma once

#include "platform/forms/picture/pictureio.h"

class QIODevice;

namespace pictureio::detail {

// What a PNG's IHDR chunk says; isValid is false when the first bytes hold no IHDR.
struct PngHeader {
    bool isValid = false;
    QSize size;
    int bitDepth = 0;
    int channels = 0;  // samples a pixel: 1 (grey or palette), 2, 3 or 4
    bool interlaced = false;
};

PngHeader readPngHeader(const QByteArray& head);

// The fewest bytes a PNG of this header can take: deflate packs at most 1032 bytes into one,
// and the rows it packs are the pixels' samples with a filter byte a row.
qint64 pngMinimumBytes(const PngHeader& header);

// Decodes the PNG on device, from its current position, at 1/divisor of its size on each side (sides
// rounded up). Each pixel is the mean of the divisor x divisor square it stands for; an interlaced picture
// takes the square's first pixel, so that no more than one row of the full picture is ever held.
Result decodePngReduced(QIODevice* device, int divisor);

}  // namespace pictureio::detail
