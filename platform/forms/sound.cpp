/*
 * Every beep goes through one Sound. By default it is a desktop sound that calls
 * QApplication::beep, and an installed replacement takes its place.
 */
#include "platform/forms/sound.h"

#include <QApplication>

namespace forms {

namespace {

class DesktopSound : public Sound
{
public:
    void beep() override { QApplication::beep(); }
};

Sound *g_replacement = nullptr;

} // namespace

Sound::~Sound() = default;

Sound &sound()
{
    static DesktopSound desktop;
    return g_replacement ? *g_replacement : desktop;
}

void setSound(Sound *replacement)
{
    g_replacement = replacement;
}

void beep()
{
    sound().beep();
}

} // namespace forms
