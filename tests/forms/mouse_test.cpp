#include "platform/forms/form.h"
#include "platform/forms/imagebox.h"
#include "platform/forms/label.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

// The window system's own entry for mouse input: events go the whole way a real click goes (the
// double-click is recognised by the application from the press times, not made up by the test).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// A window with one control at (10, 10) pixels, 60 x 40, and the events it raised, in order.
class MouseSequence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forms::setTwipsPerPixel(15);
        form.move(0, 0, 4000, 3000);
        // Press times only grow, from test to test too: the application compares each press with the last.
        static int s_clock = 100000;
        s_clock += 100000;
        base = s_clock;
    }
    void TearDown() override { forms::setTwipsPerPixel(0); }

    void place(forms::Control &control)
    {
        control.move(150, 150, 900, 600);
        control.MouseDown = [&](int button, int, float, float) { events << QStringLiteral("down%1").arg(button); };
        control.MouseUp = [&](int button, int, float, float) { events << QStringLiteral("up%1").arg(button); };
        control.Click = [&] {
            events << QStringLiteral("click");
            if (onClick)
                onClick();
        };
        control.DblClick = [&] { events << QStringLiteral("dblclick"); };
        form.show();
        QCoreApplication::processEvents();
        window = form.widget()->windowHandle();
        ASSERT_NE(window, nullptr);
        at = QPointF(form.clientWidget()->mapTo(form.widget(), QPoint(30, 30)));
    }

    void press(int time, Qt::MouseButton button = Qt::LeftButton)
    {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), button, button, QEvent::MouseButtonPress,
                            Qt::NoModifier, time);
    }
    void release(int time, Qt::MouseButton button = Qt::LeftButton)
    {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::NoButton, button, QEvent::MouseButtonRelease,
                            Qt::NoModifier, time);
    }
    void click(int time, Qt::MouseButton button = Qt::LeftButton)
    {
        press(time, button);
        release(time + 5, button);
    }

    forms::Form form;
    QWindow *window = nullptr;
    QPointF at;
    QStringList events;
    std::function<void()> onClick;
    int base = 0;
};

using ControlMaker = std::function<std::unique_ptr<forms::Control>(forms::Form &)>;

struct ControlKind {
    const char *name;
    ControlMaker make;
};

class ClickThenDoubleClick : public MouseSequence, public ::testing::WithParamInterface<ControlKind>
{
};

TEST_P(ClickThenDoubleClick, ADoubleClickRaisesTheClickFirstAndNoSecondPress)
{
    const auto control = GetParam().make(form);
    place(*control);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    click(base);
    click(base + interval / 4);
    EXPECT_EQ(events, (QStringList{"down1", "up1", "click", "dblclick", "up1"}));

    // Two clicks further apart than the double-click time are two clicks.
    events.clear();
    click(base + 10 * interval);
    click(base + 12 * interval);
    EXPECT_EQ(events, (QStringList{"down1", "up1", "click", "down1", "up1", "click"}));
}

TEST_P(ClickThenDoubleClick, TheDoubleClickReachesAClickHandlerThatIsStillRunning)
{
    // A click handler that runs on (a slideshow draining the queue) sees the second press of the
    // double-click as the double-click event, inside itself.
    const auto control = GetParam().make(form);
    place(*control);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    bool nested = false;
    onClick = [&] {
        if (nested)
            return;
        nested = true;
        click(base + interval / 4);
        events << QStringLiteral("click ends");
    };
    click(base);
    EXPECT_EQ(events, (QStringList{"down1", "up1", "click", "dblclick", "up1", "click ends"}));
}

INSTANTIATE_TEST_SUITE_P(
    ImageControls, ClickThenDoubleClick,
    ::testing::Values(
        ControlKind{"ImageBox", [](forms::Form &f) { return std::make_unique<forms::ImageBox>(f); }},
        ControlKind{"PictureBox", [](forms::Form &f) { return std::make_unique<forms::PictureBox>(f); }},
        ControlKind{"Label", [](forms::Form &f) { return std::make_unique<forms::Label>(f); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
