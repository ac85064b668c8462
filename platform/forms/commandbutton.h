#pragma once

#include "platform/forms/control.h"

#include <QImage>

class QPushButton;

namespace forms {

// A command button. Writing Value = true raises Click at every write, also when the button is
// disabled (QAbstractButton::click() would do nothing then), as the old runtime pressed it in code.
class CommandButton : public Control
{
public:
    explicit CommandButton(ParentRef parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool value() const { return false; }
    void setValue(bool pressed);
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    // Underline of the caption's font (the find button keeps a flag in it).
    bool fontUnderline() const;
    void setFontUnderline(bool underline);

private:
    QPushButton *button() const;
    QString m_caption;
    QImage m_picture;
};

} // namespace forms
