#pragma once

// Elapsed seconds on a steady clock, for timed waits; replaceable so that tests control time.
namespace sys {

class Clock
{
public:
    virtual ~Clock();
    virtual double seconds() = 0;
};

Clock &clock();
// Installs a clock (not owned); nullptr goes back to the steady clock.
void setClock(Clock *replacement);

} // namespace sys
