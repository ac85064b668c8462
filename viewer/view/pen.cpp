/*
 * Draws the line, rectangle and ellipse of the drawing tools onto a picture box. drawFigure turns
 * a tool code into one box call. moveRubberBand calls it twice in the exclusive-or pen, once for
 * the previous band and once for the new one. drawReleasedFigure calls it once in the copy pen and
 * adds a centre dot for the ellipse.
 */
#include "viewer/view/pen.h"

#include "platform/forms/picturebox.h"

#include <cmath>

namespace view {

namespace {

// This value is added to denominators so a drag straight up or down still gives an aspect. With dx
// = 0 and dy = 50, the rubber-band aspect is 50 / 0.01 = 5000.
constexpr double kAspectNudge = 0.01;
// The centre dot is a circle this small: the box draws it as one dot of its draw width.
constexpr float kDotRadius = 0.00001f;

// The rectangle is the line call with its box flag set. The ellipse is a circle centred on start,
// with radius |ex - sx| and the given aspect. For example, start (100,100) and end (160,130) give
// radius 60 and aspect 30 / 60.01, about 0.5.
void drawFigure(forms::PictureBox &box, int tool, const QPointF &start, const QPointF &end, double aspect,
                forms::OleColor color)
{
    const auto sx = static_cast<float>(start.x());
    const auto sy = static_cast<float>(start.y());
    const auto ex = static_cast<float>(end.x());
    const auto ey = static_cast<float>(end.y());
    switch (tool) {
    case LineTool:
        box.line(sx, sy, ex, ey, color);
        break;
    case RectangleTool:
        box.line(sx, sy, ex, ey, color, true);
        break;
    case EllipseTool:
        box.circle(sx, sy, std::abs(ex - sx), color, static_cast<float>(aspect));
        break;
    default:
        break;
    }
}

} // namespace

double rubberBandAspect(const QPointF &start, const QPointF &p)
{
    return (p.y() - start.y()) / (p.x() - start.x() + kAspectNudge);
}

double releasedEllipseAspect(const QPointF &start, const QPointF &p)
{
    // Adding the nudge to dy as well means a flat drag never gives aspect 0. With dy = 0 and dx =
    // 60, the aspect is 0.01 / 60.01.
    return (p.y() - start.y() + kAspectNudge) / (p.x() - start.x() + kAspectNudge);
}

forms::OleColor rubberBandColor(forms::OleColor pen)
{
    // The colour goes through QColor and back, then is complemented and masked to the low 24 bits.
    // A colour that comes back as 0 gives 0xFFFFFF, and one that comes back as 0x0000FF gives
    // 0xFFFF00.
    return ~forms::fromQColor(forms::toQColor(pen)) & 0xFFFFFFu;
}

void moveRubberBand(forms::PictureBox &box, int tool, const QPointF &start, const QPointF &last, const QPointF &now,
                    forms::OleColor pen)
{
    if (tool != LineTool && tool != RectangleTool && tool != EllipseTool)
        return;
    // The exclusive-or draw mode stays set on the box after this call returns.
    box.setDrawMode(forms::PictureBox::XorPen);
    const forms::OleColor band = rubberBandColor(pen);
    if (tool == EllipseTool) {
        drawFigure(box, tool, start, now, rubberBandAspect(start, now), band);
        drawFigure(box, tool, start, last, rubberBandAspect(start, last), band);
    } else {
        drawFigure(box, tool, start, last, 0, band);
        drawFigure(box, tool, start, now, 0, band);
    }
}

void drawReleasedFigure(forms::PictureBox &box, int tool, const QPointF &start, const QPointF &end,
                        forms::OleColor pen)
{
    if (tool != LineTool && tool != RectangleTool && tool != EllipseTool)
        return;
    // The copy pen replaces the pixels instead of inverting them, so the released figure stays
    // where the last band was.
    box.setDrawMode(forms::PictureBox::CopyPen);
    drawFigure(box, tool, start, end, releasedEllipseAspect(start, end), pen);
    if (tool != EllipseTool)
        return;
    // The centre dot is drawn in the box's own back colour. Fill style 0 is used only for the dot,
    // and style 1 is put back so later figures use it again.
    const forms::OleColor back = box.backColor();
    box.setFillColor(back);
    box.setFillStyle(0);
    box.circle(static_cast<float>(start.x()), static_cast<float>(start.y()), kDotRadius, back);
    box.setFillStyle(1);
}

} // namespace view
