/*
 * Shows a modal password prompt: the constructor lays out a label, a masked entry and two buttons,
 * then wires form and button events to the handlers. OK checks the entry against the password
 * rules for the root link. A match sets m_accepted before unloading, so Form_Unload lets the close
 * through; a mismatch clears the entry, refocuses it and changes the label. Cancel, or any unload
 * without acceptance, ends the program.
 */
#include "library/checkcode.h"

#include "library/librarypassword.h"

using forms::step;

namespace {

constexpr float kClientWidth = 4680;
constexpr float kClientHeight = 1620;

} // namespace

checkcode::checkcode(const QString &rootLink, const forms::Form &centreOver)
    : m_rootLink(library::rootLinkWithSuffix(rootLink))
    , m_centreOver(centreOver)
{
    setName(QStringLiteral("checkcode"));
    setCaption(QStringLiteral("密码确认"));
    setFixedBorder(true);
    // The constants give the client area; the frame sizes are added so the client keeps that size.
    setWidth(kClientWidth + kFrameWidthTwips);
    setHeight(kClientHeight + kFrameHeightTwips);
    Label1.move(600, 240, 1815, 255);
    Label1.setCaption(QStringLiteral("请输入密码："));
    Text1.move(600, 480, 3495, 375);
    Text1.setPasswordChar(QStringLiteral("*"));
    Command1.move(1200, 1080, 975, 375);
    Command1.setCaption(QStringLiteral("确定"));
    Command2.move(2640, 1080, 975, 375);
    Command2.setCaption(QStringLiteral("退出"));

    Activate = [this] { Form_Activate(); };
    Unload = [this](int &cancel) { Form_Unload(cancel); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void checkcode::showModal()
{
    show(forms::Form::Modal);
}

void checkcode::Form_Activate()
{
    // The window width is subtracted first, so the prompt's centre meets the other window's
    // centre: a 9000-wide window gives left + (9000 − width) / 2.
    step([&] {
        move(m_centreOver.left() + (m_centreOver.width() - width()) / 2,
             m_centreOver.top() + (m_centreOver.height() - height()) / 2);
    });
    // The entry is first in the tab order: it has the focus when the prompt opens.
    step([&] { Text1.setFocus(); });
}

void checkcode::Command1_Click()
{
    if (library::isLibraryPassword(Text1.text(), m_rootLink)) {
        // Must be set before unload(), since Form_Unload ends the program whenever it is still
        // false.
        m_accepted = true;
        step([&] { unload(); });
        return;
    }
    step([&] { Text1.setText(QString()); });
    step([&] { Text1.setFocus(); });
    step([&] { Label1.setCaption(QStringLiteral("密码错误请重新输入：")); });
}

void checkcode::Command2_Click()
{
    forms::endProgram(0);
}

void checkcode::Form_Unload(int &)
{
    // Closing the prompt from its title bar counts as cancel.
    if (!m_accepted)
        forms::endProgram(0);
}
