/*
 * Counts decoded pictures at four bytes a pixel and passes the full-detail sizes on to the picture
 * loader.
 */
#include "viewer/view/picturebudget.h"

namespace viewer {

namespace {

constexpr qint64 kBytesPerPixel = 4;

} // namespace

qint64 pictureBytes(QSize size)
{
    // Widened before multiplying, so 30000 x 30000 x 4 does not overflow an int.
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height() * kBytesPerPixel;
}

QSize fullDetailSize(QSize pictureSize)
{
    return pictureio::fullDetailSize(pictureSize);
}

QSize fullDetailView(QSize pictureSize)
{
    return pictureio::fullDetailView(pictureSize);
}

} // namespace viewer
