#include "platform/forms/imagebox.h"

#include "platform/forms/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

class ImageWidget : public QWidget
{
public:
    explicit ImageWidget(ImageBox *box)
        : m_box(box)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    void detach() { m_box = nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_box)
            return;
        QPainter painter(this);
        if (!m_box->m_picture.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            if (m_box->m_stretch)
                paintStretched(painter, event->rect());
            else
                painter.drawImage(0, 0, m_box->m_picture);
        }
        if (m_box->m_borderStyle == 1) {
            if (m_box->m_appearance == 1) {
                painter.setPen(palette().color(QPalette::Dark));
                painter.drawLine(0, 0, width() - 1, 0);
                painter.drawLine(0, 0, 0, height() - 1);
                painter.setPen(palette().color(QPalette::Light));
                painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
                painter.drawLine(0, height() - 1, width() - 1, height() - 1);
            } else {
                painter.setPen(palette().color(QPalette::WindowText));
                painter.drawRect(rect().adjusted(0, 0, -1, -1));
            }
        }
    }

private:
    // Only the part of the picture under the exposed rectangle is scaled: a picture zoomed far beyond the
    // viewport that clips it costs what the visible part costs, and no scaled copy of it is made.
    void paintStretched(QPainter &painter, const QRect &exposed)
    {
        const QImage &picture = m_box->m_picture;
        const QRect target = exposed & rect();
        if (target.isEmpty())
            return;
        const double sx = double(picture.width()) / width();
        const double sy = double(picture.height()) / height();
        const QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
        painter.drawImage(QRectF(target), picture, source);
    }

    ImageBox *m_box;
};

ImageBox::ImageBox(ParentRef parent)
    : Control(new ImageWidget(this), parent.widget())
{
    setWindowless();
    watch(widget(), MouseRoute::Consume, true);
}

void ImageBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A stretched picture without transparency covers every pixel of the control: its container is not
    // painted under it first (a zoomed picture fills the whole view).
    widget()->setAttribute(Qt::WA_OpaquePaintEvent, m_stretch && !picture.isNull() && !picture.hasAlphaChannel());
    if (!m_stretch && !picture.isNull()) {
        setGeometryQuietly(left(), top(), toTwips(picture.width()), toTwips(picture.height()));
        applyGeometry();
    }
    widget()->update();
}

void ImageBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    setPicture(m_picture);
}

void ImageBox::setBorderStyle(int style)
{
    m_borderStyle = style;
    widget()->update();
}

void ImageBox::setAppearance(int appearance)
{
    m_appearance = appearance;
    widget()->update();
}

} // namespace forms
