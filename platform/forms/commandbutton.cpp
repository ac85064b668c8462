/*
 * Wraps a QPushButton: the user's click raises Click, and the caption, picture and underline are
 * passed on to the widget.
 */
#include "platform/forms/commandbutton.h"

#include <QPixmap>
#include <QPushButton>

namespace forms {

CommandButton::CommandButton(ParentRef parent)
    : Control(new QPushButton, parent.widget())
{
    watch(widget(), MouseRoute::Observe, false);
    QObject::connect(button(), &QPushButton::clicked, widget(), [this] { raise(Click); });
}

QPushButton *CommandButton::button() const
{
    return static_cast<QPushButton *>(widget());
}

void CommandButton::setCaption(const QString &caption)
{
    m_caption = caption;
    button()->setText(caption);
}

void CommandButton::setValue(bool pressed)
{
    // Writing false does nothing, and value() always reads false.
    if (pressed)
        raise(Click);
}

void CommandButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (picture.isNull()) {
        button()->setIcon(QIcon());
        return;
    }
    button()->setIcon(QIcon(QPixmap::fromImage(picture)));
    // The icon is shown at the picture's own size, not at the style's default icon size.
    button()->setIconSize(picture.size());
}

bool CommandButton::fontUnderline() const
{
    return widget()->font().underline();
}

void CommandButton::setFontUnderline(bool underline)
{
    // Changes a copy of the widget's font and sets it back, so the face and size stay as they
    // were.
    QFont font = widget()->font();
    font.setUnderline(underline);
    widget()->setFont(font);
}

} // namespace forms
