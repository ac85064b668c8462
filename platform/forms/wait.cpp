#include "platform/forms/wait.h"

#include "platform/system/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace forms {

namespace {

class SteadyWaitClock : public WaitClock
{
public:
    double seconds() override { return sys::clock().seconds(); }
    void sleepInEvents(double seconds) override
    {
        // A timer at the deadline wakes the loop when no event comes first. One millisecond more than the
        // time left, so that the test after it finds the time passed.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.start(int(std::min(std::ceil(seconds * 1000.0) + 1.0, 1e9)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

WaitClock *g_clock = nullptr;

} // namespace

WaitClock::~WaitClock() = default;

WaitClock &waitClock()
{
    static SteadyWaitClock steady;
    return g_clock ? *g_clock : steady;
}

void setWaitClock(WaitClock *replacement)
{
    g_clock = replacement;
}

void waitElapsed(double start, double interval)
{
    for (;;) {
        const double left = interval - (waitClock().seconds() - start);
        if (left < 0)
            return;
        waitClock().sleepInEvents(left);
    }
}

} // namespace forms
