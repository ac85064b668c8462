#pragma once

#include "platform/forms/wait.h"

#include <functional>
#include <map>

namespace forms {

// A wait clock for tests. Time stands still until a wait sleeps: a sleep moves time on to its deadline, or to
// the first event scheduled before it, which it then runs as the event loop would have delivered it. Every
// sleep is counted, so that a test sees how often a wait woke up. Installs itself while it lives.
class ScriptedClock : public WaitClock
{
public:
    ScriptedClock();
    ~ScriptedClock() override;

    double seconds() override { return m_now; }
    void sleepInEvents(double seconds) override;

    // Runs event when a sleep reaches the given time (seconds from the clock's start).
    void at(double time, std::function<void()> event);
    void advance(double seconds) { m_now += seconds; }
    int sleeps() const { return m_sleeps; }
    // Called as each sleep begins, before time moves on (tests note what the windows show then).
    std::function<void()> onSleep;

private:
    double m_now = 0;
    int m_sleeps = 0;
    std::multimap<double, std::function<void()>> m_events;
};

} // namespace forms
