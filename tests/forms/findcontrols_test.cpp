// Option groups and check boxes set by code, the replaceable beep, and activation and focus raised at once
// when code shows a window or moves the focus.
#include "platform/forms/checkbox.h"
#include "platform/forms/combobox.h"
#include "platform/forms/commandbutton.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/optionbutton.h"
#include "platform/forms/runtime.h"
#include "platform/forms/sound.h"
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace {

TEST(OptionButtons, OneSelectedPerContainerAndClickOnlyWhenSelectedByChange)
{
    forms::Form form;
    forms::Frame frame(form);
    forms::OptionButton a(form), b(form), c(form), inFrame(frame);
    QStringList clicks;
    a.Click = [&] { clicks << "a"; };
    b.Click = [&] { clicks << "b"; };
    c.Click = [&] { clicks << "c"; };
    inFrame.Click = [&] { clicks << "frame"; };

    a.setValue(true);
    inFrame.setValue(true); // another group
    b.setValue(true);
    b.setValue(true); // already selected: no click
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_TRUE(inFrame.value());
    static_cast<QAbstractButton *>(c.widget())->click(); // the user
    EXPECT_TRUE(c.value());
    EXPECT_FALSE(b.value());
    static_cast<QAbstractButton *>(c.widget())->click(); // a click on the selected one keeps it
    EXPECT_TRUE(c.value());
    EXPECT_EQ(clicks, (QStringList{"a", "frame", "b", "c"}));
}

TEST(CheckBoxes, ValueSetByCodeClicksOnlyOnChange)
{
    forms::Form form;
    forms::CheckBox box(form);
    QList<int> seen;
    box.Click = [&] { seen << box.value(); };
    for (int value : {1, 1, 0, 2, 0})
        box.setValue(value);
    EXPECT_EQ(seen, (QList<int>{1, 0, 2, 0}));
}

TEST(ComboBoxes, RestoringTheSelectionRaisesNothing)
{
    forms::Form form;
    forms::ComboBox list(form, forms::ComboBox::DropDownList);
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    for (const char *item : {"1", "2", "3"})
        list.addItem(QString::fromLatin1(item));
    list.pickItem(2);
    list.restoreListIndex(0);
    EXPECT_EQ(list.text(), QStringLiteral("1"));
    EXPECT_EQ(clicks, 1);
}

class CountingSound : public forms::Sound
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

TEST(Sound, BeepsGoThroughTheInstalledSound)
{
    CountingSound counting;
    forms::setSound(&counting);
    for (int i = 0; i < 3; ++i)
        forms::beep();
    forms::setSound(nullptr);
    EXPECT_EQ(counting.beeps, 3);
}

// Two windows as the library window and the modeless find window, each with a button, recording the order of
// their handlers.
struct TwoWindows
{
    TwoWindows()
    {
        main.Activate = [this] { events << "main.Activate"; };
        main.Deactivate = [this] { events << "main.Deactivate"; };
        finder.Activate = [this] { events << "find.Activate"; };
        finder.Deactivate = [this] { events << "find.Deactivate"; };
        mainButton.GotFocus = [this] { events << "main.button.GotFocus"; };
        findButton.GotFocus = [this] { events << "find.button.GotFocus"; };
    }
    forms::Form main;
    forms::Form finder;
    forms::CommandButton mainButton{main};
    forms::CommandButton findButton{finder};
    QStringList events;
};

// Two windows as the library window and the modeless find window: the order of their handlers when code
// moves between them, and nothing repeated by the window system's own events afterwards.
TEST(Activation, ShowingAndFocusRaiseTheHandlersAtOnceInOrder)
{
    TwoWindows w;
    auto &[main, finder, mainButton, findButton, events] = w;
    findButton.Click = [&w] { w.events << "find.button.Click"; };

    main.show();
    finder.show(forms::Form::Modeless);
    findButton.setFocus();
    findButton.setValue(true);
    mainButton.setFocus();   // a page move gives the main window's box the focus
    finder.show();           // and shows the find window again
    forms::drainEvents(50);  // the window system catches up
    EXPECT_EQ(events, (QStringList{"main.Activate", "main.Deactivate", "find.Activate", "find.button.GotFocus",
                                   "find.button.Click", "find.Deactivate", "main.Activate",
                                   "main.button.GotFocus", "main.Deactivate", "find.Activate",
                                   "find.button.GotFocus"}));
    EXPECT_EQ(forms::Form::activeForm(), &finder);
    EXPECT_EQ(finder.widget()->parentWidget(), nullptr);
}

// After code moved between the windows without the window system (a page move gives the main window's box the
// focus, then shows the find window, which the window system has active all along), the user's own
// activations of either window raise their handlers.
TEST(Activation, TheUsersActivationAfterCodeMovedTheFocusRaisesTheHandlers)
{
    TwoWindows w;
    auto &[main, finder, mainButton, findButton, events] = w;

    main.show();
    finder.show(forms::Form::Modeless);
    findButton.setFocus();
    forms::drainEvents(50);
    mainButton.setFocus();
    finder.show();
    forms::drainEvents(50);
    events.clear();

    main.widget()->activateWindow(); // the user clicks the main window
    forms::drainEvents(50);
    finder.widget()->activateWindow(); // and then the find window
    forms::drainEvents(50);
    EXPECT_EQ(events, (QStringList{"find.Deactivate", "main.Activate", "main.button.GotFocus", "main.Deactivate",
                                   "find.Activate", "find.button.GotFocus"}));
    EXPECT_EQ(forms::Form::activeForm(), &finder);
}

TEST(Activation, ShowingAMinimizedWindowRestoresAndActivatesIt)
{
    forms::Form main;
    forms::Form finder;
    int activations = 0;
    finder.Activate = [&] { ++activations; };
    main.show();
    finder.show(forms::Form::Modeless);
    finder.widget()->showMinimized(); // the user minimizes it from the window manager
    main.widget()->activateWindow();
    forms::drainEvents(50);
    ASSERT_EQ(finder.windowState(), forms::Form::Minimized);
    activations = 0;

    finder.show();
    EXPECT_EQ(finder.windowState(), forms::Form::Normal);
    EXPECT_FALSE(finder.widget()->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(finder.isShown());
    EXPECT_EQ(forms::Form::activeForm(), &finder);
    EXPECT_EQ(activations, 1);
}

// Left and Top are where the window stands: written by code, moved by the user, or maximized.
TEST(Placement, LeftAndTopFollowTheWindowOnScreen)
{
    forms::Form form;
    form.move(1500, 1200, 6000, 4500);
    form.show();
    forms::drainEvents(20);
    EXPECT_FLOAT_EQ(form.left(), 1500);
    EXPECT_FLOAT_EQ(form.top(), 1200);

    form.widget()->move(150, 90); // the user drags it
    forms::drainEvents(20);
    EXPECT_FLOAT_EQ(form.left(), forms::toTwips(150));
    EXPECT_FLOAT_EQ(form.top(), forms::toTwips(90));

    form.setWindowState(forms::Form::Maximized);
    forms::drainEvents(20);
    const QPoint onScreen = form.widget()->pos();
    EXPECT_NE(onScreen, QPoint(150, 90));
    EXPECT_FLOAT_EQ(form.left(), forms::toTwips(onScreen.x()));
    EXPECT_FLOAT_EQ(form.top(), forms::toTwips(onScreen.y()));
    EXPECT_FLOAT_EQ(form.width(), forms::toTwips(form.widget()->width()) + forms::Form::kFrameWidthTwips);
    form.hide();
}

} // namespace
