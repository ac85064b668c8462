// Pictures whose chunks or canvas claim far more than their bytes hold, through every way the window
// decodes a record's picture: the first picture of a library handed over at start-up (decoded early, as it
// is read), the record shown with its neighbours decoded ahead while moving next and previous, and a
// slideshow. Each takes memory for what the view shows, never for what the picture claims.
#include "tests/catalogue/fixture.h"

#include "library/earlypicture.h"
#include "library/handoff.h"
#include "platform/forms/scriptedclock.h"
#include "tests/picture/hostilepictures.h"
#include "tests/picture/peakmemory.h"
#include "viewer/view/decodeworker.h"
#include "viewer/view/slideshowflags.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <unistd.h>

namespace catalogue_test {
namespace {

// Well below what one hostile picture took before (0.25 to 2 GB), well above what a window takes to open a
// library and show a fitted picture.
constexpr long long kMaxAboveStart = 96ll << 20;

enum class Path { EarlyFirstPicture, NextAndPreviousWithAhead, Slideshow };

struct Case {
    hostilepictures::Hostile picture;
    Path path;
};

std::string caseName(const Case &c)
{
    static const char *const paths[] = {"early_first_picture", "next_previous_ahead", "slideshow"};
    return std::string(c.picture.name) + "_" + paths[int(c.path)];
}

void PrintTo(const Case &c, std::ostream *out)
{
    *out << caseName(c);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const hostilepictures::Hostile &picture : hostilepictures::all())
        for (const Path path : {Path::EarlyFirstPicture, Path::NextAndPreviousWithAhead, Path::Slideshow})
            all.push_back({picture, path});
    return all;
}

class HostilePictureMemory : public WindowTest, public testing::WithParamInterface<Case>
{
protected:
    // The window idle: the decodes under way (read ahead, or the first picture's) done and handed over.
    bool settle()
    {
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (!w->decodeWorker().isIdle() && waited.elapsed() < 20000);
        QCoreApplication::processEvents();
        return w->decodeWorker().isIdle();
    }
};

TEST_P(HostilePictureMemory, TakesWhatTheViewShows)
{
    const Case &c = GetParam();
    // Three records of the picture: the one shown has a neighbour on each side once it is the second.
    QList<PictureRow> rows = pictures(3);
    const QByteArray bytes = c.picture.make();
    for (PictureRow &row : rows)
        row.picture = bytes;
    const QString name = QStringLiteral("hostile.pmt");
    ASSERT_TRUE(writeLibrary(programFile(name), rows, {rootRow()}));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), name));

    const long long above = peakmemory::aboveStart([&] {
        switch (c.path) {
        case Path::EarlyFirstPicture: {
            library::EarlyPicture early(dir.path());
            early.decodeFor(QSize(1920, 1080));
            startWindow();
            if (!w->isLibraryOpen())
                ::_exit(2);
            // The picture as the window shows it once its early decode is in.
            w->shownPicture();
            if (!settle())
                ::_exit(3);
            break;
        }
        case Path::NextAndPreviousWithAhead:
            startWindow();
            if (!w->isLibraryOpen() || !settle())
                ::_exit(2);
            for (const bool next : {true, true, false, false}) {
                if (next)
                    w->Command2_Click();
                else
                    w->Command1_Click();
                if (!settle())
                    ::_exit(3);
            }
            if (position() != QStringLiteral("1"))
                ::_exit(4);
            break;
        case Path::Slideshow: {
            forms::ScriptedClock clock;
            viewer::StopPlayNext = viewer::kPlay;
            startWindow();
            if (!w->isLibraryOpen())
                ::_exit(2);
            w->Combo4.setText(QStringLiteral("1"));
            w->Image13_Click();
            if (position() != QStringLiteral("3"))
                ::_exit(3);
            break;
        }
        }
    });
    ASSERT_GE(above, 0) << "not measured, or the window did not go through the records";
    EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

INSTANTIATE_TEST_SUITE_P(Window, HostilePictureMemory, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) { return caseName(info.param); });

} // namespace
} // namespace catalogue_test
