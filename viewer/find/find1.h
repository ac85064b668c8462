#pragma once

#include "platform/forms/forms.h"

class statement;

// The find-and-replace window, as far as the main window needs it now: while it is loaded it lights the
// main window's find light, and its continuous-search box and stop flag are what the find button sets.
// The searching itself is built elsewhere into this class.
class find1 : public forms::Form
{
public:
    explicit find1(statement &main);

    forms::CheckBox Check2{*this};
    // A running search stops at the end of its page when this is set.
    bool StopAfterPageFlag = false;

    void Form_Load();
    void Form_Unload(int &cancel);

private:
    statement &m_main;
};
