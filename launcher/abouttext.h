#pragma once

#include "platform/forms/forms.h"

#include <array>

// The about window: names the launcher, says what it is for, welcomes the user to the suite and lists the
// suite's programs. Shown modally, without an owner, and made anew for every showing.
class abouttext : public forms::Form
{
public:
    // mainWindow: the launcher's window, whose size the window is placed by.
    explicit abouttext(const forms::Form &mainWindow);

    forms::Label Label1{*this};
    forms::Label Label3{*this};
    forms::Label Line1{*this};
    forms::Label Label2{*this};
    forms::Label Label5{*this};
    // The product list: a name line and a description for each program, one under the other.
    std::array<forms::Label *, 8> productLabels() { return {&Label4, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11, &Label12}; }
    forms::Label Label4{*this};
    forms::Label Label6{*this};
    forms::Label Label7{*this};
    forms::Label Label8{*this};
    forms::Label Label9{*this};
    forms::Label Label10{*this};
    forms::Label Label11{*this};
    forms::Label Label12{*this};

    void Form_Load();

private:
    void design();
    const forms::Form &m_main;
};
