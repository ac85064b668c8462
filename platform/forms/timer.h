#pragma once

#include "platform/forms/control.h"

#include <QTimer>

namespace forms {

// A timer: raises Tick (the Timer event) every Interval milliseconds while enabled; an interval of 0 stops it.
class Timer
{
public:
    Timer();
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The Timer event (a member cannot share the class name).
    Handler Tick;

private:
    void update();
    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace forms
