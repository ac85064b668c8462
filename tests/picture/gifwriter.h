#pragma once

// Qt writes no GIF. This writer keeps every LZW code 8 bits wide: 7-bit colour indexes, and a clear code
// often enough that the code table never reaches 256 entries. The image, of at most 128 colours, is the first
// frame, placed at `at` on a logical screen of `screen` pixels (the image's own size when empty); the global
// colour table's first entry, the background, is black.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

namespace gifwriter {

inline void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

inline QByteArray gif(const QImage& image, QSize screen = {}, QPoint at = {})
{
    if (screen.isEmpty())
        screen = image.size();
    QByteArray out("GIF89a");
    put16(out, screen.width());
    put16(out, screen.height());
    out.append(char(0xE6));  // global table of 128 colours, 8-bit colour resolution
    out.append(char(0));
    out.append(char(0));
    QList<QRgb> palette{qRgb(0, 0, 0)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!palette.contains(image.pixel(x, y)))
                palette.append(image.pixel(x, y));
    for (int i = 0; i < 128; ++i) {
        const QRgb c = palette.value(i);
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    out.append(',');
    for (int v : {at.x(), at.y(), image.width(), image.height()})
        put16(out, v);
    out.append(char(0));
    const char minCodeSize = 7;
    const char clear = char(128);
    const char end = char(129);
    out.append(minCodeSize);
    QByteArray codes;
    codes.reserve(qsizetype(image.width()) * image.height() * 101 / 100 + 2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const qsizetype i = qsizetype(y) * image.width() + x;
            if (i % 100 == 0)
                codes.append(clear);
            codes.append(char(palette.indexOf(image.pixel(x, y))));
        }
    codes.append(end);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0));
    out.append(';');
    return out;
}

}  // namespace gifwriter
