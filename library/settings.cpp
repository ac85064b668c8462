/*
 * Holds one Settings value for the process, which settings() reads and setSettings() overwrites.
 */
#include "library/settings.h"

namespace library {

namespace {

Settings &current()
{
    static Settings value;
    return value;
}

} // namespace

const Settings &settings()
{
    return current();
}

void setSettings(const Settings &settings)
{
    current() = settings;
}

} // namespace library
