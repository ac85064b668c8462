/*
 * Draws in code the images of the full-screen window's tool panel, each a transparent 17-pixel
 * square painted with QPainter. picmaxIcons() walks the positions 1 to PicmaxIconCount and hands
 * each to its drawing helper, so the list keeps the enum's order: element i - 1 is image i. The
 * helpers share blank() for the canvas and begin() for the pen and fill.
 */
#include "viewer/view/picmaxicons.h"

#include <QPainter>
#include <QPolygonF>

namespace viewer {

namespace {

// The icon controls are 255 twips square: 17 pixels.
constexpr int kIconPixels = 17;
// Fills a step arrow that can still move.
const QColor kActive(0x20, 0x60, 0xd0);
// Fills an arrow at the first or last picture, and the loop icon while loop mode is off.
const QColor kReached(0x90, 0x90, 0x90);
// Fills the idle play icons and the loop icon while loop mode is on.
const QColor kPlay(0x00, 0x90, 0x00);

QImage blank()
{
    // A premultiplied format filled transparent, so only the drawn shapes cover the panel behind
    // the icon.
    QImage image(kIconPixels, kIconPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void begin(QPainter &p, const QColor &fill)
{
    // Antialiased shapes with a thin white outline, used by the step, play and exit icons; the pen
    // and loop icons set their own pens.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(fill);
}

// A step arrow: a bar at the end it stops at and a triangle pointing there.
QImage stepArrow(bool next, bool reached)
{
    QImage image = blank();
    QPainter p(&image);
    begin(p, reached ? kReached : kActive);
    if (next) {
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(11, 8.5), QPointF(3, 14)}));
        p.drawRect(QRectF(11.5, 3, 2.5, 11));
    } else {
        p.drawPolygon(QPolygonF({QPointF(14, 3), QPointF(6, 8.5), QPointF(14, 14)}));
        p.drawRect(QRectF(3, 3, 2.5, 11));
    }
    return image;
}

// A play: two triangles pointing the way the pictures go; a running play is a red square.
QImage playIcon(int direction)
{
    QImage image = blank();
    QPainter p(&image);
    // Direction 0 is the running play: the red square returns early and never takes the play
    // colour.
    if (direction == 0) {
        begin(p, QColor(0xd0, 0x00, 0x00));
        p.drawRect(QRectF(3.5, 3.5, 10, 10));
        return image;
    }
    begin(p, kPlay);
    if (direction > 0) {
        p.drawPolygon(QPolygonF({QPointF(1.5, 3), QPointF(8.5, 8.5), QPointF(1.5, 14)}));
        p.drawPolygon(QPolygonF({QPointF(8.5, 3), QPointF(15.5, 8.5), QPointF(8.5, 14)}));
    } else {
        p.drawPolygon(QPolygonF({QPointF(15.5, 3), QPointF(8.5, 8.5), QPointF(15.5, 14)}));
        p.drawPolygon(QPolygonF({QPointF(8.5, 3), QPointF(1.5, 8.5), QPointF(8.5, 14)}));
    }
    return image;
}

// A pen nib, tilted; lit yellow behind it while the pen is on.
QImage penIcon(bool on)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe0, 0x40));
        p.drawRoundedRect(QRectF(0.5, 0.5, 16, 16), 3, 3);
    }
    p.setPen(QPen(on ? Qt::black : QColor(0xe0, 0xe0, 0xe0), 1));
    p.setBrush(on ? QColor(0xc0, 0x30, 0x30) : QColor(0x70, 0x70, 0x70));
    p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(15, 6), QPointF(6, 15), QPointF(2, 15), QPointF(2, 11)}));
    p.drawLine(QPointF(2, 11), QPointF(6, 15));
    return image;
}

QImage exitIcon()
{
    QImage image = blank();
    QPainter p(&image);
    begin(p, QColor(0xc0, 0x20, 0x20));
    p.drawEllipse(QRectF(1, 1, 15, 15));
    // The outline pen is swapped for a wider, round-capped white one, so the cross stands out on
    // the red disc.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(11.5, 5.5), QPointF(5.5, 11.5));
    return image;
}

// Two arrows chasing each other round a ring; grey and crossed through while loop mode is off.
QImage loopIcon(bool on)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = on ? kPlay : kReached;
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree: one arc runs from 30 to 180 degrees and the
    // other from 210 to 360, which leaves two gaps where the arrowheads sit.
    p.drawArc(QRectF(3, 3, 11, 11), 30 * 16, 150 * 16);
    p.drawArc(QRectF(3, 3, 11, 11), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(0.5, 8), QPointF(6.5, 8), QPointF(3.5, 12)}));
    p.drawPolygon(QPolygonF({QPointF(10.5, 9), QPointF(16.5, 9), QPointF(13.5, 5)}));
    if (!on) {
        p.setPen(QPen(QColor(0xd0, 0x00, 0x00), 1.5));
        p.drawLine(QPointF(2, 15), QPointF(15, 2));
    }
    return image;
}

} // namespace

QList<QImage> picmaxIcons()
{
    QList<QImage> icons;
    // The loop starts at 1 because the positions are 1-based. A position with no case still gets a
    // blank image, so the later images keep their indices.
    for (int i = 1; i <= PicmaxIconCount; ++i) {
        switch (i) {
        case PicmaxPrevious: icons << stepArrow(false, false); break;
        case PicmaxPreviousAtFirst: icons << stepArrow(false, true); break;
        case PicmaxNext: icons << stepArrow(true, false); break;
        case PicmaxNextAtLast: icons << stepArrow(true, true); break;
        case PicmaxPlayPreviousIdle: icons << playIcon(-1); break;
        case PicmaxPlayRunning: icons << playIcon(0); break;
        case PicmaxPlayNextIdle: icons << playIcon(1); break;
        case PicmaxPenOff: icons << penIcon(false); break;
        case PicmaxPenOn: icons << penIcon(true); break;
        case PicmaxExit: icons << exitIcon(); break;
        case PicmaxLoopOn: icons << loopIcon(true); break;
        case PicmaxLoopOff: icons << loopIcon(false); break;
        default: icons << blank(); break;
        }
    }
    return icons;
}

} // namespace viewer
