#include "platform/forms/imagebox.h"

#include "platform/forms/twips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

// The image's widget. The old runtime painted an image in its container's client area, inside the
// container's border: a picture larger than its picture box (zoomed) is clipped to the box's contents.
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
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ParentAboutToChange && parentWidget())
            parentWidget()->removeEventFilter(this);
        if (event->type() == QEvent::ParentChange && parentWidget()) {
            parentWidget()->installEventFilter(this);
            clipToContainer();
        }
        return QWidget::event(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
            clipToContainer();
        return false;
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        clipToContainer();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        clipToContainer();
    }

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
    void clipToContainer()
    {
        // Only a picture box has a client area inside a border; a frame's contents leave out its caption, which
        // an image may cover.
        const QWidget *container = parentWidget();
        if (!container || !container->property(kClipsImagesProperty).toBool())
            return;
        const QRect inside = container->contentsRect().translated(-pos()) & rect();
        if (inside == rect()) {
            if (!mask().isEmpty())
                clearMask();
            return;
        }
        // An empty mask would be no mask: a region beside the widget hides all of it.
        const QRegion shown = inside.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(inside);
        if (mask() != shown)
            setMask(shown);
    }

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
