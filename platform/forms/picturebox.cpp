#include "platform/forms/picturebox.h"

#include "platform/forms/clientareaclip.h"
#include "platform/forms/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace forms {

namespace {

// The fixed single border, drawn on the box's outermost pixels.
constexpr int kBorderPixels = 1;

} // namespace

class PictureWidget : public QWidget
{
public:
    explicit PictureWidget(PictureBox *box)
        : m_box(box)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    void detach() { m_box = nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        if (!m_box) {
            painter.fillRect(event->rect(), palette().color(QPalette::Window));
            return;
        }
        if (m_box->m_canvas.isNull()) {
            // Nothing drawn: the back colour and the picture, straight from the picture.
            painter.fillRect(event->rect(), toQColor(m_box->backColor()));
            if (!m_box->m_picture.isNull())
                painter.drawImage(event->rect().topLeft(), m_box->m_picture, event->rect());
        } else {
            painter.drawImage(event->rect().topLeft(), m_box->m_canvas, event->rect());
        }
        if (m_box->m_borderStyle == 1) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    PictureBox *m_box;
};

PictureBox::PictureBox(ParentRef parent)
    : Control(new PictureWidget(this), parent.widget())
{
    watch(widget(), MouseRoute::Consume, true);
    setForeColor(WindowText);
    Control::setBackColor(ButtonFace);
    widget()->setProperty(kClipsWindowlessProperty, true);
    setBorderStyle(m_borderStyle);
}

void PictureBox::applyGeometry()
{
    Control::applyGeometry();
    // A box that has drawings keeps them when it is resized (with AutoRedraw); one without is composed
    // when painted.
    if (m_canvas.isNull() || m_canvas.size() == canvasSize())
        return;
    if (m_autoRedraw)
        ensureCanvas();
    else
        cls();
}

QImage PictureBox::composed(const QImage &under) const
{
    QImage canvas(canvasSize(), QImage::Format_RGB32);
    canvas.fill(toQColor(backColor()));
    QPainter painter(&canvas);
    if (!under.isNull())
        painter.drawImage(0, 0, under);
    painter.end();
    return canvas;
}

QSize PictureBox::canvasSize() const
{
    return QSize(qMax(1, widget()->width()), qMax(1, widget()->height()));
}

QImage PictureBox::image() const
{
    return m_canvas.isNull() ? composed(m_picture) : m_canvas;
}

void PictureBox::ensureCanvas()
{
    if (m_canvas.size() == canvasSize())
        return;
    m_canvas = composed(m_canvas.isNull() ? m_picture : m_canvas);
}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (m_autoSize && !picture.isNull()) {
        setGeometryQuietly(left(), top(), toTwips(picture.width()), toTwips(picture.height()));
        Control::applyGeometry();
    }
    m_canvas = QImage();
    widget()->update();
}

void PictureBox::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize && !m_picture.isNull())
        setPicture(m_picture);
}

void PictureBox::setBackColor(OleColor color)
{
    Control::setBackColor(color);
    cls();
}

void PictureBox::setDrawMode(int mode)
{
    if (mode < 1 || mode > 16)
        throw Error(QStringLiteral("Invalid property value: DrawMode %1").arg(mode));
    m_drawMode = mode;
}

void PictureBox::setDrawWidth(int pixels)
{
    if (pixels < 1 || pixels > 32767)
        throw Error(QStringLiteral("Invalid property value: DrawWidth %1").arg(pixels));
    m_drawWidth = pixels;
}

void PictureBox::setBorderStyle(int style)
{
    m_borderStyle = style;
    // The client area lies inside the border: the contents that the labels, shapes and images placed in the
    // box are clipped to.
    const int border = style == 1 ? kBorderPixels : 0;
    widget()->setContentsMargins(border, border, border, border);
    widget()->update();
}

void PictureBox::setFillStyle(int style)
{
    if (style < 0 || style > 7)
        throw Error(QStringLiteral("Invalid property value: FillStyle %1").arg(style));
    m_fillStyle = style;
}

void PictureBox::cls()
{
    m_canvas = QImage();
    widget()->update();
}

void PictureBox::setPen(QPainter &painter, OleColor color, bool fill) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(toQColor(color));
    pen.setWidth(m_drawWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(fill ? QBrush(toQColor(color)) : Qt::NoBrush);
}

void PictureBox::paintFigure(const QRect &bounds, const std::function<void(QPainter &)> &draw, OleColor color,
                             bool fill)
{
    ensureCanvas();
    if (m_drawMode != XorPen && m_drawMode != InvertPen) {
        QPainter painter(&m_canvas);
        setPen(painter, color, fill);
        draw(painter);
        painter.end();
        widget()->update();
        return;
    }
    // The exclusive-or and invert pens change each pixel of the figure exactly once, whatever way the
    // painter covers it (line ends and corners of a figure are reached twice): the figure is first drawn
    // into a mask, then applied to the pixels the mask holds. A figure drawn twice leaves the image as
    // it was, and covers the pixels the copy pen would cover.
    const int margin = m_drawWidth + 2;
    const QRect area = bounds.normalized().adjusted(-margin, -margin, margin, margin) & m_canvas.rect();
    if (area.isEmpty())
        return;
    QImage mask(area.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.translate(-area.topLeft());
    setPen(painter, rgb(255, 255, 255), fill);
    draw(painter);
    painter.end();
    const QRgb xorBits = toQColor(color).rgb() & 0xFFFFFFu;
    for (int y = 0; y < area.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(m_canvas.scanLine(area.top() + y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            if (qAlpha(in[x]) == 0)
                continue;
            out[x] = 0xFF000000u | ((m_drawMode == XorPen ? out[x] ^ xorBits : ~out[x]) & 0xFFFFFFu);
        }
    }
    widget()->update();
}

namespace {
double px(float twips)
{
    return static_cast<double>(twips) / twipsPerPixel();
}
} // namespace

void PictureBox::line(float x1, float y1, float x2, float y2, OleColor color, bool box, bool filled)
{
    const QPoint a(qRound(px(x1)), qRound(px(y1)));
    const QPoint b(qRound(px(x2)), qRound(px(y2)));
    paintFigure(QRect(a, b), [&](QPainter &painter) {
        if (a == b) {
            painter.drawPoint(a);
        } else if (box) {
            // Corner to corner: the outline passes through both points.
            painter.drawPolygon(QPolygon{a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y())});
        } else {
            painter.drawLine(a, b);
        }
    }, color, filled);
}

void PictureBox::circle(float x, float y, float radius, OleColor color, float aspect)
{
    if (radius < 0)
        throw Error(QStringLiteral("Invalid procedure call: radius %1").arg(radius));
    if (radius == 0)
        return;
    const auto semiAxes = ellipseSemiAxes(px(radius), aspect);
    const QPoint centre(qRound(px(x)), qRound(px(y)));
    const int rx = qRound(semiAxes.first);
    const int ry = qRound(semiAxes.second);
    paintFigure(QRect(centre - QPoint(rx, ry), centre + QPoint(rx, ry)), [&](QPainter &painter) {
        if (m_fillStyle == 0)
            painter.setBrush(toQColor(m_fillColor));
        if (rx == 0 && ry == 0)
            painter.drawPoint(centre);
        else
            painter.drawEllipse(centre, rx, ry);
    }, color, false);
}

std::pair<double, double> PictureBox::ellipseSemiAxes(double radius, double aspect)
{
    const double a = std::abs(aspect);
    if (a < 1)
        return {radius, radius * a};
    return {radius / a, radius};
}

void PictureBox::pset(float x, float y, OleColor color)
{
    const QPoint at(qRound(px(x)), qRound(px(y)));
    paintFigure(QRect(at, at), [&](QPainter &painter) { painter.drawPoint(at); }, color, false);
}

void PictureBox::paintPicture(const QImage &picture, float x, float y, float width, float height)
{
    ensureCanvas();
    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(px(x), px(y), px(width), px(height)), picture);
    painter.end();
    widget()->update();
}

} // namespace forms
