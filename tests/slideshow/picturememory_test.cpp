// The memory the pictures of a library take through the paths that decode more than the fitted view shows:
// the full detail that zoom and the full-screen window ask for, and the neighbours decoded ahead. Each is
// measured in a child process, from before its window is made.
#include "tests/picture/bmpwriter.h"
#include "tests/picture/flatpng.h"
#include "tests/picture/peakmemory.h"
#include "tests/slideshow/showfixture.h"

#include "library/handoff.h"
#include "viewer/view/decodeworker.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <algorithm>

namespace slideshow_test {
namespace {

// What a view shows stays below this above the start.
constexpr long long kShownGoal = 300ll << 20;
constexpr int kWaitMs = 60000;

class PictureMemoryTest : public ShowTest
{
protected:
    // A library of these pictures at positions 1, 2, ..., handed over to the next window.
    void handOver(const QList<QByteArray> &pictures)
    {
        QList<catalogue_test::PictureRow> rows = catalogue_test::pictures(int(pictures.size()));
        for (int i = 0; i < pictures.size(); ++i)
            rows[i].picture = pictures[i];
        ASSERT_TRUE(
            catalogue_test::writeLibrary(programFile(QStringLiteral("a.pmt")), rows, {catalogue_test::rootRow()}));
        ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("a.pmt")));
    }
    // The window idle (the neighbours are read), then the decodes finished and handed over.
    void settle()
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->decodeWorker().isIdle(); }, kWaitMs));
        QCoreApplication::processEvents();
    }
    // Runs work in a child process and gives its peak memory above the start; -1 when it failed there (the
    // child prints its failures).
    static long long peakInChild(const std::function<void()> &work)
    {
        return peakmemory::aboveStart([&] {
            work();
            if (::testing::Test::HasFailure())
                ::_exit(1);
        });
    }
};

enum class DetailView
{
    HighestZoom,
    FullScreen,
    HighestZoomThenFullScreen
};

struct DetailCase
{
    const char *name;
    QByteArray (*picture)();
    DetailView view;
    QSize detail;              // its full detail
    int aheadBeside;           // neighbours held beside it then
    long long maxAboveStart;   // its peak memory's bound; 0: not measured
};

// 1.2 GB of rows in 1.1 MB.
QByteArray black20000()
{
    return pngwriter::blackRgb(QSize(20000, 20000));
}

QByteArray photo12000x8000()
{
    return catalogue_test::halvesJpeg(QSize(12000, 8000));
}

// As cameras' photographs come from many a program that saves for the web: libjpeg holds all its coefficients
// while it decodes, fitted or whole (275 MiB).
QByteArray progressivePhoto12000x8000()
{
    QImage photograph(12000, 8000, QImage::Format_RGB32);
    photograph.fill(Qt::blue);
    {
        QPainter painter(&photograph);
        painter.fillRect(QRect(0, 0, 6000, 8000), Qt::red);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(photograph);
    return bytes;
}

// An engineering drawing scanned at 1 bit a pixel (17 MB): its full detail is 7000 x 4950, in grey levels.
QByteArray scan14000x9900()
{
    return bmpwriter::monoScan(QSize(14000, 9900));
}

class DetailMemoryTest : public PictureMemoryTest, public ::testing::WithParamInterface<DetailCase>
{
};

// The detail a view of shownPixels is drawn from: no more than about twice their size, so that it is reduced
// smoothly rather than drawn aliased, unless it is the full detail.
void expectDetailFor(const QImage &picture, QSize shownPixels, QSize fullDetail, const char *where)
{
    EXPECT_GE(picture.width(), std::min(shownPixels.width(), fullDetail.width())) << where;
    if (picture.size() != fullDetail) {
        EXPECT_LE(picture.width(), 2 * shownPixels.width()) << where;
    }
}

// The picture zoomed to five times its fit, or in the full-screen window (a screen larger than its fitted
// decode), or both one after the other, with a small picture after it; then, in the full-screen window, its
// full detail asked for.
TEST_P(DetailMemoryTest, FullDetailStaysWithinTheBudget)
{
    const DetailCase c = GetParam();
    handOver({c.picture(), catalogue_test::pictureBytes(40, 30)});
    auto run = [&] {
        startWindow();
        ASSERT_TRUE(w->isLibraryOpen());
        ASSERT_NE(w->shownPicture().size(), w->shownPictureSize()) << "shown reduced";
        settle();
        ASSERT_EQ(w->aheadPicturesHeld(), 1);
        if (c.view != DetailView::FullScreen) {
            w->Slider1.setValue(100);
            settle();
            const qreal ratio = w->Image1.widget()->devicePixelRatioF();
            expectDetailFor(w->Image1.picture(),
                            QSize(qCeil(forms::toPixels(w->Image1.width()) * ratio),
                                  qCeil(forms::toPixels(w->Image1.height()) * ratio)),
                            c.detail, "zoomed");
        }
        if (c.view != DetailView::HighestZoom) {
            QSize detail;
            inFullScreen([&](picmax &pm) {
                settle();
                const qreal ratio = pm.Picture1.widget()->devicePixelRatioF();
                const QSize screen(qCeil(forms::toPixels(pm.Picture1.width()) * ratio),
                                   qCeil(forms::toPixels(pm.Picture1.height()) * ratio));
                expectDetailFor(w->pictureFor(screen, statement::DetailUser::FullScreen), screen, c.detail,
                                "in full screen");
                w->pictureFor(QSize(100000, 100000), statement::DetailUser::FullScreen);
                settle();
                detail = w->pictureFor(QSize(100000, 100000), statement::DetailUser::FullScreen).size();
            });
            EXPECT_EQ(detail, c.detail) << "in full screen";
        }
        settle();
        EXPECT_EQ(w->aheadPicturesHeld(), c.aheadBeside);
        w.reset();
    };
    if (c.maxAboveStart == 0) {
        run();
        return;
    }
    const long long above = peakInChild(run);
    ASSERT_GE(above, 0);
    EXPECT_LT(above, c.maxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

INSTANTIATE_TEST_SUITE_P(
    Detail, DetailMemoryTest,
    ::testing::Values(
        DetailCase{"Png20000AtTheHighestZoom", black20000, DetailView::HighestZoom, {5000, 5000}, 1, kShownGoal},
        DetailCase{"Png20000InFullScreen", black20000, DetailView::FullScreen, {5000, 5000}, 1, kShownGoal},
        DetailCase{"Scan14000x9900AtTheHighestZoomThenInFullScreen", scan14000x9900,
                   DetailView::HighestZoomThenFullScreen, {7000, 4950}, 1, kShownGoal},
        // Its full detail has a budget of its own beside the view's: the neighbours stay.
        DetailCase{"Photograph12000x8000AtTheHighestZoom", photo12000x8000, DetailView::HighestZoomThenFullScreen,
                   {12000, 8000}, 1, kShownGoal + pictureio::kFullDetailBudgetBytes},
        // Beside the full detail, libjpeg's coefficients while it decodes.
        DetailCase{"ProgressivePhotograph12000x8000AtTheHighestZoom", progressivePhoto12000x8000,
                   DetailView::HighestZoomThenFullScreen, {12000, 8000}, 1,
                   pictureio::kFullDetailBudgetBytes + pictureio::kJpegCoefficientBudgetBytes + kShownGoal / 2}),
    [](const auto &info) { return std::string(info.param.name); });

enum class Overlap
{
    ZoomedToTheTopThenNext,
    ZoomedToTheTopThenNextInFullScreen,
    FullScreenFitted,
    Slideshow,
};

struct OverlapCase
{
    const char *name;
    QByteArray (*picture)();
    Overlap path;
    long long maxAboveStart;
};

class OverlapMemoryTest : public PictureMemoryTest, public ::testing::WithParamInterface<OverlapCase>
{
};

// Three records of a big photograph. Zoomed to the top, then next at once: the decode of the zoom's detail
// still runs while the next picture decodes, and the neighbours are decoded ahead around both; then the same
// once the detail is in, so that it is held while the next picture decodes. In the full-screen window, next is
// pressed there. Shown fitted in the full-screen window, the screen is painted from a decode for its size, not
// from the full detail. A slideshow runs through the three. Every decode under way is counted with what it
// holds while it runs.
TEST_P(OverlapMemoryTest, DecodesUnderWayAreCountedTogether)
{
    const OverlapCase c = GetParam();
    const QByteArray photograph = c.picture();
    handOver({photograph, photograph, photograph});
    const long long above = peakInChild([&] {
        startWindow();
        ASSERT_TRUE(w->isLibraryOpen());
        settle();
        switch (c.path) {
        case Overlap::ZoomedToTheTopThenNext:
            w->Slider1.setValue(100);
            w->Command2_Click();
            settle();
            EXPECT_EQ(position(), QStringLiteral("2"));
            w->Slider1.setValue(100);
            settle();
            EXPECT_NE(w->Image1.picture().cacheKey(), w->shownPicture().cacheKey()) << "zoomed with more detail";
            w->Command2_Click();
            settle();
            EXPECT_EQ(position(), QStringLiteral("3"));
            break;
        case Overlap::ZoomedToTheTopThenNextInFullScreen:
            w->Slider1.setValue(100);
            inFullScreen([&](picmax &pm) {
                pm.Image2_Click();
                settle();
                EXPECT_EQ(position(), QStringLiteral("2"));
            });
            break;
        case Overlap::FullScreenFitted:
            inFullScreen([&](picmax &) {
                settle();
                EXPECT_TRUE(w->Picture2.picture().isNull()) << "the full detail is not decoded";
            });
            break;
        case Overlap::Slideshow:
            w->Combo4.setText(QStringLiteral("1"));
            w->Image13_Click();
            EXPECT_EQ(position(), QStringLiteral("3"));
            break;
        }
        EXPECT_FALSE(w->shownPicture().isNull());
        w.reset();
    });
    ASSERT_GE(above, 0);
    EXPECT_LT(above, c.maxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

// A decode held to its decoder's budgets may take, while it runs, what a progressive photograph's coefficients
// take (275 MiB) beside the picture it makes: the view then starts no other decode beside it. Zoomed, the
// detail's decode makes a larger picture beside them.
constexpr long long kProgressiveGoal = pictureio::kJpegCoefficientBudgetBytes + kShownGoal / 4;
constexpr long long kProgressiveZoomedGoal = pictureio::kJpegCoefficientBudgetBytes + kShownGoal / 2;

INSTANTIATE_TEST_SUITE_P(
    Overlap, OverlapMemoryTest,
    ::testing::Values(
        OverlapCase{"BaselineZoomedToTheTopThenNext", photo12000x8000, Overlap::ZoomedToTheTopThenNext, kShownGoal},
        OverlapCase{"BaselineZoomedToTheTopThenNextInFullScreen", photo12000x8000,
                    Overlap::ZoomedToTheTopThenNextInFullScreen, kShownGoal},
        OverlapCase{"BaselineInFullScreenFitted", photo12000x8000, Overlap::FullScreenFitted, kShownGoal},
        OverlapCase{"ProgressiveZoomedToTheTopThenNext", progressivePhoto12000x8000, Overlap::ZoomedToTheTopThenNext,
                    kProgressiveZoomedGoal},
        OverlapCase{"ProgressiveZoomedToTheTopThenNextInFullScreen", progressivePhoto12000x8000,
                    Overlap::ZoomedToTheTopThenNextInFullScreen, kProgressiveZoomedGoal},
        OverlapCase{"ProgressiveInFullScreenFitted", progressivePhoto12000x8000, Overlap::FullScreenFitted,
                    kProgressiveGoal},
        OverlapCase{"BaselineSlideshow", photo12000x8000, Overlap::Slideshow, kShownGoal},
        OverlapCase{"ProgressiveSlideshow", progressivePhoto12000x8000, Overlap::Slideshow, kProgressiveGoal}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReadAheadCase
{
    const char *name;
    int side;      // of the square PNG each record holds
    int mostAhead; // neighbours held beside the picture shown
};

class ReadAheadTest : public PictureMemoryTest, public ::testing::WithParamInterface<ReadAheadCase>
{
};

// Three records of a picture decoded whole (a PNG in a view that shows it at more than half its size), at the
// open and after next, next, previous, previous: the neighbours decoded ahead and a picture decoded to take
// the place of the one shown count against the budget with it, so that the three are never held at once.
TEST_P(ReadAheadTest, BigPicturesAreNeverHeldThreeAtOnce)
{
    const ReadAheadCase c = GetParam();
    const QSize size(c.side, c.side);
    const QByteArray picture = pngwriter::blackRgb(size);
    handOver({picture, picture, picture});
    const long long above = peakInChild([&] {
        startWindow();
        ASSERT_TRUE(w->isLibraryOpen());
        const int viewPixels = c.side / 2 + 100;
        w->Picture1.setWidth(forms::toTwips(viewPixels) + 290);
        w->Picture1.setHeight(forms::toTwips(viewPixels) + 320);
        w->ShowCurrentRecord();
        const struct
        {
            void (statement::*press)();
            int position;
        } steps[] = {{nullptr, 1},
                     {&statement::Command2_Click, 2},
                     {&statement::Command2_Click, 3},
                     {&statement::Command1_Click, 2},
                     {&statement::Command1_Click, 1}};
        for (const auto &step : steps) {
            if (step.press)
                (w.get()->*step.press)();
            settle();
            EXPECT_EQ(position(), QString::number(step.position));
            EXPECT_EQ(w->shownPicture().size(), size) << "decoded whole";
            EXPECT_EQ(w->aheadPicturesHeld(), std::min(c.mostAhead, step.position == 2 ? 2 : 1))
                << "at " << step.position;
        }
        w.reset();
    });
    ASSERT_GE(above, 0);
    EXPECT_LT(above, kShownGoal);
}

// 115 MiB and 187 MiB decoded.
INSTANTIATE_TEST_SUITE_P(ReadAhead, ReadAheadTest,
                         ::testing::Values(ReadAheadCase{"OneNeighbourBeside", 5500, 1},
                                           ReadAheadCase{"NoNeighbourBeside", 7000, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace slideshow_test
