#include "viewer/view/picturebudget.h"

#include "platform/forms/picture/pictureio.h"

namespace viewer {

namespace {

constexpr qint64 kBytesPerPixel = 4;

} // namespace

qint64 pictureBytes(QSize size)
{
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height() * kBytesPerPixel;
}

QSize fullDetailSize(QSize pictureSize)
{
    return pictureio::reducedSize(pictureSize, pictureio::reductionWithin(pictureSize, kFullDetailPixels));
}

QSize fullDetailView(QSize pictureSize)
{
    return pictureio::viewForReduction(pictureSize, pictureio::reductionWithin(pictureSize, kFullDetailPixels));
}

} // namespace viewer
