/*
 * A shape is drawn by a widget that takes no mouse events and reads the Shape's properties at each
 * paint. Each setter only stores its value and schedules a repaint. The widget points back at its
 * Shape, and detach clears that pointer so that later paints draw nothing. A solid, unfilled
 * rectangle outline whose pen is one pixel or an even number of pixels wide is painted as four
 * filled bands. Every other case strokes an ellipse, a rounded rectangle or a rectangle, with a
 * pen chosen by the border style.
 */
#include "platform/forms/shape.h"

#include <QPainter>
#include <QWidget>

namespace forms {

class ShapeWidget : public QWidget
{
public:
    explicit ShapeWidget(Shape *shape)
        : m_shape(shape)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // Without a system background, pixels the paint leaves untouched show what lies beneath,
        // so a transparent back and fill let the parent show through.
        setAttribute(Qt::WA_NoSystemBackground, true);
    }
    void detach() { m_shape = nullptr; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_shape)
            return;
        QPainter painter(this);
        const int w = m_shape->m_borderWidth;
        if (isPlainOutline()) {
            // What the stroke below fills for a rectangle with a pen of one or an even number of pixels: a band
            // of the pen's width along each side. Filling the bands is far cheaper than stroking (the marks'
            // frames are painted at every zoom and scroll step).
            const QColor colour = toQColor(m_shape->m_borderColor);
            painter.fillRect(0, 0, width(), w, colour);
            painter.fillRect(0, height() - w, width(), w, colour);
            painter.fillRect(0, 0, w, height(), colour);
            painter.fillRect(width() - w, 0, w, height(), colour);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing, m_shape->m_shape >= Shape::Oval);
        // The border lies inside the bounds.
        QRectF box = QRect(rect().adjusted(w / 2, w / 2, -(w + 1) / 2, -(w + 1) / 2));
        if (m_shape->m_shape == Shape::Square || m_shape->m_shape == Shape::Circle
            || m_shape->m_shape == Shape::RoundedSquare) {
            // Square, circle and rounded square take the shorter side of the box, centred in it.
            const double side = qMin(box.width(), box.height());
            box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        }
        // An opaque back fills with the back colour, and a solid fill style fills with the fill
        // colour. When both hold, the next step replaces the brush with the fill colour.
        if (m_shape->m_backStyle == 1)
            painter.setBrush(toQColor(m_shape->backColor()));
        else if (m_shape->m_fillStyle == 0)
            painter.setBrush(toQColor(m_shape->m_fillColor));
        else
            painter.setBrush(Qt::NoBrush);
        if (m_shape->m_backStyle == 1 && m_shape->m_fillStyle == 0)
            painter.setBrush(toQColor(m_shape->m_fillColor));
        // The table is indexed by BorderStyle clamped to 0..6. Style 0 draws no border, and 6
        // draws solid like 1.
        static const Qt::PenStyle styles[] = {Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::SolidLine};
        QPen pen(toQColor(m_shape->m_borderColor), w);
        pen.setStyle(styles[qBound(0, m_shape->m_borderStyle, 6)]);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        switch (m_shape->m_shape) {
        case Shape::Oval:
        case Shape::Circle:
            painter.drawEllipse(box);
            break;
        case Shape::RoundedRectangle:
        case Shape::RoundedSquare:
            // The radii are relative: 10 is a tenth of half the box's width and height.
            painter.drawRoundedRect(box, 10, 10, Qt::RelativeSize);
            break;
        default:
            painter.drawRect(box);
            break;
        }
    }

private:
    // A solid rectangle outline with nothing filled, whose pen edges fall on whole pixels.
    bool isPlainOutline() const
    {
        const int w = m_shape->m_borderWidth;
        // The size test keeps opposite bands from meeting. With w 1, a box 3 pixels high qualifies
        // and one 2 pixels high does not.
        return m_shape->m_shape == Shape::Rectangle && m_shape->m_borderStyle == 1 && m_shape->m_backStyle != 1
               && m_shape->m_fillStyle != 0 && (w == 1 || w % 2 == 0) && width() > 2 * w && height() > 2 * w;
    }

    Shape *m_shape;
};

Shape::Shape(ParentRef parent)
    : Control(new ShapeWidget(this), parent.widget())
{
    setWindowless();
}

void Shape::setShape(int kind)
{
    // Only Shape and BorderWidth reject values. The other setters accept any integer, which
    // painting reads as follows: the border style is clamped to 0..6, the fill is solid only at 0,
    // and the back is opaque only at 1.
    if (kind < Rectangle || kind > RoundedSquare)
        throw Error(QStringLiteral("Invalid property value: Shape %1").arg(kind));
    m_shape = kind;
    widget()->update();
}

void Shape::setBorderColor(OleColor color)
{
    m_borderColor = color;
    widget()->update();
}

void Shape::setBorderWidth(int pixels)
{
    if (pixels < 1 || pixels > 8192)
        throw Error(QStringLiteral("Invalid property value: BorderWidth %1").arg(pixels));
    m_borderWidth = pixels;
    widget()->update();
}

void Shape::setBorderStyle(int style)
{
    m_borderStyle = style;
    widget()->update();
}

void Shape::setFillStyle(int style)
{
    m_fillStyle = style;
    widget()->update();
}

void Shape::setFillColor(OleColor color)
{
    m_fillColor = color;
    widget()->update();
}

void Shape::setBackStyle(int style)
{
    m_backStyle = style;
    widget()->update();
}

} // namespace forms
