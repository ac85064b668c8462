/*
 * Paints a transparent 32-by-32 image: a white page with four text lines at y 8, 12, 16 and 20,
 * then a magnifier over it.
 */
#include "viewer/find/findwindowicon.h"

#include <QPainter>

QImage findWindowIcon()
{
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // The page with its lines of text.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 2.5, 19, 25));
    p.setPen(QPen(QColor(120, 120, 160), 1.5));
    for (int y = 8; y <= 22; y += 4)
        p.drawLine(QPointF(7, y), QPointF(19, y));
    // The glass and its handle.
    p.setPen(QPen(QColor(40, 60, 120), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the glass, so the glass's filled circle covers its inner end.
    p.drawLine(QPointF(22, 22), QPointF(29, 29));
    p.setPen(QPen(QColor(40, 60, 120), 2.5));
    p.setBrush(QColor(170, 210, 250, 170));
    p.drawEllipse(QPointF(17, 16), 7, 7);
    return icon;
}
