// The find button: opens the find window, or pauses the search of the one that is open.
#include "viewer/window/statement.h"

#include "viewer/find/find1.h"

namespace {

constexpr int kPauseDrainPasses = 1000;

} // namespace

void statement::Command18_Click()
{
    using forms::step;
    if (!isLibraryOpen()) {
        forms::msgBox(QStringLiteral("未打开任何数据库文件,不能进行操作!"), forms::vbOKOnly, QStringLiteral("操作失败"));
        return;
    }
    step([&] { Image13_DblClick(); });
    step([&] { Image14_DblClick(); });
    // The find window selects what it finds in the notes; the selection must stay visible while it has the focus.
    step([&] { RichTextBox1.setHideSelection(false); });
    if (isFindActive() && m_find && m_find->isLoaded()) {
        // A running search stops at the end of its page (the underlined caption shows it).
        step([&] { Command18.setFontUnderline(true); });
        for (int i = 0; i < kPauseDrainPasses; ++i)
            forms::drainEvents(1);
        step([&] { showFindWindow(); });
        step([&] { m_find->Check2.setValue(0); });
        return;
    }
    step([&] { showFindWindow(); });
}

void statement::showFindWindow()
{
    if (!m_find)
        m_find = std::make_unique<find1>(*this);
    const bool opening = !m_find->isLoaded();
    m_find->show(forms::Form::Modeless);
    // A new window opens with the focus in its search text, the first control in its tab order.
    if (opening && m_find->isLoaded())
        forms::step([&] { m_find->Text1.setFocus(); });
}
