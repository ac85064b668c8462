#pragma once

#include "platform/forms/control.h"

#include <QImage>

namespace forms {

// An image control: shows a picture, stretched to the control when Stretch is set; otherwise the
// control takes the picture's size. It keeps every mouse event it gets.
class ImageBox : public Control
{
public:
    explicit ImageBox(ParentRef parent);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    // BorderStyle 1 draws a frame: sunken with Appearance 1 (3D), a flat line with Appearance 0.
    void setBorderStyle(int style);
    int appearance() const { return m_appearance; }
    void setAppearance(int appearance);

private:
    friend class ImageWidget;
    QImage m_picture;
    bool m_stretch = false;
    int m_borderStyle = 0;
    int m_appearance = 1;
};

} // namespace forms
