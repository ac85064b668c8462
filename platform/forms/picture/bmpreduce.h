#pragma once

#include "platform/forms/picture/bmpheader.h"
#include "platform/forms/picture/pictureio.h"

class QIODevice;

namespace pictureio::detail {

// The format a BMP of plain rows (layout.hasPlainRows) on device, from its current position, is decoded to
// reduced: 8-bit grey when every colour of its palette is grey, as a scanned drawing's black and white are;
// 32-bit, premultiplied with alpha when its masks give alpha, otherwise. Invalid when its palette is cut
// short. The device's position is kept.
QImage::Format bmpReducedFormat(QIODevice* device, const BmpLayout& layout);

// Decodes the BMP of plain rows on device, from its current position, at 1/divisor of its size on each side
// (sides rounded up), reading its rows one at a time: each pixel is the mean of the divisor x divisor square
// it stands for. No more than a row of the full picture is held.
Result decodeBmpReduced(QIODevice* device, const BmpLayout& layout, int divisor);

}  // namespace pictureio::detail
