#pragma once

#include "platform/forms/control.h"

namespace forms {

// A frame: a captioned border that contains other controls. It keeps every mouse event it gets.
class Frame : public Control
{
public:
    explicit Frame(ParentRef parent);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

private:
    QString m_caption;
};

} // namespace forms
