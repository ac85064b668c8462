#include "platform/forms/picturebox.h"

#include "platform/forms/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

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
}

void PictureBox::applyGeometry()
{
    Control::applyGeometry();
    // A box that has drawings keeps them when it is resized; one without is composed when painted.
    if (!m_canvas.isNull())
        ensureCanvas();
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
    widget()->update();
}

void PictureBox::cls()
{
    m_canvas = QImage();
    widget()->update();
}

void PictureBox::beginPaint(QPainter &painter, OleColor color, bool fill) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(toQColor(color));
    pen.setWidth(m_drawWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(fill ? QBrush(toQColor(color)) : Qt::NoBrush);
    switch (m_drawMode) {
    case XorPen:
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case InvertPen:
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    default:
        break;
    }
}

namespace {
double px(float twips)
{
    return static_cast<double>(twips) / twipsPerPixel();
}
} // namespace

void PictureBox::line(float x1, float y1, float x2, float y2, OleColor color, bool box, bool filled)
{
    ensureCanvas();
    QPainter painter(&m_canvas);
    beginPaint(painter, color, filled);
    const QPoint a(qRound(px(x1)), qRound(px(y1)));
    const QPoint b(qRound(px(x2)), qRound(px(y2)));
    if (box) {
        painter.drawRect(QRect(a, b).normalized());
    } else if (a == b) {
        painter.drawPoint(a);
    } else {
        painter.drawLine(a, b);
    }
    painter.end();
    widget()->update();
}

void PictureBox::circle(float x, float y, float radius, OleColor color, float aspect)
{
    if (aspect <= 0)
        throw Error(QStringLiteral("Invalid procedure call: aspect %1").arg(aspect));
    ensureCanvas();
    QPainter painter(&m_canvas);
    beginPaint(painter, color, false);
    double rx = px(radius);
    double ry = rx * aspect;
    if (aspect > 1) {
        ry = px(radius);
        rx = ry / aspect;
    }
    painter.drawEllipse(QPoint(qRound(px(x)), qRound(px(y))), qRound(rx), qRound(ry));
    painter.end();
    widget()->update();
}

void PictureBox::pset(float x, float y, OleColor color)
{
    ensureCanvas();
    QPainter painter(&m_canvas);
    beginPaint(painter, color, false);
    painter.drawPoint(QPoint(qRound(px(x)), qRound(px(y))));
    painter.end();
    widget()->update();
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
