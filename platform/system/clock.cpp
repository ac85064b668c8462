/*
 * Supplies the shared clock: a steady clock by default, or one installed through setClock, which
 * is not owned and so must outlive its use; now() reads the local time.
 */
#include "platform/system/clock.h"

#include <chrono>

namespace sys {

namespace {

class SteadyClock : public Clock
{
public:
    double seconds() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

Clock *g_clock = nullptr;

} // namespace

Clock::~Clock() = default;

QDateTime Clock::now()
{
    return QDateTime::currentDateTime();
}

Clock &clock()
{
    static SteadyClock steady;
    return g_clock ? *g_clock : steady;
}

void setClock(Clock *replacement)
{
    g_clock = replacement;
}

} // namespace sys
