#pragma once

#include <QSize>
#include <QString>

class QIODevice;

namespace pictureio::detail {

// The image of an icon or cursor file that is shown: the first its directory lists, the one Qt's reader
// reads.
struct IconImage {
    bool isValid = false;
    QString error;
    bool isPng = false;  // a whole PNG file, decoded as one; otherwise a bitmap without file header
    qint64 offset = 0;   // from the file's first byte
    qint64 bytes = 0;    // what the entry claims, up to the end of the file
    // The size the image is decoded at: a PNG's own; for a bitmap the entry's sides, where a side of 0
    // (256 or more) is taken from the bitmap header, as Qt's reader takes it.
    QSize size;
};

// Reads the directory and the first image's header of the icon or cursor file of totalBytes bytes on
// device, from its current position; the position is kept.
IconImage inspectIcon(QIODevice* device, qint64 totalBytes);

}  // namespace pictureio::detail
