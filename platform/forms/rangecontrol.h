#pragma once

#include "platform/forms/control.h"

class QAbstractSlider;

namespace forms {

// What the slider and the scroll bars share: Min, Max, Value, SmallChange and LargeChange, with
// Change raised only when the value really changes (a code write, a click, a key, or the end of a
// drag) and Scroll while the thumb is dragged.
class RangeControl : public Control
{
public:
    int min() const { return m_min; }
    int max() const { return m_max; }
    void setMin(int min);
    void setMax(int max);
    int value() const { return m_value; }
    // A value outside Min..Max fails, as before.
    void setValue(int value);
    int smallChange() const { return m_smallChange; }
    void setSmallChange(int change);
    int largeChange() const { return m_largeChange; }
    void setLargeChange(int change);

    Handler Change;
    Handler Scroll;

protected:
    RangeControl(QAbstractSlider *slider, QWidget *parent);
    QAbstractSlider *slider() const;

private:
    void userMoved(int value);
    void released();
    void pageAction(int action);
    void syncWidget();

    int m_min = 0;
    int m_max = 10;
    int m_value = 0;
    int m_changeValue = 0; // the value at the last Change
    int m_smallChange = 1;
    int m_largeChange = 5;
    int m_updating = 0;
};

// The zoom slider (MSComctlLib.Slider): horizontal, 0 to 10 by default.
class Slider : public RangeControl
{
public:
    explicit Slider(ParentRef parent);
    void setTickFrequency(int frequency);
};

// A scroll bar, horizontal or vertical: 0 to 32767 by default.
class ScrollBar : public RangeControl
{
public:
    ScrollBar(ParentRef parent, Qt::Orientation orientation);
};

class HScrollBar : public ScrollBar
{
public:
    explicit HScrollBar(ParentRef parent) : ScrollBar(parent, Qt::Horizontal) {}
};

class VScrollBar : public ScrollBar
{
public:
    explicit VScrollBar(ParentRef parent) : ScrollBar(parent, Qt::Vertical) {}
};

} // namespace forms
