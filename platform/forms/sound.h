#pragma once

// The system beep, through one replaceable object so that tests count the beeps.
namespace forms {

class Sound
{
public:
    virtual ~Sound();
    virtual void beep() = 0;
};

// The sound in use: the desktop's beep unless a test installed another.
Sound &sound();
// Installs a sound (not owned); nullptr goes back to the desktop's.
void setSound(Sound *replacement);
// Beep: one system beep.
void beep();

} // namespace forms
