// Timed waits that sleep in the event loop, the focus refused behind a modal window, and a borderless window
// that covers the screen and is hidden and shown again.
#include "platform/forms/commandbutton.h"
#include "platform/forms/form.h"
#include "platform/forms/scriptedclock.h"
#include "platform/forms/twips.h"
#include "platform/forms/wait.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace {

struct WaitCase
{
    const char *name;
    double interval;
    double alreadyPassed;    // seconds between the start and the wait
    double eventAt;          // an event arriving during the wait (negative: none)
    int sleeps;
};

class WaitTest : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(WaitTest, SleepsToTheDeadlineAndAgainAfterAnEarlyWakeUp)
{
    const WaitCase c = GetParam();
    forms::ScriptedClock clock;
    const double start = clock.seconds();
    clock.advance(c.alreadyPassed);
    bool eventRan = false;
    if (c.eventAt >= 0)
        clock.at(c.eventAt, [&] { eventRan = true; });
    forms::waitElapsed(start, c.interval);
    EXPECT_EQ(clock.sleeps(), c.sleeps);
    EXPECT_GT(clock.seconds() - start, c.interval);
    EXPECT_EQ(eventRan, c.eventAt >= 0 && c.eventAt < c.interval);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitTest,
                         ::testing::Values(WaitCase{"quiet", 1, 0, -1, 1}, WaitCase{"half", 0.5, 0, -1, 1},
                                           WaitCase{"zero", 0, 0, -1, 1}, WaitCase{"eventMidway", 2, 0, 0.7, 2},
                                           WaitCase{"passedAlready", 1, 1.5, -1, 0},
                                           WaitCase{"partlyPassed", 3, 2, -1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// The steady clock's wait blocks in the event loop: a short wait wakes the loop a few times, not thousands.
TEST(SteadyWaitTest, WakesTheEventLoopOnlyAFewTimes)
{
    int wakeUps = 0;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    const auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
    const double start = forms::waitClock().seconds();
    forms::waitElapsed(start, 0.03);
    QObject::disconnect(connection);
    EXPECT_GT(forms::waitClock().seconds() - start, 0.03);
    EXPECT_LE(wakeUps, 6);
}

TEST(ModalFocusTest, FocusIntoAWindowThatAModalWindowBlocksFails)
{
    forms::Form main;
    forms::CommandButton behind(main);
    forms::Form modal;
    forms::CommandButton inside(modal);
    main.show();
    behind.setFocus();
    bool refused = false, tookInside = false, mainActive = true;
    QTimer::singleShot(0, [&] {
        try {
            behind.setFocus();
        } catch (const forms::Error &) {
            refused = true;
        }
        inside.setFocus();
        tookInside = inside.hasFocus();
        mainActive = main.widget()->isActiveWindow();
        modal.hide();
    });
    modal.show(forms::Form::Modal);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(tookInside);
    EXPECT_FALSE(mainActive);
    behind.setFocus(); // the modal window has gone: allowed again
    EXPECT_TRUE(behind.hasFocus());
}

// A borderless window shown maximized covers the screen; the layer raises Load, Resize and Activate at the
// first showing, Activate alone at the next one, and hiding keeps the window.
TEST(FullScreenFormTest, CoversTheScreenAndRaisesItsEventsInOrder)
{
    forms::setTwipsPerPixel(15);
    QStringList events;
    float seenWidth = 0, seenHeight = 0;
    {
        forms::Form window;
        window.setBorderless(true);
        window.setWindowState(forms::Form::Maximized);
        window.Load = [&] { events << "Load"; };
        window.Resize = [&] {
            events << "Resize";
            seenWidth = window.width();
            seenHeight = window.height();
        };
        window.Activate = [&] {
            events << "Activate";
            QTimer::singleShot(0, [&] { window.hide(); });
        };
        window.show(forms::Form::Modal);
        window.show(forms::Form::Modal);
        EXPECT_TRUE(window.isLoaded());
        EXPECT_FALSE(window.isShown());
    }
    forms::setTwipsPerPixel(0);
    EXPECT_EQ(events, QStringList({"Load", "Resize", "Activate", "Activate"}));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(seenWidth, screen.width() * 15.0f);
    EXPECT_EQ(seenHeight, screen.height() * 15.0f);
}

} // namespace
