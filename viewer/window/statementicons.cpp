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
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(0xff, 0xf0, 0xa0));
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
    if (running) {
        p.setBrush(QColor(0xc0, 0x00, 0x00));
        p.drawRect(QRectF(4, 4, 8, 8));
        return image;
    }
    p.setBrush(QColor(0x00, 0x80, 0x00));
    const QPolygonF right({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)});
    const QPolygonF left({QPointF(12, 2), QPointF(2, 8), QPointF(12, 14)});
    p.drawPolygon(forward ? right : left);
    return image;
}

} // namespace

QList<QImage> statementIcons()
{
    QList<QImage> icons;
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
