/*
 * Wraps a QCheckBox whose state maps to Value 0, 1 or 2. Click is raised once for each real
 * change, whether it comes from the user's click or from setValue.
 */
#include "platform/forms/checkbox.h"

#include <QCheckBox>

namespace forms {

CheckBox::CheckBox(ParentRef parent)
    : Control(new QCheckBox, parent.widget())
{
    watch(widget(), MouseRoute::Observe, false);
    QObject::connect(box(), &QCheckBox::stateChanged, box(), [this](int state) {
        // setValue raises Click itself, so the counter stops the stateChanged that it causes from
        // raising it a second time.
        if (m_updating)
            return;
        const int value = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
        if (value == m_value)
            return;
        m_value = value;
        raise(Click);
    });
}

QCheckBox *CheckBox::box() const
{
    return static_cast<QCheckBox *>(widget());
}

void CheckBox::setCaption(const QString &caption)
{
    m_caption = caption;
    box()->setText(caption);
}

void CheckBox::setValue(int value)
{
    if (value < 0 || value > 2)
        throw Error(QStringLiteral("Invalid property value: Value %1").arg(value));
    if (value == m_value)
        return;
    m_value = value;
    ++m_updating;
    // Grayed needs a tristate box; without it, user clicks only toggle between checked and
    // unchecked.
    box()->setTristate(value == 2);
    box()->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    --m_updating;
    raise(Click);
}

} // namespace forms
