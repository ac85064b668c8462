// The full-screen window: its fit, its steps through the main window's previous and next, its plays with loop
// mode, the screen pen, and leaving it.
#include "tests/slideshow/showfixture.h"

#include "viewer/view/picmaxicons.h"
#include "viewer/view/showrules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QtMath>

namespace slideshow_test {
namespace {

using catalogue_test::pictures;

// One full-screen fit to check: the picture's size, the rectangle it should be drawn in on the
// screen, and where the control panel should go, all in twips.
struct FitCase
{
    const char *name;
    // The picture's own size; a zero side means there is nothing to paint.
    float pictureWidth, pictureHeight;
    viewer::TwipsRect picture;
    // The panel sits 100 twips inside the picture's bottom-right corner, so these follow from the
    // picture rectangle, not from the screen.
    float panelLeft, panelTop;
};

class FullScreenFitTest : public ::testing::TestWithParam<FitCase>
{
};

// A 1920 x 1080 pixel screen in twips, the 1935 x 855 panel.
TEST_P(FullScreenFitTest, FillsOneSideCentresTheOtherAndPlacesThePanel)
{
    const FitCase c = GetParam();
    // Arguments are the screen's width and height, the picture's size, and the panel's size. For
    // the wide case (3:1), the width fills 28800, the height is 9600, and the top is (16200 -
    // 9600) / 2 = 3300. The panel goes at 28800 - 1935 - 100 = 26765 and 12900 - 855 - 100 =
    // 11945.
    const viewer::FullScreenFit fit = viewer::fitFullScreen(28800, 16200, c.pictureWidth, c.pictureHeight, 1935, 855);
    EXPECT_FLOAT_EQ(fit.picture.left, c.picture.left);
    EXPECT_FLOAT_EQ(fit.picture.top, c.picture.top);
    EXPECT_FLOAT_EQ(fit.picture.width, c.picture.width);
    EXPECT_FLOAT_EQ(fit.picture.height, c.picture.height);
    EXPECT_FLOAT_EQ(fit.panelLeft, c.panelLeft);
    EXPECT_FLOAT_EQ(fit.panelTop, c.panelTop);
    // Painting is expected only when both sides are positive; otherwise the rectangle covers the
    // whole screen.
    EXPECT_EQ(fit.paint, c.pictureWidth > 0 && c.pictureHeight > 0);
}

// Each case's name becomes the test's suffix. In the tall case (1:2), the height fills 16200, the
// width is 8100, and the left is (28800 - 8100) / 2 = 10350.
INSTANTIATE_TEST_SUITE_P(
    Fits, FullScreenFitTest,
    ::testing::Values(FitCase{"wide", 45000, 15000, {0, 3300, 28800, 9600}, 26765, 11945},
                      FitCase{"tall", 15000, 30000, {10350, 0, 8100, 16200}, 16415, 15245},
                      FitCase{"sameProportion", 2880, 1620, {0, 0, 28800, 16200}, 26765, 15245},
                      FitCase{"empty", 0, 0, {0, 0, 28800, 16200}, 26765, 15245}),
    [](const auto &info) { return std::string(info.param.name); });

using FullScreenTest = ShowTest;

TEST_F(FullScreenTest, StepsThroughTheMainWindowAndStaysInFront)
{
    openAt(pictures(3));
    // The main window's two text fields are noted here, so stepping in full screen can be shown to
    // leave them as they were.
    const QString notesCaret = w->Text10.text(), descCaret = w->Text11.text();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    inFullScreen([&](picmax &pm) {
        EXPECT_FLOAT_EQ(pm.width(), forms::toTwips(screen.width()));
        EXPECT_FLOAT_EQ(pm.height(), forms::toTwips(screen.height()));
        const viewer::FullScreenFit fit =
            viewer::fitFullScreen(pm.width(), pm.height(), w->Picture2.width(), w->Picture2.height(), 1935, 855);
        EXPECT_FLOAT_EQ(pm.Picture1.width(), fit.picture.width);
        EXPECT_FLOAT_EQ(pm.Picture1.left(), fit.picture.left);
        EXPECT_FLOAT_EQ(pm.Frame1.left(), fit.panelLeft);
        EXPECT_FLOAT_EQ(pm.Frame1.top(), fit.panelTop);
        // The counter is formatted as right-aligned position over count.
        EXPECT_EQ(pm.Text1.text(), QStringLiteral(" 1/ 3"));

        pm.Image2_Click();
        // Two nexts from 1 reach the last picture, and the next icon changes to its at-last image.
        pm.Image2_Click();
        EXPECT_EQ(position(), QStringLiteral("3"));
        EXPECT_EQ(pm.Text1.text(), QStringLiteral(" 3/ 3"));
        EXPECT_EQ(pm.Image2.picture(), pm.ImageList1.image(viewer::PicmaxNextAtLast));
        EXPECT_EQ(pm.Image1.picture(), pm.ImageList1.image(viewer::PicmaxPrevious));
        // The full-screen window stays modal and in front while the main window follows its steps.
        EXPECT_EQ(QApplication::activeModalWidget(), pm.widget());
        EXPECT_FALSE(w->widget()->isActiveWindow());
        EXPECT_EQ(w->Text10.text(), notesCaret);
        EXPECT_EQ(w->Text11.text(), descCaret);

        pm.Image1_Click();
        pm.Image1_Click();
        // The third previous, at the first picture, stays at 1 and shows the at-first icon.
        pm.Image1_Click();
        EXPECT_EQ(position(), QStringLiteral("1"));
        EXPECT_EQ(pm.Image1.picture(), pm.ImageList1.image(viewer::PicmaxPreviousAtFirst));
        // The window manager's close request leaves the window as the exit icon does.
        pm.widget()->close();
    });
    picmax *pm = w->fullScreenWindow();
    ASSERT_NE(pm, nullptr);
    // Leaving hides the window but keeps it loaded, and sets both play stops.
    EXPECT_FALSE(pm->isShown());
    EXPECT_TRUE(pm->isLoaded());
    EXPECT_EQ(pm->ExitRequested, -1);
    EXPECT_EQ(viewer::StopPlayNext, viewer::kStopPlay);
    EXPECT_EQ(viewer::StopPlayPrevious, viewer::kStopPlay);

    // The next showing is the same window, initialised again by its activation.
    w->Command2_Click();
    // Command2 moved the main window to 2 before showing again, so the counter and the reset exit
    // and stop flags come from the new activation.
    inFullScreen([&](picmax &again) {
        EXPECT_EQ(&again, pm);
        EXPECT_EQ(again.Text1.text(), QStringLiteral(" 2/ 3"));
        EXPECT_EQ(again.ExitRequested, 0);
        EXPECT_EQ(viewer::StopPlayNext, viewer::kPlay);
        EXPECT_EQ(again.Image1.picture(), again.ImageList1.image(viewer::PicmaxPrevious));
    });
}

TEST_F(FullScreenTest, AnEmptyPictureLeavesTheScreenInTheBackColour)
{
    // The second record is given no picture bytes.
    QList<catalogue_test::PictureRow> rows = pictures(2);
    rows[1].picture = QByteArray();
    openAt(rows);
    inFullScreen([&](picmax &pm) {
        pm.Image2_Click();
        EXPECT_EQ(position(), QStringLiteral("2"));
        EXPECT_FLOAT_EQ(pm.Picture1.left(), 0);
        EXPECT_FLOAT_EQ(pm.Picture1.top(), 0);
        EXPECT_FLOAT_EQ(pm.Picture1.width(), pm.width());
        EXPECT_FLOAT_EQ(pm.Picture1.height(), pm.height());
        // With no picture painted, the panel is placed from the screen's own corner, 100 twips in
        // from each edge.
        EXPECT_FLOAT_EQ(pm.Frame1.left(), pm.width() - 1935 - 100);
        EXPECT_FLOAT_EQ(pm.Frame1.top(), pm.height() - 855 - 100);
        const QImage shown = pm.Picture1.image();
        // The centre of the blank screen shows the back colour.
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0xC0, 0xC0, 0xC0));
    });
}

// A big JPEG shown fitted from a reduced decode is painted on a screen larger than that from a decode of at
// most twice the screen, never its full detail: only a zoom asks for that.
TEST_F(FullScreenTest, AScreenLargerThanTheReducedPictureShowsMoreDetailButNotTheFullDetail)
{
    const QSize size(4800, 3200);
    QList<catalogue_test::PictureRow> rows = pictures(1);
    rows[0].picture = catalogue_test::halvesJpeg(size);
    openAt(rows);
    const QImage reduced = w->shownPicture();
    ASSERT_LT(reduced.width(), size.width());
    // A null full-detail picture here means only the reduced decode exists.
    EXPECT_TRUE(w->Picture2.picture().isNull());
    inFullScreen([&](picmax &pm) {
        // Shown at once from the fitted decode; more detail comes from the background and is painted then.
        EXPECT_TRUE(w->isDecodingDetail());
        QElapsedTimer waited;
        waited.start();
        // This polls the background detail decode for up to 20 s, pumping events so its result can
        // be handed over and painted.
        while (w->isDecodingDetail() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        QCoreApplication::processEvents();
        const qreal ratio = pm.Picture1.widget()->devicePixelRatioF();
        // The screen's size in device pixels is the picture box's twips converted to pixels, times
        // the device pixel ratio, rounded up.
        const QSize screen(qCeil(forms::toPixels(pm.Picture1.width()) * ratio),
                           qCeil(forms::toPixels(pm.Picture1.height()) * ratio));
        const QImage detail = w->pictureFor(screen, statement::DetailUser::FullScreen);
        EXPECT_GT(detail.width(), reduced.width());
        EXPECT_GE(detail.width(), screen.width());
        // The detail is at least as wide as the screen but no more than twice its width.
        EXPECT_LE(detail.width(), 2 * screen.width());
        EXPECT_TRUE(w->Picture2.picture().isNull()) << "no full detail";
        const QImage shown = pm.Picture1.image();
        ASSERT_GT(shown.width(), reduced.width()) << "the screen must be larger than the reduced picture";
        EXPECT_FLOAT_EQ(pm.Picture1.width() / pm.Picture1.height(), 1.5f);
        const int y = shown.height() / 2;
        // The left quarter must be red and the right quarter blue, so the painted picture is the
        // test image and is not distorted.
        EXPECT_GT(qRed(shown.pixel(shown.width() / 4, y)), 200);
        EXPECT_GT(qBlue(shown.pixel(shown.width() * 3 / 4, y)), 200);
    });
    // The full-screen detail does not replace the picture the main view was showing.
    EXPECT_EQ(w->shownPicture().cacheKey(), reduced.cacheKey()) << "the view keeps its fitted picture";
}

// One timed play in the full-screen window, started from a given position.
struct PlayCase
{
    const char *name;
    // The main window's position when the play begins.
    int start;
    bool loop;
    // True plays next, false plays previous.
    bool forward;
    double stopAt;                              // a mouse-up on the picture at this time (negative: none)
    QList<QString> positions;                   // as each wait began
};

class FullScreenPlayTest : public ShowTest, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(FullScreenPlayTest, PlaysBouncesAndStops)
{
    const PlayCase c = GetParam();
    openAt(pictures(3), c.start);
    inFullScreen([&](picmax &pm) {
        pm.Combo1.setListIndex(0); // one second
        if (c.loop)
            pm.Image7_Click();
        if (c.stopAt >= 0)
            clock.at(c.stopAt, [&pm] { pm.Picture1_MouseUp(1, 0, 10, 10); });
        // This returns only when the play has ended, so every check after it sees the stopped
        // state.
        c.forward ? pm.PlayNext() : pm.PlayPrevious();
        EXPECT_EQ(positions(), c.positions);
        // Whether the play ends at an end or through the mouse-up, it leaves loop mode off, both
        // play flags cleared, and the icons idle.
        EXPECT_EQ(pm.LoopPlay, 0);
        EXPECT_EQ(pm.PlayingNext, 0);
        EXPECT_EQ(pm.PlayingPrevious, 0);
        EXPECT_EQ(pm.Image4.picture(), pm.ImageList1.image(viewer::PicmaxPlayNextIdle));
        EXPECT_EQ(pm.Image3.picture(), pm.ImageList1.image(viewer::PicmaxPlayPreviousIdle));
        EXPECT_EQ(pm.Image7.picture(), pm.ImageList1.image(viewer::PicmaxLoopOff));
        EXPECT_EQ(QApplication::activeModalWidget(), pm.widget());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Plays, FullScreenPlayTest,
    ::testing::Values(PlayCase{"nextToTheEnd", 1, false, true, -1, {"2", "3"}},
                      PlayCase{"previousToTheStart", 3, false, false, -1, {"2", "1"}},
                      // Loop play turns at the last and at the first picture until the mouse-up at 5.5 s,
                      // which ends it after that wait.
                      PlayCase{"loopBothEnds", 1, true, true, 5.5, {"2", "3", "2", "1", "2", "3", "3"}},
                      PlayCase{"loopFromTheEnd", 3, true, true, 2.5, {"3", "2", "1", "1"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FullScreenTest, LeavingDuringALoopPlayEndsItWithoutABounce)
{
    openAt(pictures(3));
    inFullScreen([&](picmax &pm) {
        // Loop is turned on, so the play would bounce forever unless leaving ends it.
        pm.Image7_Click();
        // Image6 leaves the window half a second into the first wait.
        clock.at(0.5, [&pm] { pm.Image6_Click(); });
        pm.PlayNext();
        // The position stays at 2 after the wait, so there is no further step or bounce.
        EXPECT_EQ(positions(), (QList<QString>{"2", "2"}));
        EXPECT_FALSE(pm.isShown());
        EXPECT_EQ(pm.PlayingNext, 0);
        EXPECT_EQ(pm.PlayingPrevious, 0);
    });
    // The main window keeps the position the play reached.
    EXPECT_EQ(position(), QStringLiteral("2"));
}

TEST_F(FullScreenTest, TheScreenPenDrawsInItsColourAndWidth)
{
    openAt(pictures(1));
    inFullScreen([&](picmax &pm) {
        // The queued colour answers the first colour dialog; the second click finds nothing
        // queued, which counts as cancelling.
        dialogs.queueColor(forms::rgb(0, 255, 0));
        pm.Picture2_Click();
        pm.Picture2_Click(); // cancelled: nothing changes
        EXPECT_EQ(pm.Picture2.backColor(), forms::rgb(0, 255, 0));
        // Mouse coordinates are in twips (15 to a pixel), so the stroke from (30, 30) to (300, 30)
        // runs from pixel (2, 2) to (20, 2).
        pm.Combo1.setListIndex(2); // three pixels
        pm.Picture1_MouseDown(1, 0, 30, 30);
        pm.Picture1_MouseMove(1, 0, 300, 30); // pen off: nothing drawn
        EXPECT_NE(pm.Picture1.image().pixel(10, 2), qRgb(0, 255, 0));
        pm.Image5_Click();
        ASSERT_EQ(pm.PenOn, -1);
        // Only button 1 draws.
        pm.Picture1_MouseMove(2, 0, 300, 30); // right button: nothing drawn
        EXPECT_NE(pm.Picture1.image().pixel(10, 2), qRgb(0, 255, 0));
        pm.Picture1_MouseMove(1, 0, 300, 30);
        EXPECT_EQ(pm.PenLastX, 300);
        const QImage drawn = pm.Picture1.image();
        EXPECT_EQ(drawn.pixel(10, 2), qRgb(0, 255, 0));
        // A three-pixel pen covers rows 2 and 3 of the stroke but not row 5.
        EXPECT_EQ(drawn.pixel(10, 3), qRgb(0, 255, 0));
        EXPECT_NE(drawn.pixel(10, 5), qRgb(0, 255, 0));
        pm.Image7_Click();
        // A mouse-up on the picture also ends loop mode and sets both play stops, even though no
        // play is running.
        pm.Picture1_MouseUp(1, 0, 300, 30);
        EXPECT_EQ(pm.LoopPlay, 0);
        EXPECT_EQ(viewer::StopPlayNext, viewer::kStopPlay);
        EXPECT_EQ(viewer::StopPlayPrevious, viewer::kStopPlay);
        // The next fit takes the strokes away.
        pm.Image2_Click();
        EXPECT_NE(pm.Picture1.image().pixel(10, 2), qRgb(0, 255, 0));
    });
}

} // namespace
} // namespace slideshow_test
