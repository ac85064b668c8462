#pragma once

#include <QImage>
#include <QList>

namespace viewer {

// Positions in the main window's image list (1-based, as the handlers name them).
enum StatementIcon {
    IconNode = 1,           // catalogue node
    IconNodeSelected = 2,
    IconPictureShown = 7,   // the hide/show picture icon while the picture is visible
    IconPictureHidden = 8,
    IconFrameHover = 9,     // mouse icon over the navigator frame
    IconFrameDrag = 10,
    IconShowForwardIdle = 11,
    IconShowRunning = 12,
    IconShowBackwardIdle = 13,
    StatementIconCount = 13,
};

// The images of the main window's image list, drawn here: element i - 1 is image i.
QList<QImage> statementIcons();

} // namespace viewer
