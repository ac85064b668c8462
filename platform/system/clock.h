#pragma once

#include <QDateTime>

// Elapsed seconds on a steady clock, for timed waits, and the local date and time; replaceable so that
// tests control time.
namespace sys {

class Clock
{
public:
    virtual ~Clock();
    virtual double seconds() = 0;
    // The local date and time (what a clock shows).
    virtual QDateTime now();
};

Clock &clock();
// Installs a clock (not owned); nullptr goes back to the steady clock.
void setClock(Clock *replacement);

} // namespace sys
