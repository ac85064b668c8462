/*
 * Paints the window's small icons in code with QPainter rather than loading them from files. Each
 * icon starts as a transparent premultiplied-ARGB image, 16 pixels square for the list images and
 * 13 for the drawing tools. A helper then draws one shape into it, with a flag choosing between a
 * pair of states. statementIcons builds the whole list in the order of the Icon constants, and
 * drawingToolIcon returns a single tool image chosen by enum.
 */
#include "viewer/window/statementicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace viewer {

namespace {

constexpr int kIconPixels = 16;

QImage blank()
{
    QImage image(kIconPixels, kIconPixels, QImage::Format_ARGB32_Premultiplied);
    // The fill makes every pixel a helper does not paint fully transparent, since a new QImage
    // starts with uninitialised contents.
    image.fill(Qt::transparent);
    return image;
}

QImage folder(bool open)
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x60, 0x00));
    p.setBrush(open ? QColor(0xff, 0xe0, 0x70) : QColor(0xf0, 0xc8, 0x40));
    p.drawRect(1, 4, 13, 10);
    // A 5 by 2 tab sits on the body's top edge, spanning y 2 to 4.
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(0xff, 0xf0, 0xa0));
        // The open state also brightens the body and draws a lighter flap over it. The flap slants
        // from x 3–15 at its top to 1–13 at its bottom.
        p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(15, 7), QPointF(13, 14), QPointF(1, 14)}));
    }
    return image;
}

QImage eye(bool shown)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 4, 14, 8));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(6, 6, 4, 4));
    // In the hidden state a 2-pixel red stroke crosses the eye from lower left to upper right.
    if (!shown) {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(2, 14, 14, 2);
    }
    return image;
}

QImage hand(bool grabbing)
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(QColor(0xff, 0xe8, 0xc8));
    // Grabbing draws only a closed fist. The open hand adds four 2-pixel fingers at x 4, 6, 8 and
    // 10, which reach from y 2 down into the palm at y 8.
    if (grabbing) {
        p.drawRoundedRect(QRectF(3, 6, 10, 8), 2, 2);
    } else {
        p.drawRoundedRect(QRectF(4, 8, 9, 7), 2, 2);
        for (int x : {4, 6, 8, 10})
            p.drawRect(x, 2, 2, 7);
    }
    return image;
}

QImage play(bool forward, bool running)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The running state ignores direction: both directions give the same red stop square, and the
    // early return skips the triangle.
    if (running) {
        p.setBrush(QColor(0xc0, 0x00, 0x00));
        p.drawRect(QRectF(4, 4, 8, 8));
        return image;
    }
    p.setBrush(QColor(0x00, 0x80, 0x00));
    const QPolygonF right({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)});
    const QPolygonF left({QPointF(12, 2), QPointF(2, 8), QPointF(12, 14)});
    // When idle, a green triangle is drawn whose tip points right for forward and left otherwise.
    p.drawPolygon(forward ? right : left);
    return image;
}

// The drawing tools' icons fit their 13-pixel controls; the control's border takes the outer pixel.
constexpr int kToolIconPixels = 13;

QImage toolBlank()
{
    QImage image(kToolIconPixels, kToolIconPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage lineIcon()
{
    QImage image = toolBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 10.5), QPointF(10.5, 2.5));
    return image;
}

QImage rectangleIcon()
{
    QImage image = toolBlank();
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(2, 3, 8, 6);
    return image;
}

QImage ellipseIcon()
{
    QImage image = toolBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawEllipse(QRectF(1.8, 3.3, 9.4, 6.4));
    return image;
}

QImage freehandIcon()
{
    QImage image = toolBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(QPointF(2, 9));
    path.cubicTo(QPointF(4, 1), QPointF(6, 12), QPointF(8, 5));
    path.quadTo(QPointF(9.5, 2), QPointF(11, 4));
    p.drawPath(path);
    return image;
}

QImage eraserIcon()
{
    QImage image = toolBlank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // A tilted block: the rubbing end pink, the sleeve white.
    const QPolygonF rubber({QPointF(2, 8), QPointF(5, 5), QPointF(8, 8), QPointF(5, 11)});
    const QPolygonF sleeve({QPointF(5, 5), QPointF(8, 2), QPointF(11, 5), QPointF(8, 8)});
    p.setBrush(QColor(0xf0, 0x90, 0xa0));
    p.drawPolygon(rubber);
    p.setBrush(Qt::white);
    p.drawPolygon(sleeve);
    return image;
}

QImage widthIcon(int pixels)
{
    QImage image = toolBlank();
    QPainter p(&image);
    // Integer division centres the bar vertically: 1 pixel gives a top of 6, 2 and 3 give 5, and 4
    // gives 4. Horizontally it spans x 2 to 10, leaving two clear pixels on each side.
    p.fillRect(2, (kToolIconPixels - pixels) / 2, kToolIconPixels - 4, pixels, Qt::black);
    return image;
}

} // namespace

QImage drawingToolIcon(DrawingToolIcon icon)
{
    // Each enum value maps to one painter. The return after the switch covers a value outside the
    // enum and yields an empty tool image.
    switch (icon) {
    case DrawingToolIcon::Line: return lineIcon();
    case DrawingToolIcon::Rectangle: return rectangleIcon();
    case DrawingToolIcon::Ellipse: return ellipseIcon();
    case DrawingToolIcon::Freehand: return freehandIcon();
    case DrawingToolIcon::Eraser: return eraserIcon();
    case DrawingToolIcon::Width1: return widthIcon(1);
    case DrawingToolIcon::Width2: return widthIcon(2);
    case DrawingToolIcon::Width3: return widthIcon(3);
    case DrawingToolIcon::Width4: return widthIcon(4);
    }
    return toolBlank();
}

QList<QImage> statementIcons()
{
    QList<QImage> icons;
    // i counts from 1, so icon constant i lands at list position i - 1. Any index no case names
    // gets a blank image, so every later icon keeps its position.
    for (int i = 1; i <= StatementIconCount; ++i) {
        switch (i) {
        case IconNode: icons << folder(false); break;
        case IconNodeSelected: icons << folder(true); break;
        case IconPictureShown: icons << eye(true); break;
        case IconPictureHidden: icons << eye(false); break;
        case IconFrameHover: icons << hand(false); break;
        case IconFrameDrag: icons << hand(true); break;
        case IconShowForwardIdle: icons << play(true, false); break;
        case IconShowRunning: icons << play(true, true); break;
        case IconShowBackwardIdle: icons << play(false, false); break;
        default: icons << blank(); break;
        }
    }
    return icons;
}

} // namespace viewer
