#pragma once

#include <QImage>
#include <QList>

namespace viewer {

// Positions in the full-screen window's image list (1-based, as the handlers name them).
enum PicmaxIcon {
    PicmaxPrevious = 1,
    PicmaxPreviousAtFirst = 2,
    PicmaxNext = 3,
    PicmaxNextAtLast = 4,
    PicmaxPlayPreviousIdle = 5,
    PicmaxPlayRunning = 6,
    PicmaxPlayNextIdle = 7,
    PicmaxPenOff = 8,
    PicmaxPenOn = 9,
    PicmaxExit = 10,
    PicmaxLoopOn = 11,
    PicmaxLoopOff = 12,
    PicmaxIconCount = 12,
};

// The images of the full-screen window's image list, drawn here: element i - 1 is image i.
QList<QImage> picmaxIcons();

} // namespace viewer
