/*
 * Masks a widget to the part of it that lies inside its container's contents rectangle, but only
 * when the container sets kClipsWindowlessProperty. The filter reruns clip when the widget moves,
 * resizes or changes parent, and when the container resizes or changes its contents rectangle or a
 * dynamic property. The container is held in a QPointer, so once it is destroyed clip sees no
 * container and clears the mask.
 */
#include "platform/forms/clientareaclip.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

namespace forms {

ClientAreaClip::ClientAreaClip(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
    watchContainer();
    clip();
}

void ClientAreaClip::watchContainer()
{
    // Takes the filter off the previous parent, so a reparented widget no longer follows that
    // parent's events.
    if (m_container)
        m_container->removeEventFilter(this);
    m_container = m_widget->parentWidget();
    if (m_container)
        m_container->installEventFilter(this);
}

bool ClientAreaClip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::ParentChange:
            watchContainer();
            clip();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            clip();
            break;
        default:
            break;
        }
    } else if (watched == m_container &&
               (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange ||
                event->type() == QEvent::DynamicPropertyChange)) {
        clip();
    }
    return false;
}

void ClientAreaClip::clip()
{
    const bool clips = m_container && m_container->property(kClipsWindowlessProperty).toBool();
    const QRect own = m_widget->rect();
    // The contents rectangle is in the container's coordinates. Shifting it by the widget's
    // position puts it in the widget's own coordinates, and it is then cut to the widget's
    // rectangle.
    const QRect inside = clips ? m_container->contentsRect().translated(-m_widget->pos()) & own : own;
    if (inside == own) {
        if (!m_widget->mask().isEmpty())
            m_widget->clearMask();
        return;
    }
    // An empty mask would be no mask: a region beside the widget hides all of it.
    const QRegion shown = inside.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(inside);
    if (m_widget->mask() != shown)
        m_widget->setMask(shown);
}

} // namespace forms
