#pragma once

#include "platform/forms/forms.h"

// The library password prompt: asks for the password kept in the root node's link and lets the open go on
// only with the right one. Cancel, or closing the prompt, ends the program.
class checkcode : public forms::Form
{
public:
    // rootLink: the root link as the password rules read it (see library/librarypassword.h).
    // centreOver: the window the prompt is centred over each time it is activated.
    checkcode(const QString &rootLink, const forms::Form &centreOver);

    forms::Label Label1{*this};
    forms::TextBox Text1{*this};
    forms::CommandButton Command1{*this};
    forms::CommandButton Command2{*this};

    // Shows the prompt modally; returns after a right password (otherwise the program has ended).
    void showModal();
    bool accepted() const { return m_accepted; }

    void Form_Activate();
    void Command1_Click(); // CheckLibraryPassword
    void Command2_Click();
    void Form_Unload(int &cancel);

private:
    QString m_rootLink;
    const forms::Form &m_centreOver;
    bool m_accepted = false;
};
