#include "platform/forms/optionbutton.h"

#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace forms {

namespace {

// Every option button, to find the members of a group: those with the same container.
std::vector<OptionButton *> &allOptions()
{
    static std::vector<OptionButton *> options;
    return options;
}

} // namespace

OptionButton::OptionButton(ParentRef parent)
    : Control(new QRadioButton, parent.widget())
{
    // The group is kept here, not by Qt: Qt's auto-exclusive buttons refuse to be cleared by code.
    button()->setAutoExclusive(false);
    watch(widget(), MouseRoute::Observe, false);
    allOptions().push_back(this);
    QObject::connect(button(), &QRadioButton::toggled, button(), [this](bool checked) {
        if (m_updating)
            return;
        if (!checked) {
            // A click on the selected button leaves it selected.
            ++m_updating;
            button()->setChecked(m_value);
            --m_updating;
            return;
        }
        select(true);
    });
}

OptionButton::~OptionButton()
{
    auto &options = allOptions();
    options.erase(std::remove(options.begin(), options.end(), this), options.end());
}

QRadioButton *OptionButton::button() const
{
    return static_cast<QRadioButton *>(widget());
}

void OptionButton::setCaption(const QString &caption)
{
    m_caption = caption;
    button()->setText(caption);
}

void OptionButton::setValue(bool selected)
{
    if (selected) {
        select(true);
        return;
    }
    if (!m_value)
        return;
    m_value = false;
    ++m_updating;
    button()->setChecked(false);
    --m_updating;
}

void OptionButton::select(bool raiseClick)
{
    const bool changed = !m_value;
    for (OptionButton *other : allOptions()) {
        if (other != this && other->m_value && other->widget()->parentWidget() == widget()->parentWidget()) {
            other->m_value = false;
            ++other->m_updating;
            other->button()->setChecked(false);
            --other->m_updating;
        }
    }
    m_value = true;
    ++m_updating;
    button()->setChecked(true);
    --m_updating;
    if (changed && raiseClick)
        raise(Click);
}

} // namespace forms
