#pragma once

#include "platform/forms/control.h"

namespace forms {

// A shape: a rectangle, square, oval, circle or rounded figure drawn inside its bounds. Shapes take
// no mouse events: they go to the control beneath.
class Shape : public Control
{
public:
    enum Kind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };

    explicit Shape(ParentRef parent);

    int shape() const { return m_shape; }
    void setShape(int kind);
    OleColor borderColor() const { return m_borderColor; }
    void setBorderColor(OleColor color);
    // Border width in pixels.
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int pixels);
    // BorderStyle: 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot.
    void setBorderStyle(int style);
    // FillStyle: 0 solid, 1 transparent (the default).
    void setFillStyle(int style);
    OleColor fillColor() const { return m_fillColor; }
    void setFillColor(OleColor color);
    // BackStyle: 0 transparent (the default), 1 opaque in the back colour.
    void setBackStyle(int style);

private:
    friend class ShapeWidget;
    int m_shape = Rectangle;
    OleColor m_borderColor = WindowText;
    int m_borderWidth = 1;
    int m_borderStyle = 1;
    int m_fillStyle = 1;
    OleColor m_fillColor = 0;
    int m_backStyle = 0;
};

} // namespace forms
