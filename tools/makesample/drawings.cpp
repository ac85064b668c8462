/*
 * Draws synthetic engineering drawings into images and encodes them as JPEG, BMP, ICO or GIF
 * bytes. drawEngineeringPicture paints a frame and title, then hands a shared drawing rectangle
 * and a set of pens to one helper per DrawingKind. Each helper derives its counts and its
 * dimension labels from seed modulo small numbers, so the same seed always gives the same picture.
 * encodePicture sends GIF to a hand-written GIF89a encoder and the other formats to QImageWriter.
 * The GIF encoder emits only literal LZW codes at a fixed 9-bit width, so it needs no dictionary.
 */
#include "tools/makesample/drawings.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace samplegen {

namespace {

constexpr int kJpegQuality = 85;
constexpr int kIconSide = 64;

// GIF: 256-colour global table and LZW codes kept at 9 bits by sending a clear code before
// the code table would outgrow them (the decoder adds one entry per code after the first).
constexpr int kGifColourBits = 8;
constexpr int kGifClearCode = 1 << kGifColourBits;
constexpr int kGifEndCode = kGifClearCode + 1;
constexpr int kGifCodeBits = kGifColourBits + 1;
// 256 colours plus the clear and end codes use entries 0-257, so the first added entry is 258.
// After 250 literals the decoder has added 249 entries, up to 506, which stays below the 512 that
// would force 10-bit codes.
constexpr int kGifLiteralsPerClear = 250;
// A GIF data sub-block holds at most 255 bytes, since its length prefix is one byte.
constexpr int kGifSubBlockBytes = 255;

// GIF stores 16-bit fields least-significant byte first, so 640 becomes 0x80 0x02.
void appendLe16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// The line and thin pens are for outlines and hatching, dim is for dimension lines and their
// labels, and rebar is for reinforcement.
struct Pens
{
    QPen line{QColor(20, 40, 90), 2};
    QPen thin{QColor(20, 40, 90), 1};
    QPen dim{QColor(200, 30, 30), 1};
    QPen rebar{QColor(160, 20, 20), 3};
};

// Draws the line, a 12-pixel tick across each end, and the label in a 120×18 box centred 22 pixels
// above the midpoint. For a=(0,0) and b=(100,0), d=(100,0) gives n=(0,6), so both ticks are
// vertical.
void dimensionLine(QPainter &p, QPointF a, QPointF b, const QString &label, const Pens &pens)
{
    p.setPen(pens.dim);
    p.drawLine(a, b);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // A zero-length dimension has no direction for its ticks, so only the line itself is drawn.
    if (len <= 0)
        return;
    const QPointF n(-d.y() / len * 6, d.x() / len * 6);
    p.drawLine(a - n, a + n);
    p.drawLine(b - n, b + n);
    p.drawText(QRectF((a + b) / 2 - QPointF(60, 22), QSizeF(120, 18)), Qt::AlignCenter, label);
}

// Draws a beam across 90% of the width at the vertical centre, with triangular supports spread
// from 8% to 92% of the width. A dimension line spans each pair of neighbouring supports, and
// short hatch lines stand on top of the beam.
void drawBeam(QPainter &p, QRectF r, int seed, const Pens &pens)
{
    const double y = r.center().y();
    const double h = r.height() * 0.12;
    p.setPen(pens.line);
    p.setBrush(QColor(230, 235, 245));
    p.drawRect(QRectF(r.left() + r.width() * 0.05, y - h / 2, r.width() * 0.9, h));
    // A non-negative seed gives 2 to 4 supports. At least two are needed, since the spacing
    // divides by supports - 1.
    const int supports = 2 + seed % 3;
    for (int i = 0; i < supports; ++i) {
        const double x = r.left() + r.width() * (0.08 + 0.84 * i / (supports - 1));
        QPainterPath tri;
        tri.moveTo(x, y + h / 2);
        tri.lineTo(x - h * 0.6, y + h * 1.4);
        tri.lineTo(x + h * 0.6, y + h * 1.4);
        tri.closeSubpath();
        p.drawPath(tri);
        if (i > 0) {
            const double px = r.left() + r.width() * (0.08 + 0.84 * (i - 1) / (supports - 1));
            dimensionLine(p, QPointF(px, y + h * 2.2), QPointF(x, y + h * 2.2),
                          QStringLiteral("%1").arg(3000 + 600 * ((seed + i) % 5)), pens);
        }
    }
    p.setPen(pens.thin);
    for (double x = r.left() + r.width() * 0.1; x < r.right() - r.width() * 0.1; x += r.width() * 0.04)
        p.drawLine(QPointF(x, y - h * 1.6), QPointF(x, y - h / 2));
}

// Draws a rectangular section covering 36%×60% of the area, with a bottom row of bars of radius 5
// and a top row of radius 4. It adds an inset outline for the stirrup, then width and height
// dimensions below and to the right.
void drawSection(QPainter &p, QRectF r, int seed, const Pens &pens)
{
    const QRectF s(r.center() - QPointF(r.width() * 0.18, r.height() * 0.3), QSizeF(r.width() * 0.36, r.height() * 0.6));
    p.setPen(pens.line);
    p.setBrush(QColor(235, 235, 225));
    p.drawRect(s);
    p.setPen(pens.rebar);
    p.setBrush(QColor(160, 20, 20));
    // A non-negative seed gives 3 to 5 bars per row, spaced evenly from 15% to 85% of the section
    // width.
    const int bars = 3 + seed % 3;
    for (int i = 0; i < bars; ++i) {
        const double x = s.left() + s.width() * (0.15 + 0.7 * i / (bars - 1));
        p.drawEllipse(QPointF(x, s.bottom() - s.height() * 0.1), 5, 5);
        p.drawEllipse(QPointF(x, s.top() + s.height() * 0.1), 4, 4);
    }
    // The stirrup outline must stay unfilled, or it would hide the bars just drawn.
    p.setBrush(Qt::NoBrush);
    p.drawRect(s.adjusted(s.width() * 0.07, s.height() * 0.05, -s.width() * 0.07, -s.height() * 0.05));
    dimensionLine(p, QPointF(s.left(), s.bottom() + 30), QPointF(s.right(), s.bottom() + 30), QStringLiteral("b=%1").arg(250 + 50 * (seed % 4)), pens);
    dimensionLine(p, QPointF(s.right() + 30, s.top()), QPointF(s.right() + 30, s.bottom()), QStringLiteral("h=%1").arg(500 + 100 * (seed % 3)), pens);
}

// Draws a triangular truss, with the bottom chord and two top chords meeting at mid-span. Each
// interior panel point gets a vertical up to the top chord and a diagonal to the top of its
// neighbour nearer the apex.
void drawTruss(QPainter &p, QRectF r, int seed, const Pens &pens)
{
    const int panels = 4 + seed % 4;
    const double left = r.left() + r.width() * 0.08;
    const double width = r.width() * 0.84;
    const double bottom = r.center().y() + r.height() * 0.2;
    const double top = r.center().y() - r.height() * 0.2;
    p.setPen(pens.line);
    p.drawLine(QPointF(left, bottom), QPointF(left + width, bottom));
    p.drawLine(QPointF(left, bottom), QPointF(left + width / 2, top));
    p.drawLine(QPointF(left + width / 2, top), QPointF(left + width, bottom));
    for (int i = 1; i < panels; ++i) {
        const double x = left + width * i / panels;
        // This is the height of the top chord above x, found by linear interpolation along
        // whichever half of the triangle x lies in.
        const double t = x <= left + width / 2 ? bottom - (bottom - top) * (x - left) / (width / 2)
                                               : bottom - (bottom - top) * (left + width - x) / (width / 2);
        p.setPen(pens.thin);
        p.drawLine(QPointF(x, bottom), QPointF(x, t));
        // The diagonal leans toward the centre. With 4 panels, i=1 goes to x=2/4 (the apex), i=2
        // goes back to 1/4, and i=3 goes to 2/4.
        const double xn = left + width * (i + (i < panels / 2 ? 1 : -1)) / panels;
        const double tn = xn <= left + width / 2 ? bottom - (bottom - top) * (xn - left) / (width / 2)
                                                 : bottom - (bottom - top) * (left + width - xn) / (width / 2);
        p.drawLine(QPointF(x, bottom), QPointF(xn, tn));
    }
    dimensionLine(p, QPointF(left, bottom + 40), QPointF(left + width, bottom + 40), QStringLiteral("L=%1").arg(12000 + 3000 * (seed % 3)), pens);
}

// Draws a 12×9 background grid, three to five shaded plots in rows of three, a thick road near the
// bottom and a north arrow with an "N" in the top right.
void drawSitePlan(QPainter &p, QRectF r, int seed, const Pens &pens)
{
    p.setPen(pens.thin);
    for (double x = r.left(); x < r.right(); x += r.width() / 12)
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    for (double y = r.top(); y < r.bottom(); y += r.height() / 9)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    p.setPen(pens.line);
    const QColor fills[] = {QColor(200, 220, 200), QColor(220, 210, 190), QColor(200, 210, 230)};
    for (int i = 0; i < 3 + seed % 3; ++i) {
        p.setBrush(fills[i % 3]);
        const double x = r.left() + r.width() * (0.1 + 0.25 * (i % 3));
        // Integer division puts plots 0-2 in the first row at 15% of the height and plots 3-4 in a
        // second row at 55%.
        const double y = r.top() + r.height() * (0.15 + 0.4 * (i / 3));
        p.drawRect(QRectF(x, y, r.width() * (0.15 + 0.03 * ((seed + i) % 3)), r.height() * 0.25));
    }
    // The brush is cleared so the road and arrow lines are not drawn with a leftover plot fill.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 90, 90), 6));
    p.drawLine(QPointF(r.left(), r.bottom() - r.height() * 0.12), QPointF(r.right(), r.bottom() - r.height() * 0.12));
    p.setPen(pens.line);
    const QPointF north(r.right() - 40, r.top() + 50);
    p.drawLine(north + QPointF(0, 30), north - QPointF(0, 30));
    p.drawText(QRectF(north - QPointF(10, 50), QSizeF(20, 18)), Qt::AlignCenter, QStringLiteral("N"));
}

// Draws a longitudinal bar with downward hooks at both ends and a row of evenly spaced stirrups
// below it. The label above has the form Φdiameter@spacing.
void drawRebar(QPainter &p, QRectF r, int seed, const Pens &pens)
{
    p.setPen(pens.rebar);
    const double y0 = r.top() + r.height() * 0.3;
    const double hook = r.height() * 0.12;
    const double left = r.left() + r.width() * 0.1;
    const double right = r.right() - r.width() * 0.1;
    p.drawLine(QPointF(left, y0), QPointF(right, y0));
    p.drawLine(QPointF(left, y0), QPointF(left, y0 + hook));
    p.drawLine(QPointF(right, y0), QPointF(right, y0 + hook));
    const double y1 = r.top() + r.height() * 0.62;
    // A non-negative seed gives 6 to 10 stirrups, with the first at the left end and the last at
    // the right end.
    const int stirrups = 6 + seed % 5;
    for (int i = 0; i < stirrups; ++i) {
        const double x = left + (right - left) * i / (stirrups - 1);
        p.drawRect(QRectF(x - 8, y1 - 30, 16, 60));
    }
    // Diameters run 12-18 in steps of 2 and spacings 150-250 in steps of 50.
    dimensionLine(p, QPointF(left, y0 - 30), QPointF(right, y0 - 30), QStringLiteral("Φ%1@%2").arg(12 + 2 * (seed % 4)).arg(150 + 50 * (seed % 3)), pens);
}

} // namespace

QImage drawEngineeringPicture(DrawingKind kind, QSize size, int seed, const QString &title)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The layout uses a logical width of about 640. Wider images are scaled up to fit, so a
    // 1280-wide image uses scale 2. Narrower images are never shrunk, so their contents may be
    // clipped.
    const double scale = qMax(1.0, size.width() / 640.0);
    p.scale(scale, scale);
    // This drawing area sits inside the frame, 20 logical pixels in from the sides and the bottom,
    // and starts at y=40, below the title strip.
    const QRectF r(20, 40, size.width() / scale - 40, size.height() / scale - 60);
    Pens pens;
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(pens.thin);
    p.drawRect(QRectF(8, 8, size.width() / scale - 16, size.height() / scale - 16));
    p.drawText(QRectF(16, 12, size.width() / scale - 32, 24), Qt::AlignLeft | Qt::AlignVCenter, title);
    switch (kind) {
    case DrawingKind::BeamElevation: drawBeam(p, r, seed, pens); break;
    case DrawingKind::CrossSection: drawSection(p, r, seed, pens); break;
    case DrawingKind::Truss: drawTruss(p, r, seed, pens); break;
    case DrawingKind::SitePlan: drawSitePlan(p, r, seed, pens); break;
    case DrawingKind::RebarDetail: drawRebar(p, r, seed, pens); break;
    }
    // The painter is ended before the image is returned, so all drawing is finished before the
    // image is copied out.
    p.end();
    return image;
}

QByteArray encodeGif(const QImage &source)
{
    // The image is reduced to at most 256 palette colours without dithering, so one byte per pixel
    // can be sent directly as a literal code.
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray out("GIF89a");
    appendLe16(out, image.width());
    appendLe16(out, image.height());
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits per primary
    // The background colour index and pixel aspect ratio are both zero. The second zero means no
    // aspect ratio is given.
    out.append('\0');
    out.append('\0');
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < (1 << kGifColourBits); ++i) {
        // When the palette has fewer than 256 entries, the rest of the table is filled with black
        // so its size matches the 0xF7 flags.
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // 0x2C is the GIF image separator. The image descriptor that follows places one full-size
    // image at (0,0).
    out.append(char(0x2C));
    appendLe16(out, 0);
    appendLe16(out, 0);
    appendLe16(out, image.width());
    appendLe16(out, image.height());
    // This packed byte is zero: there is no local colour table and the image is not interlaced.
    out.append('\0');
    // The LZW minimum code size is 8, so the codes start at 9 bits, matching kGifCodeBits.
    out.append(char(kGifColourBits));

    QByteArray codes;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    // Packs 9-bit codes least-significant bit first, as GIF requires. Fewer than 8 bits are left
    // between calls, so the buffer never holds more than 16 bits.
    auto putCode = [&](int code) {
        bitBuffer |= quint32(code) << bitCount;
        bitCount += kGifCodeBits;
        while (bitCount >= 8) {
            codes.append(char(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    // The counter starts at the limit, so the very first pixel is preceded by a clear code.
    int sinceClear = kGifLiteralsPerClear;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == kGifLiteralsPerClear) {
                putCode(kGifClearCode);
                sinceClear = 0;
            }
            putCode(line[x]);
            ++sinceClear;
        }
    }
    putCode(kGifEndCode);
    // Flushes the last partial byte. Its unused high bits are zero because the buffer was shifted
    // down.
    if (bitCount > 0)
        codes.append(char(bitBuffer & 0xFF));
    // Splits the code stream into sub-blocks, each preceded by its length. For example, 600 bytes
    // become blocks of 255, 255 and 90.
    for (int at = 0; at < codes.size(); at += kGifSubBlockBytes) {
        const int n = int(qMin<qsizetype>(kGifSubBlockBytes, codes.size() - at));
        out.append(char(n));
        out.append(codes.constData() + at, n);
    }
    // The zero-length block ends the image data, and 0x3B is the GIF trailer.
    out.append('\0');
    out.append(char(0x3B));
    return out;
}

QByteArray encodePicture(const QImage &image, PictureFormat format)
{
    if (format == PictureFormat::Gif)
        return encodeGif(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The GIF case has already returned, so this chain only has to tell JPEG, BMP and ICO apart.
    QImageWriter writer(&buffer, format == PictureFormat::Jpeg ? "jpeg" : format == PictureFormat::Bmp ? "bmp" : "ico");
    if (format == PictureFormat::Jpeg)
        writer.setQuality(kJpegQuality);
    // Icons are scaled to fit within 64×64 with their aspect ratio kept, and converted to ARGB32
    // for the ICO writer.
    const QImage toWrite = format == PictureFormat::Ico
        ? image.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32)
        : image;
    // A failed write yields an empty array, so callers can detect it with isEmpty().
    if (!writer.write(toWrite))
        return {};
    return bytes;
}

QString extensionOf(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg: return QStringLiteral("jpg");
    case PictureFormat::Bmp: return QStringLiteral("bmp");
    case PictureFormat::Gif: return QStringLiteral("gif");
    case PictureFormat::Ico: return QStringLiteral("ico");
    }
    // This is reached only for a value outside the four enumerators and gives an empty extension.
    return {};
}

} // namespace samplegen
