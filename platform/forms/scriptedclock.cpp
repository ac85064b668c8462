/*
 * Installs itself as the wait clock while it lives. Time moves only inside a sleep, and each sleep
 * runs at most one scheduled event, the earliest, before it lets the event loop process pending
 * events.
 */
#include "platform/forms/scriptedclock.h"

#include <QCoreApplication>

namespace forms {

namespace {

// A sleep ends a little after its deadline, as the steady clock's timer does.
constexpr double kTimerSlack = 0.001;

} // namespace

ScriptedClock::ScriptedClock()
{
    setWaitClock(this);
}

ScriptedClock::~ScriptedClock()
{
    setWaitClock(nullptr);
}

void ScriptedClock::at(double time, std::function<void()> event)
{
    m_events.emplace(time, std::move(event));
}

void ScriptedClock::sleepInEvents(double seconds)
{
    ++m_sleeps;
    if (onSleep)
        onSleep();
    // The slack lets an event at exactly the deadline still fire: at time 0, a sleep of 0.5
    // reaches 0.501, so an event at 0.5 runs.
    const double deadline = m_now + seconds + kTimerSlack;
    const auto first = m_events.begin();
    if (first != m_events.end() && first->first < deadline) {
        m_now = std::max(m_now, first->first);
        // The event is copied and erased before it runs, so an event that schedules events or
        // sleeps again finds itself gone from the queue.
        const std::function<void()> event = first->second;
        m_events.erase(first);
        event();
    } else {
        m_now = deadline;
    }
    QCoreApplication::processEvents();
}

} // namespace forms
