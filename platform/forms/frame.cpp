/*
 * Wraps a QGroupBox as a captioned container; the caption is kept for reading back and shown as
 * its title.
 */
#include "platform/forms/frame.h"

#include <QGroupBox>

namespace forms {

Frame::Frame(ParentRef parent)
    : Control(new QGroupBox, parent.widget())
{
    watch(widget(), MouseRoute::Consume, true);
}

void Frame::setCaption(const QString &caption)
{
    m_caption = caption;
    static_cast<QGroupBox *>(widget())->setTitle(caption);
}

} // namespace forms
