#include "launcher/windowicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace launcher {

namespace {

// Draws the icon on a 64 × 64 grid scaled to size.
QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    QLinearGradient tile(0, 2, 0, 62);
    tile.setColorAt(0.0, QColor(0x4a, 0x8c, 0xd8));
    tile.setColorAt(1.0, QColor(0x1f, 0x4f, 0x96));
    p.setPen(QPen(QColor(0x17, 0x3c, 0x73), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2.5, 2.5, 59, 59), 11, 11);

    // The folder: its back with the tab, then the open front leaning forward.
    p.setPen(QPen(QColor(0x8a, 0x62, 0x10), 1.5));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QPainterPath back;
    back.moveTo(10, 50);
    back.lineTo(10, 20);
    back.lineTo(22, 20);
    back.lineTo(26, 25);
    back.lineTo(48, 25);
    back.lineTo(48, 50);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfc, 0xdc, 0x7c));
    QPainterPath front;
    front.moveTo(10, 50);
    front.lineTo(16, 32);
    front.lineTo(54, 32);
    front.lineTo(48, 50);
    front.closeSubpath();
    p.drawPath(front);

    // The arrow leaving the folder towards the top right corner.
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(33, 30), QPointF(50, 13));
    p.drawPolyline(QPolygonF({QPointF(39, 12), QPointF(51, 12), QPointF(51, 24)}));
    return pixmap;
}

} // namespace

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace launcher
