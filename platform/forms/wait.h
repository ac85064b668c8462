#pragma once

// Timed waits of handlers (slideshows, plays): elapsed time on a steady clock, and a sleep in the event
// loop between the tests, so that a wait of many seconds costs no processor time and the windows stay
// alive. The clock and its sleep are replaceable, so that tests control time and count wake-ups.
namespace forms {

class WaitClock
{
public:
    virtual ~WaitClock();
    // Seconds on a steady clock (fractions included).
    virtual double seconds() = 0;
    // One pass of the event loop that sleeps until an event arrives or the given seconds have passed, then
    // handles what is there. Handlers of any window may run inside.
    virtual void sleepInEvents(double seconds) = 0;
};

// The clock in use: the system's steady clock unless a test installed another.
WaitClock &waitClock();
// Installs a clock (not owned); nullptr goes back to the steady clock.
void setWaitClock(WaitClock *replacement);

// Waits until more than interval seconds have passed since start (seconds of waitClock()). It returns at
// once when they have; otherwise it sleeps in the event loop up to the deadline, tests again after every
// wake-up and sleeps on for the time that is left.
void waitElapsed(double start, double interval);

} // namespace forms
