// The main window's slideshows over time, with the wait clock replaced: their steps and waits, their ends,
// and every way they are stopped.
#include "tests/slideshow/showfixture.h"

#include "viewer/window/statementicons.h"

namespace slideshow_test {
namespace {

using catalogue_test::pictures;

struct ShowCase
{
    const char *name;
    bool forward;
    int start;
    const char *interval;
    QList<Waited> waits; // the time and position as each wait began
    double endTime;
};

class SlideshowRunTest : public ShowTest, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(SlideshowRunTest, StepsWaitsAndEnds)
{
    const ShowCase c = GetParam();
    openAt(pictures(3), c.start);
    w->Combo4.setText(QString::fromLatin1(c.interval));
    QImage iconWhileRunning;
    const auto noteWait = clock.onSleep;
    clock.onSleep = [&] {
        noteWait();
        iconWhileRunning = (c.forward ? w->Image13 : w->Image14).picture();
    };
    c.forward ? w->Image13_Click() : w->Image14_Click();
    EXPECT_EQ(waits, c.waits);
    EXPECT_NEAR(clock.seconds(), c.endTime, 1e-6);
    EXPECT_EQ(iconWhileRunning, w->ImageList1.image(viewer::IconShowRunning));
    EXPECT_EQ((c.forward ? w->Image13 : w->Image14).picture(),
              w->ImageList1.image(c.forward ? viewer::IconShowForwardIdle : viewer::IconShowBackwardIdle));
    EXPECT_EQ(c.forward ? viewer::StopPlayNext : viewer::StopPlayPrevious, viewer::kPlay);
}

INSTANTIATE_TEST_SUITE_P(
    Shows, SlideshowRunTest,
    ::testing::Values(ShowCase{"forwardToTheEnd", true, 1, "1", {{0, "2"}, {1.001, "3"}}, 2.002},
                      ShowCase{"backwardToTheStart", false, 3, "1", {{0, "2"}, {1.001, "1"}}, 2.002},
                      ShowCase{"halfASecond", true, 1, "0.5", {{0, "2"}, {0.501, "3"}}, 1.002},
                      ShowCase{"longInterval", true, 2, "30", {{0, "3"}}, 30.001},
                      ShowCase{"forwardAtTheLast", true, 3, "1", {{0, "3"}}, 1.001},
                      ShowCase{"backwardAtTheFirst", false, 1, "2", {{0, "1"}}, 2.001}),
    [](const auto &info) { return std::string(info.param.name); });

// Positions 1, 2 and 4: the step from 2 finds no position 3 and does not move, which ends the show after its
// wait instead of running the rest of 20000 steps in place.
TEST_F(ShowTest, AStepThatDoesNotMoveEndsTheShow)
{
    QList<catalogue_test::PictureRow> rows = pictures(3);
    rows[2].position = 4;
    openAt(rows);
    w->Combo4.setText(QStringLiteral("1"));
    w->Image13_Click();
    EXPECT_EQ(waits, (QList<Waited>{{0, "2"}, {1.001, "2"}}));
}

// A move by the user during a wait is no reason to end: the next step starts from where the user went.
TEST_F(ShowTest, AMoveDuringAWaitBecomesTheNextStart)
{
    openAt(pictures(5));
    w->Combo4.setText(QStringLiteral("1"));
    clock.at(0.5, [&] { w->Command1_Click(); });
    w->Image13_Click();
    EXPECT_EQ(positions(), (QList<QString>{"2", "1", "2", "3", "4", "5"}));
}

struct StopCase
{
    const char *name;
    std::function<void(ShowTest &, statement &)> during; // runs half a second into the first wait
    QList<QString> positions; // as each sleep of a wait began (an event wakes a wait, which sleeps again)
};

class SlideshowStopTest : public ShowTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(SlideshowStopTest, EndsAfterTheWaitWithoutAFurtherStep)
{
    const StopCase c = GetParam();
    openAt(pictures(5));
    ASSERT_TRUE(catalogue_test::writeLibrary(programFile(QStringLiteral("b.pmt")), pictures(2),
                                             {catalogue_test::rootRow()}));
    w->Combo4.setText(QStringLiteral("1"));
    clock.at(0.5, [&] { c.during(*this, *w); });
    w->Image13_Click();
    EXPECT_EQ(positions(), c.positions);
    EXPECT_EQ(w->Image13.picture(), w->ImageList1.image(viewer::IconShowForwardIdle));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SlideshowStopTest,
    ::testing::Values(
        StopCase{"doubleClick", [](ShowTest &, statement &s) { s.Image13_DblClick(); }, {"2", "2"}},
        // The first click of a double-click starts a second show inside the wait, which moves once; its
        // double-click ends both.
        StopCase{"doubleClickOnTheIcon",
                 [](ShowTest &t, statement &s) {
                     t.clock.at(0.7, [&s] { s.Image13_DblClick(); });
                     s.Image13_Click();
                 },
                 {"2", "3", "3"}},
        StopCase{"findButton", [](ShowTest &, statement &s) { s.Command18_Click(); }, {"2", "2"}},
        StopCase{"fullScreenButton",
                 [](ShowTest &, statement &s) {
                     leaveFullScreenOnceShown(s);
                     s.Command19_Click();
                 },
                 {"2", "2"}},
        StopCase{"anotherLibrary",
                 [](ShowTest &t, statement &s) {
                     t.dialogs.queueOpenFile(t.programFile(QStringLiteral("b.pmt")));
                     s.Command5_Click();
                 },
                 {"2", "1"}},
        // A cancelled open dialog stops nothing.
        StopCase{"cancelledOpen", [](ShowTest &, statement &s) { s.Command5_Click(); }, {"2", "2", "3", "4", "5"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Both directions in one shot: a backward show started during a forward show's wait runs to position 1, then
// the forward show goes on from there.
TEST_F(ShowTest, ABackwardShowInsideAForwardWaitRunsFirst)
{
    openAt(pictures(3));
    w->Combo4.setText(QStringLiteral("1"));
    clock.at(0.5, [&] { w->Image14_Click(); });
    w->Image13_Click();
    EXPECT_EQ(positions(), (QList<QString>{"2", "1", "2", "3"}));
}

TEST_F(ShowTest, EndingTheProgramDuringAWaitLeavesThroughEnd)
{
    openAt(pictures(5));
    w->Combo4.setText(QStringLiteral("1"));
    clock.at(0.5, [&] { w->Command7.setValue(true); });
    EXPECT_THROW(w->Image13_Click(), forms::EndRequested);
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(waits.size(), 1);
}

TEST_F(ShowTest, WithoutALibraryNothingStarts)
{
    startWindow();
    ASSERT_FALSE(w->isLibraryOpen());
    const std::function<void()> presses[] = {[&] { w->Image13_Click(); }, [&] { w->Image14_Click(); },
                                             [&] { w->Command19_Click(); }};
    viewer::StopPlayNext = viewer::kStopPlay;
    for (const auto &press : presses) {
        press();
        EXPECT_EQ(dialogs.messageBoxes().last().text, QStringLiteral("未打开任何数据库文件,不能进行操作!"));
        EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("操作失败"));
    }
    EXPECT_EQ(dialogs.messageBoxes().size(), 3);
    EXPECT_EQ(viewer::StopPlayNext, viewer::kStopPlay);
    EXPECT_EQ(viewer::StopPlayPrevious, viewer::kPlay);
    EXPECT_EQ(w->Image13.picture(), w->ImageList1.image(viewer::IconShowForwardIdle));
    EXPECT_EQ(w->fullScreenWindow(), nullptr);
    EXPECT_EQ(clock.sleeps(), 0);
}

} // namespace
} // namespace slideshow_test
