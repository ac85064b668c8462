// The find window: what it opens with, what it takes from the main window, its activation, its close, and
// the find button's two paths.
#include "tests/find/findfixture.h"

namespace find_test {
namespace {

TEST_F(FindTest, OpensWithItsDesignAndTheRangeOfThePageShown)
{
    open(fourPages());
    w->Command2.setValue(true);
    f->Command3.setValue(true);
    EXPECT_FALSE(w->isFindActive());
    w->Command18_Click();

    EXPECT_TRUE(w->isFindActive());
    EXPECT_EQ(f->caption(), QStringLiteral("查找与替换"));
    EXPECT_FLOAT_EQ(f->scaleWidth(), 6135);
    EXPECT_FLOAT_EQ(f->scaleHeight(), 2505);
    EXPECT_EQ(f->widget()->parentWidget(), nullptr); // no owner: the main window can cover it
    const Qt::WindowFlags flags = f->widget()->windowFlags(); // a fixed dialog with only its close box
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(f->widget()->minimumSize(), f->widget()->maximumSize());
    EXPECT_TRUE(f->Text1.hasFocus());
    EXPECT_EQ(f->Text2.text(), QStringLiteral("1234567890"));
    EXPECT_EQ(f->Check1.value(), 0);
    EXPECT_EQ(f->Check2.value(), 1);
    EXPECT_TRUE(f->Option1.value());
    EXPECT_FALSE(f->Option2.value() || f->Option3.value());
    EXPECT_EQ(f->Combo1.listCount(), 4);
    EXPECT_EQ(f->Combo1.text(), QStringLiteral("2"));
    EXPECT_EQ(f->Combo2.list(0), QStringLiteral("2"));
    EXPECT_EQ(f->Combo2.text(), QStringLiteral("4"));
    EXPECT_TRUE(w->Command1.isEnabled() && w->Command2.isEnabled());

    // The tab order of the design over the controls that take the focus: the scope options before the
    // range lists.
    const QList<QWidget *> design = {f->Text1.widget(),   f->Text2.widget(),    f->Command1.widget(),
                                     f->Command2.widget(), f->Command3.widget(), f->Check1.widget(),
                                     f->Command4.widget(), f->Option1.widget(),  f->Option2.widget(),
                                     f->Option3.widget(),  f->Text7.widget(),    f->Combo1.widget(),
                                     f->Combo2.widget(),   f->Check2.widget()};
    QList<QWidget *> tabbed;
    QWidget *next = f->Text1.widget();
    do {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(f->widget()) && next->isEnabled())
            tabbed.append(next);
        next = next->nextInFocusChain();
    } while (next != f->Text1.widget() && tabbed.size() <= design.size());
    EXPECT_EQ(tabbed, design);
}

// Centred over where the main window stands on screen: maximized, that is the maximized window.
TEST_F(FindTest, OpensCentredOverTheMainWindowAlsoWhenItIsMaximized)
{
    open(fourPages());
    f->Command3.setValue(true);
    w->setWindowState(forms::Form::Maximized);
    w->show();
    forms::drainEvents(20);
    w->Command18_Click();
    const QRect main = w->widget()->frameGeometry();
    const QRect finder = f->widget()->frameGeometry();
    EXPECT_LE(std::abs(finder.center().x() - main.center().x()), 4) << main.center().x();
    EXPECT_LE(std::abs(finder.center().y() - main.center().y()), 20) << main.center().y();
}

TEST_F(FindTest, CloseEitherWayLeavesTheLightIdleAndTheNextOpeningStartsFromTheDesign)
{
    open(fourPages(), QStringLiteral("abc"));
    pressPrevious(); // the flag outlives the window
    f->Check1.setValue(1);
    f->Option3.setValue(true);
    f->Check2.setValue(0);
    EXPECT_TRUE(w->Command18.fontUnderline());
    for (bool closeBox : {false, true}) {
        w->RichTextBox1.setSelLength(0); // no selection to take the search text from
        if (closeBox)
            f->widget()->close();
        else
            f->Command3.setValue(true);
        EXPECT_FALSE(f->isLoaded());
        EXPECT_FALSE(w->isFindActive());
        EXPECT_FALSE(w->Command18.fontUnderline());
        w->Command18_Click();
        EXPECT_TRUE(f->Text1.text().isEmpty());
        EXPECT_EQ(f->Check1.value(), 0);
        EXPECT_TRUE(f->Option1.value());
        EXPECT_FALSE(f->Option3.value());
        EXPECT_EQ(f->Check2.value(), 1);
        EXPECT_TRUE(f->Text7.text().isEmpty());
        EXPECT_TRUE(f->PrevButtonFocused);
    }
}

TEST_F(FindTest, TheSelectionOfTheBoxUsedLastBecomesTheSearchText)
{
    open(QList<Page>{{QStringLiteral("0123456789abc"), QStringLiteral("xyz")}});
    f->Command3.setValue(true);
    w->RichTextBox1_Click(); // the notes box used last
    w->RichTextBox1.setSelStart(10);
    w->RichTextBox1.setSelLength(3);
    w->Command18_Click();
    EXPECT_EQ(f->Text1.text(), QStringLiteral("abc"));
    EXPECT_EQ(f->NotesSearchPos, 11);
    EXPECT_EQ(w->RichTextBox1.selStart(), 10);
    EXPECT_EQ(w->RichTextBox1.selLength(), 3);
    EXPECT_EQ(w->Text11.text(), QStringLiteral("f"));

    // The description box used last: its selection, and the notes selection emptied.
    f->Command3.setValue(true);
    w->Text2.setSelStart(1);
    w->Text2_Click();
    w->Text2.setSelLength(2);
    w->Command18_Click();
    EXPECT_EQ(f->Text1.text(), QStringLiteral("yz"));
    EXPECT_EQ(f->DescSearchPos, 2);
    EXPECT_EQ(f->NotesSearchPos, 0);
    EXPECT_EQ(w->Text2.selText(), QStringLiteral("yz"));
    EXPECT_EQ(w->RichTextBox1.selLength(), 0);
    EXPECT_EQ(w->Text10.text(), QStringLiteral("f"));
}

TEST_F(FindTest, TheFindButtonWhileOpenPausesWithoutLoadingAgain)
{
    open(fourPages());
    int loads = 0;
    int activations = 0;
    const forms::Handler load = f->Load;
    const forms::Handler activate = f->Activate;
    f->Load = [&] { ++loads, load(); };
    f->Activate = [&] { ++activations, activate(); };
    w->RichTextBox1.giveFocus(); // the main window becomes active
    w->RichTextBox1.setSelStart(4);
    w->RichTextBox1_Click();
    w->Command18_Click();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(f->NotesSearchPos, 5); // taken afresh from the caret register
    EXPECT_EQ(f->Check2.value(), 0);
    EXPECT_TRUE(w->Command18.fontUnderline());
    // Already page by page: the box does not change, the flag is set all the same.
    w->Command18.setFontUnderline(false);
    w->Command18_Click();
    EXPECT_TRUE(w->Command18.fontUnderline());
    // Later activation events of the window system repeat nothing.
    forms::drainEvents(20);
    EXPECT_EQ(activations, 1);
}

// After a search moved the page, the user clicks into the main window's notes and comes back: the next search
// starts at the caret the click set.
TEST_F(FindTest, TheCaretSetInTheMainWindowAfterAPageMoveIsWhereTheNextSearchStarts)
{
    open(fourPages(), QStringLiteral("abc"));
    w->show(); // both windows on screen, the find window in front
    f->show();
    forms::drainEvents(20);
    f->Option2.setValue(true);
    EXPECT_EQ(hitsUntilDone(true, 4), (QList<Spot>{{1, 'n', 0}, {1, 'n', 8}, {3, 'n', 0}, {4, 'n', 0}}));
    forms::drainEvents(20);

    w->widget()->activateWindow(); // the user clicks behind the last "abc" of the notes
    forms::drainEvents(20);
    EXPECT_EQ(forms::Form::activeForm(), w.get());
    w->RichTextBox1.setSelStart(6);
    w->RichTextBox1_Click();
    f->widget()->activateWindow(); // and back into the find window
    forms::drainEvents(20);
    EXPECT_EQ(forms::Form::activeForm(), f);
    EXPECT_EQ(f->NotesSearchPos, 7);

    pressNext();
    EXPECT_TRUE(done()) << spot(); // nothing after the caret: the range ends on the last page
}

TEST_F(FindTest, TheHintIsClearedByTheOptionsAndTheSearchText)
{
    open(fourPages(), QStringLiteral("zzz"));
    const std::function<void()> clears[] = {
        [&] { f->Check1.setValue(f->Check1.value() ? 0 : 1); },
        [&] { f->Option2.setValue(true); },
        [&] { f->Option1.setValue(true); },
        [&] { f->Text1.setText(f->Text1.text() + QStringLiteral("z")); },
        [&] { f->Combo2.pickItem(0); },
    };
    for (const auto &clear : clears) {
        f->Text7.setText(QStringLiteral(" 完成！"));
        clear();
        EXPECT_TRUE(f->Text7.text().isEmpty());
    }
}

} // namespace
} // namespace find_test
