#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace forms {

// Set on a container's widget whose client area lies inside a border (a picture box): the windowless
// controls in it are clipped to its contents rectangle.
inline constexpr char kClipsWindowlessProperty[] = "formsClipsWindowless";

// Keeps a windowless control's widget (label, shape, image) inside its container's client area: the old
// runtime had the container paint such a control, within its border. A picture zoomed beyond its picture box,
// or a mark frame over it, leaves the box's border drawn. A frame's contents leave out its caption, which its
// controls may cover: only containers that set the property clip.
class ClientAreaClip : public QObject
{
public:
    explicit ClientAreaClip(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchContainer();
    void clip();

    QWidget *m_widget;
    QPointer<QWidget> m_container;
};

} // namespace forms
