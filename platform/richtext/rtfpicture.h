#pragma once

#include "platform/richtext/rtfreader.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace richtext {

// The picture kinds of \pict and the size words that come with them.
struct PictureProperties {
    enum class Kind { Unknown, Png, Jpeg, Dib, DeviceBitmap, Wmf, Emf, Unsupported };
    Kind kind = Kind::Unknown;
    int widthRaw = 0;        // \picw: pixels for bitmaps, 0.01 mm for metafiles
    int heightRaw = 0;       // \pich
    int widthGoalTwips = 0;  // \picwgoal
    int heightGoalTwips = 0; // \pichgoal
    int scaleXPercent = 100; // \picscalex
    int scaleYPercent = 100; // \picscaley
};

// Pictures are not shown larger than this on a side.
constexpr int kMaxPictureSidePixels = 16384;
// Nor decoded larger than this on their longer side: no notes box shows more of a picture at once.
constexpr int kMaxDecodedSidePixels = 2048;
// What the pictures of one document may take together once decoded; a picture past it is left out.
constexpr qint64 kDocumentPictureBudgetBytes = qint64(128) << 20;

struct DecodedPicture {
    QImage image;
    QSizeF displaySizePixels;
    QString error;  // why no image came out
};

// What a picture's decode may take before it starts, from its header alone.
struct DecodePlan {
    qint64 bytes = 0;    // its decoded pixels
    bool alone = false;  // takes more than its pixels (a JPEG's coefficients, a metafile's converter), or is unknown
};
DecodePlan planDecode(const QByteArray &data, const PictureProperties &properties);

DecodedPicture decodePicture(const QByteArray &data, const PictureProperties &properties,
                             const MetafileRenderer &metafileRenderer);

// A device-independent bitmap as found in \dibitmap (no file header) made into a BMP file.
// Empty when the header is not one we know or its sizes do not fit the data.
QByteArray bmpFileFromDib(const QByteArray &dib);

} // namespace richtext
