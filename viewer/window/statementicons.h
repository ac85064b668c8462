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

// The pictures of the drawing tools' icons (statement.Image7 to Image10 and Image12) and of the four width
// icons (Image3 to Image6), which the design gives them rather than the image list.
enum class DrawingToolIcon {
    Line,      // Image7
    Rectangle, // Image8
    Ellipse,   // Image9
    Freehand,  // Image10
    Eraser,    // Image12
    Width1,    // Image3 to Image6: a stroke 1 to 4 pixels wide
    Width2,
    Width3,
    Width4,
};
QImage drawingToolIcon(DrawingToolIcon icon);

} // namespace viewer
