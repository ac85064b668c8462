#pragma once

#include "platform/forms/color.h"

#include <QPointF>

namespace forms {
class PictureBox;
}

// The pen of the picture view: figures drawn straight onto a picture box's surface, with rubber bands
// in the exclusive-or pen (a band drawn twice leaves the surface as it was). Points are twips of the
// box; the box's draw width is the caller's. The main window's drawing tools and the full-screen
// window's pen both draw through here.
namespace view {

enum DrawToolCode : short {
    LineTool = 1,
    RectangleTool = 2,
    EllipseTool = 3,
    FreehandTool = 4,
    EraserTool = 5,
};

// The rubber-band ellipse for a drag from start to p is centred on start with the radius |dx| and the
// aspect dy / (dx + 0.01); the released one adds 0.01 to dy too.
double rubberBandAspect(const QPointF &start, const QPointF &p);
double releasedEllipseAspect(const QPointF &start, const QPointF &p);

// The colour a rubber band is drawn in: the complement of the pen colour.
forms::OleColor rubberBandColor(forms::OleColor pen);

// One move of a drag with the line, rectangle or ellipse tool: removes the band drawn for last and
// draws the one for now, in the exclusive-or pen. Other tools draw nothing.
void moveRubberBand(forms::PictureBox &box, int tool, const QPointF &start, const QPointF &last, const QPointF &now,
                    forms::OleColor pen);

// The figure a release of the line, rectangle or ellipse tool leaves, in the copy pen: the ellipse with
// a dot of the box's back colour at its centre. Other tools draw nothing.
void drawReleasedFigure(forms::PictureBox &box, int tool, const QPointF &start, const QPointF &end,
                        forms::OleColor pen);

} // namespace view
