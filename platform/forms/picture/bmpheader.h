#pragma once

#include <QByteArray>
#include <QString>

namespace pictureio::detail {

constexpr qint64 kBmpHeaderPeekBytes = 54;

struct BmpLayout {
    bool isValid = false;
    bool tooLarge = false;
    QString error;
};

// Checks a BMP's headers before Qt sees them: the dimensions against the caps, and for
// uncompressed pixels that the file really holds the rows it declares (a truncated file
// would otherwise make Qt allocate the whole picture and fill it from nothing).
BmpLayout inspectBmp(const QByteArray& header, qint64 totalBytes);

}  // namespace pictureio::detail
