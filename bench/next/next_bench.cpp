// Presses of next, beside decoding and fitting their picture alone, for pictures of 640 x 480 (in libraries
// of 10,000 and 50,000 pictures, with as many catalogue nodes) and of 6000 x 4000; and the peak memory of
// each. The first press after the library opened, the median press and the slowest are reported. Every
// measurement runs in its own child process, so that its peak resident size is its own.
// Goals: the median next at most 1.2 times the bare decode and fit for the small picture; for the big one,
// faster than a full decode; the first press at most 2 times a later one (their median).
//
//   next_bench [folder]   (the libraries are made in folder and kept there, or in a temporary folder)
#include "bench/benchlibrary.h"
#include "bench/childmeasure.h"
#include "library/handoff.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/forms/twips.h"
#include "platform/jet/tableoperations.h"
#include "platform/system/programfolder.h"
#include "tools/jetwriter/libraryschema.h"
#include "tools/makesample/drawings.h"
#include "viewer/view/fitrules.h"
#include "viewer/window/statement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using bench::figuresInChild;
using bench::inChild;
using bench::median;
using bench::Measure;

constexpr int kRuns = 11;
// How long the user looks at a picture between two presses.
constexpr int kPauseMs = 300;

int argcFor = 1;
char argv0[] = "next_bench";
char *argvFor[] = {argv0, nullptr};

struct LibrarySpec
{
    int pictures;
    QSize size;
    int nodes;
};

bool writeLibrary(const QString &path, const LibrarySpec &spec)
{
    jetwriter::JetWriter writer(bench::pictureLibraryOptions());
    int pictures = -1;
    int nodes = -1;
    if (!bench::startPictureLibrary(writer, path, &pictures, &nodes))
        return false;
    const QByteArray jpeg = bench::drawingJpeg(spec.size, QStringLiteral("bench"));
    for (int i = 1; i <= spec.pictures; ++i) {
        const QByteArray notes = "{\\rtf1\\ansi Marks\\par 10,10,100,80,A\\par 120,40,300,200,B\\par}";
        if (!writer.appendRow(pictures, {i, i * 7, jpeg, notes, "say1", "say2", "name"}))
            return false;
    }
    // The root, groups of 100 under it, pictures under the groups.
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    int sort = 2;
    for (int g = 0; sort <= spec.nodes; ++g) {
        const QString group = QStringLiteral("g%1").arg(g);
        if (!writer.appendRow(nodes, {group, group, sort++, g == 0 ? QStringLiteral("1_") : QStringLiteral("g%1").arg(g - 1),
                                      g == 0 ? "ischild" : "", "0", 0, "nothing", jetwriter::Value()}))
            return false;
        for (int k = 0; k < 99 && sort <= spec.nodes; ++k) {
            const int picture = std::min(spec.pictures, g * 99 + k + 1);
            if (!writer.appendRow(nodes, {QStringLiteral("n%1").arg(sort), QStringLiteral("node %1").arg(sort), sort,
                                          group, "ischild", "0", picture * 7, "nothing", jetwriter::Value()}))
                return false;
            ++sort;
        }
    }
    return writer.finish();
}

// Presses next kRuns times from the middle of the library (back to the start when it reaches the end), the
// first press being the first since the library was opened; the time of each press.
std::vector<double> pressNext(const QString &folder, const QString &name, int pictures)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    sys::setProgramFolder(folder);
    forms::ScriptedDialogs dialogs;
    library::writeHandOffFile(folder, name);
    statement w;
    w.load();
    // The window is on the screen, as the user presses it.
    w.show();
    QApplication::processEvents();
    const int start = std::max(1, pictures / 2 - kRuns / 2);
    w.Data1.move(start - 1);
    w.ShowCurrentRecord();
    QList<double> next;
    QElapsedTimer t;
    // A user looks at a picture before pressing again: the window has its idle moments (where it reads the
    // neighbours ahead) between the presses, outside the time of a press.
    auto pause = [] {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < kPauseMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    for (int i = 0; i < kRuns; ++i) {
        if (w.Text3.text().toInt() == pictures) {
            w.Data1.move(0);
            w.ShowCurrentRecord();
        }
        pause();
        t.restart();
        w.Command2_Click();
        next << t.nsecsElapsed() / 1e6;
    }
    return std::vector<double>(next.begin(), next.end());
}

// Decoding the record's picture from memory and fitting it into the view and its thumbnail into the navigator.
double decodeAndFit(const QString &folder, const QString &name)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    jet::DataControl data;
    data.setConnect(QStringLiteral(";pwd=47385302"));
    data.setDatabaseName(folder + QLatin1Char('/') + name);
    data.setRecordSource(QStringLiteral("picdata"));
    QByteArray bytes;
    if (!data.refresh() || !data.moveFirst() || !jet::ReadBlob(data, QStringLiteral("picfile"), &bytes))
        return -1;
    QList<double> bare;
    QElapsedTimer t;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        const pictureio::Result result = pictureio::decode(bytes);
        viewer::FitInput in;
        in.viewportWidth = 7270;
        in.viewportHeight = 6800;
        in.navigatorPlace = {9845, 110, 1825, 1531};
        in.pictureWidth = forms::toTwips(result.pixelSize.width());
        in.pictureHeight = forms::toTwips(result.pixelSize.height());
        const viewer::FitResult fit = viewer::fitPicture(in);
        const QImage thumb = result.image.scaled(forms::toPixels(fit.thumbnail.width),
                                                 forms::toPixels(fit.thumbnail.height), Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
        bare << t.nsecsElapsed() / 1e6;
        if (thumb.isNull())
            return -1;
    }
    return median(bare);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path());
    QDir().mkpath(dir.path());
    const LibrarySpec specs[] = {{10000, {640, 480}, 10000}, {50000, {640, 480}, 50000}, {12, {6000, 4000}, 12}};
    for (const LibrarySpec &spec : specs) {
        const QString name = QStringLiteral("next%1-%2.pmt").arg(spec.size.width()).arg(spec.pictures);
        QElapsedTimer t;
        t.start();
        if (!QFile::exists(dir.filePath(name)) && inChild([&] {
                qputenv("QT_QPA_PLATFORM", "offscreen");
                QApplication app(argcFor, argvFor);
                return writeLibrary(dir.filePath(name), spec) ? 0.0 : -1.0;
            }).milliseconds < 0) {
            std::fprintf(stderr, "cannot write the library\n");
            return 1;
        }
        std::printf("%dx%d: library of %d pictures, %d nodes, %.1f MB, %lld ms\n", spec.size.width(),
                    spec.size.height(), spec.pictures, spec.nodes, QFileInfo(dir.filePath(name)).size() / 1e6,
                    t.elapsed());
        const bench::Figures presses = figuresInChild([&] { return pressNext(dir.path(), name, spec.pictures); });
        const Measure bare = inChild([&] { return decodeAndFit(dir.path(), name); });
        if (presses.values.empty()) {
            std::fprintf(stderr, "the presses were not measured\n");
            return 1;
        }
        const bench::Presses next = bench::pressFigures(QList<double>(presses.values.begin(), presses.values.end()));
        std::printf("  next: first %8.1f ms, median %8.1f ms, slowest %8.1f ms, peak %7.1f MB | decode and fit alone "
                    "%8.1f ms, peak %7.1f MB\n",
                    next.first, next.median, next.slowest, presses.peakMegabytes, bare.milliseconds, bare.peakMegabytes);
        const double medianRatio = next.median / bare.milliseconds;
        const double firstRatio = next.first / next.laterMedian;
        std::printf("  ratios: median / decode and fit %.2f, first / later median %.2f\n", medianRatio, firstRatio);
        // The small picture's press is timed with the window shown, so it holds the window's repaint of what the
        // press changed (tree rows, scroll bars, notes, position), which the bare decode and fit does not.
        const bool big = spec.size.width() * spec.size.height() > 1000000;
        std::printf("  goal: median / decode and fit %s: %s; first / later median <= 2: %s\n",
                    big ? "< 1 (faster than a full decode)" : "<= 1.2",
                    (big ? medianRatio < 1 : medianRatio <= 1.2) ? "met" : "NOT MET",
                    firstRatio <= 2 ? "met" : "NOT MET");
    }
    return 0;
}
