#pragma once

#include "platform/forms/picture/pictureio.h"

class QIODevice;

namespace pictureio::detail {

// A result that carries only the failure: no size, no image.
Result failure(Error error, Format format, const QString& message);

// What a decode is for, and so what it may take: kViewBudgetBytes or kFullDetailBudgetBytes.
enum class Budget { View, FullDetail };

// Decodes a raster picture through Qt's image readers after checking the size its
// header declares. device is positioned at the picture's first byte; totalBytes is its length.
// A valid fitWithin lets a JPEG, a PNG or a BMP be decoded at a reduced scale (see pictureio::decode).
Result decodeRaster(QIODevice* device, Format format, qint64 totalBytes, QSize fitWithin, Budget budget);

// Size from the header through Qt's reader, without decoding the pixels.
QSize rasterHeaderSize(QIODevice* device, Format format);

// Loads Qt's reader of format (see pictureio::loadReaders).
void loadReader(Format format);

// Refuses a picture of size pixels that breaks the caps, or whose decoded picture (size itself unless a
// reduced size is given), made in format made (32 bits a pixel when invalid), has more than kFullDetailPixels,
// takes more than budget allows, or does not fit in the memory free right now.
Result checkDecodedSize(QSize size, Format format, QSize decoded, QImage::Format made, Budget budget);
// The caps alone: sides and bytes of the picture's own size.
Result checkCaps(QSize size, Format format);

}  // namespace pictureio::detail
