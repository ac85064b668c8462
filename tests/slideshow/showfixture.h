#pragma once

// A window on a library of numbered pictures with the wait clock replaced: each wait notes the time and the
// position shown as it begins, so that a test reads a show as a list of steps over time.
#include "platform/forms/scriptedclock.h"
#include "tests/catalogue/fixture.h"
#include "viewer/view/picmax.h"
#include "viewer/view/slideshowflags.h"

#include <QTimer>

#include <cmath>
#include <memory>

namespace slideshow_test {

struct Waited
{
    double time;
    QString position;
    bool operator==(const Waited &other) const
    {
        return std::abs(time - other.time) < 1e-6 && position == other.position;
    }
};

inline void PrintTo(const Waited &w, std::ostream *os)
{
    *os << "(" << w.time << ", " << w.position.toStdString() << ")";
}

// Runs body inside the full-screen window's modal showing, as soon as the window is up.
inline void whenFullScreenShown(statement &main, const std::function<void(picmax &)> &body)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&main, body, poll] {
        picmax *window = main.fullScreenWindow();
        if (!window || !window->isShown()) {
            QTimer::singleShot(0, *poll);
            return;
        }
        body(*window);
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
}

inline void leaveFullScreenOnceShown(statement &main)
{
    whenFullScreenShown(main, [](picmax &window) { window.Image6_Click(); });
}

class ShowTest : public catalogue_test::WindowTest
{
public:
    // The cases of table-driven tests reach the window's dialogs and folder through the fixture.
    using WindowTest::dialogs;
    using WindowTest::programFile;

protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        clock.onSleep = [this] { waits.append({clock.seconds(), position()}); };
        viewer::StopPlayNext = viewer::kPlay;
        viewer::StopPlayPrevious = viewer::kPlay;
    }
    // A library of n pictures (or the rows given), standing on the given position.
    void openAt(const QList<catalogue_test::PictureRow> &rows, int at = 1)
    {
        openWindow(QStringLiteral("a.pmt"), rows, {catalogue_test::rootRow()});
        for (int i = 1; i < at; ++i)
            w->Command2_Click();
        ASSERT_EQ(position(), QString::number(at));
    }
    // Runs body inside the full-screen window's modal showing (once the window is up), then leaves it through
    // its exit icon unless body did.
    void inFullScreen(const std::function<void(picmax &)> &body)
    {
        whenFullScreenShown(*w, [body](picmax &window) {
            body(window);
            if (window.isShown())
                window.Image6_Click();
        });
        w->Command19_Click();
    }
    QList<QString> positions() const
    {
        QList<QString> list;
        for (const Waited &waited : waits)
            list << waited.position;
        return list;
    }

public:
    forms::ScriptedClock clock;
    QList<Waited> waits;
};

} // namespace slideshow_test
