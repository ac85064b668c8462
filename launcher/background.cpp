// The built-in background picture, drawn here: a sky-to-water gradient with soft hills and a sun.
#include "launcher/main.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace launcher {

// Paints a fixed 1024×700 picture from scratch on every call, using no files or state.
QImage main::builtInBackground()
{
    constexpr int kWidth = 1024;
    constexpr int kHeight = 700;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(0x2a, 0x5d, 0x9f));
    sky.setColorAt(0.55, QColor(0xa9, 0xd2, 0xf0));
    sky.setColorAt(1.0, QColor(0xe8, 0xf3, 0xfa));
    // The sky covers the whole image first, so the sun and hills paint over it.
    painter.fillRect(image.rect(), sky);

    QRadialGradient sun(QPointF(kWidth * 0.78, kHeight * 0.22), 90);
    sun.setColorAt(0.0, QColor(255, 250, 220));
    sun.setColorAt(0.45, QColor(255, 236, 170, 220));
    sun.setColorAt(1.0, QColor(255, 236, 170, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    // The ellipse radius matches the gradient radius, so the glow fades to fully transparent at
    // its edge.
    painter.drawEllipse(QPointF(kWidth * 0.78, kHeight * 0.22), 90, 90);

    // Three ranges of hills, the nearer ones darker.
    const QColor hills[] = {QColor(0x7f, 0xa8, 0x8c), QColor(0x4f, 0x86, 0x66), QColor(0x2f, 0x61, 0x48)};
    for (int range = 0; range < 3; ++range) {
        QPainterPath path;
        // Bases sit at 434, 504 and 574 pixels. Each later range starts lower and is painted over
        // the earlier ones.
        const double base = kHeight * (0.62 + 0.1 * range);
        path.moveTo(0, kHeight);
        path.lineTo(0, base);
        const int humps = 3 + range;
        for (int i = 0; i < humps; ++i) {
            const double x0 = kWidth * i / double(humps);
            const double x1 = kWidth * (i + 1) / double(humps);
            // The lift cycles through 8%, 11% and 14% of the height. Range 0 with i = 1 lifts 77
            // pixels.
            const double lift = kHeight * (0.08 + 0.03 * ((i + range) % 3));
            // Both control points share the lifted height at 30% and 70% of the segment, so each
            // hump rises and falls back to the base.
            path.cubicTo(x0 + (x1 - x0) * 0.3, base - lift, x0 + (x1 - x0) * 0.7, base - lift, x1, base);
        }
        // Closing through the bottom corners fills everything below the hill line.
        path.lineTo(kWidth, kHeight);
        path.closeSubpath();
        painter.setBrush(hills[range]);
        painter.drawPath(path);
    }
    return image;
}

} // namespace launcher
