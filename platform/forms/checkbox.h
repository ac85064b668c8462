#pragma once

#include "platform/forms/control.h"

class QCheckBox;

namespace forms {

// A check box. Value 0 unchecked, 1 checked, 2 grayed; Click is raised when the value changes, by
// the user or by code, and only then.
class CheckBox : public Control
{
public:
    explicit CheckBox(ParentRef parent);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int value() const { return m_value; }
    void setValue(int value);

private:
    QCheckBox *box() const;
    QString m_caption;
    int m_value = 0;
    int m_updating = 0;
};

} // namespace forms
