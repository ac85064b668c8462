#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QSize>

// How much of its memory the view gives to decoded pictures.
namespace viewer {

// The most pixels the full detail of a picture is decoded with, the picture loader's: a photograph of
// 12000 x 8000 still zooms to its own pixels; a larger picture shows the most detail within them, its decode
// reduced by the smallest power of two that fits (a 20000 x 20000 picture 5000 x 5000).
inline constexpr qint64 kFullDetailPixels = pictureio::kFullDetailPixels;

// The most memory the decoded pictures of the view take together, with the decodes under way and what they
// hold while they run (a JPEG's coefficients): the picture shown, the neighbours decoded ahead and a picture
// being decoded to take the place of the one shown. It is what one decode for a view may take, so that with
// the window's own memory a view stays below 300 MB; a decode started for the picture shown that takes more
// on its own (within its decoder's budgets) runs with nothing else under way. The detail of a zoom, up to the
// full detail, has a budget of its own beside it (pictureio::kFullDetailBudgetBytes).
inline constexpr qint64 kHeldPictureBytes = pictureio::kViewBudgetBytes;

// A picture of size counted as it is drawn, four bytes a pixel.
qint64 pictureBytes(QSize size);

// The most detail a picture of pictureSize is shown with, and the view it is decoded for to have it (an empty
// size: the picture whole).
QSize fullDetailSize(QSize pictureSize);
QSize fullDetailView(QSize pictureSize);

} // namespace viewer
