#pragma once

#include "platform/forms/control.h"

class QRadioButton;

namespace forms {

// An option button. The option buttons with the same container form one group: selecting one, by the user
// or by code, clears the others. Click is raised on the button that becomes selected, by the user or by
// code (Value = True), and only when its value really changes.
class OptionButton : public Control
{
public:
    explicit OptionButton(ParentRef parent);
    ~OptionButton() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool value() const { return m_value; }
    void setValue(bool selected);

private:
    QRadioButton *button() const;
    void select(bool raiseClick);

    QString m_caption;
    bool m_value = false;
    int m_updating = 0;
};

} // namespace forms
