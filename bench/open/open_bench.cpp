// Start-up with a handed-over library of 10,000 pictures, from creating the window to the first picture
// shown, against decoding and fitting that picture alone; and the peak memory of each, with a first
// picture of 100 MB decoded. Every measurement runs in its own child process, so that its peak resident
// size is its own.
//
//   open_bench [folder]   (the library is made in folder, or in a temporary folder, once)
#include "bench/childmeasure.h"
#include "library/handoff.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/jet/tableoperations.h"
#include "platform/system/programfolder.h"
#include "tools/makesample/samplegen.h"
#include "viewer/view/fitrules.h"
#include "viewer/window/statement.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::inChild;
using bench::Measure;

// Makes the library once in a child, exports its first picture to a file, then times the bare
// decode and fit of that file, the window's start-up, and the catalogue tree and measuring box
// alone, each in its own child. The goals printed are 1.5 times the bare time plus 100 ms, and the
// decoded picture's size plus 64 MB. Each measured function makes its own offscreen QApplication
// because it runs in a fresh child. main treats a negative milliseconds from inChild as a failure,
// which these functions report by returning -1.
constexpr int kPictures = 10000;
// 5000 x 5000 pixels at 4 bytes: 100 MB decoded.
const QSize kFirstPictureSize{5000, 5000};

int argcFor = 1;
char argv0[] = "open_bench";
char *argvFor[] = {argv0, nullptr};

// One large picture of kFirstPictureSize among small 32 x 24 JPEGs; openAtStartUp expects the
// first picture shown to be of that size.
double makeLibrary(const QString &path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    samplegen::LibraryOptions options;
    options.pictureCount = kPictures;
    options.sizes = {{32, 24}};
    options.formats = {samplegen::PictureFormat::Jpeg};
    options.largePicture = 1;
    options.largeSize = kFirstPictureSize;
    options.marks = false;
    QString error;
    if (!samplegen::makeLibrary(path, options, &error)) {
        std::fprintf(stderr, "cannot make the library: %s\n", qPrintable(error));
        return -1;
    }
    return 0;
}

// The hand-off file is written before the timer starts, so only the window's construction and load
// are timed; show is not called.
double openAtStartUp(const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    sys::setProgramFolder(folder);
    library::writeHandOffFile(folder, QStringLiteral("bench.pmt"));
    QElapsedTimer timer;
    timer.start();
    statement w;
    w.load();
    const double ms = timer.nsecsElapsed() / 1e6;
    // A wrong picture only prints a warning; the time is still returned.
    if (w.shownPictureSize() != kFirstPictureSize)
        std::fprintf(stderr, "the first picture was not shown\n");
    return ms;
}

// The picture's pixels become twips at 15 per pixel and the thumbnail's twips go back by dividing
// by 15, so a navigator place 1825 twips wide allows a thumbnail of at most 121 pixels.
double decodeAndFit(const QString &picturePath)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    QElapsedTimer timer;
    timer.start();
    const pictureio::Result result = pictureio::load(picturePath);
    viewer::FitInput in;
    in.viewportWidth = 7270;
    in.viewportHeight = 6800;
    in.navigatorPlace = {9845, 110, 1825, 1531};
    in.pictureWidth = result.pixelSize.width() * 15.0f;
    in.pictureHeight = result.pixelSize.height() * 15.0f;
    const viewer::FitResult fit = viewer::fitPicture(in);
    const QImage thumb = result.image.scaled(int(fit.thumbnail.width / 15), int(fit.thumbnail.height / 15));
    const double ms = timer.nsecsElapsed() / 1e6;
    // A failed decode only prints a warning; the time is still returned.
    if (!result.isOk() || thumb.isNull())
        std::fprintf(stderr, "the picture did not decode\n");
    return ms;
}

// The two parts of the open that decoding and fitting alone do not have, each timed by itself: building the
// catalogue tree of the library's nodes, and giving the decoded picture to the measuring box statement.Picture2
// (a picture box sized to its picture).
double buildTree(const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    statement w;
    // Data1 is pointed at the node table directly, without load, so the timer holds the tree build
    // and nothing of the open.
    w.Data1.setConnect(QStringLiteral(";pwd=") + samplegen::kFirstDatabasePassword);
    w.Data1.setDatabaseName(folder + QStringLiteral("/bench.pmt"));
    w.Data1.setRecordSource(QStringLiteral("nodedata"));
    if (!w.Data1.refresh())
        return -1;
    QElapsedTimer timer;
    timer.start();
    w.BuildCatalogueTree();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::fprintf(stderr, "catalogue tree: %d nodes\n", w.TreeView1.nodeCount());
    return ms;
}

double fillMeasuringBox(const QString &picturePath)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    statement w;
    // The decode happens before the timer, so only setPicture is timed, while the child's peak
    // memory still includes the decoded picture.
    const pictureio::Result result = pictureio::load(picturePath);
    QElapsedTimer timer;
    timer.start();
    w.Picture2.setPicture(result.image);
    return timer.nsecsElapsed() / 1e6;
}

// Runs without a QApplication; moveFirst's result is not checked, so a failed export shows as
// ExportBlobToFile returning false.
double exportFirstPicture(const QString &folder, const QString &target)
{
    jet::DataControl data;
    data.setConnect(QStringLiteral(";pwd=") + samplegen::kFirstDatabasePassword);
    data.setDatabaseName(folder + QStringLiteral("/bench.pmt"));
    data.setRecordSource(QStringLiteral("picdata"));
    if (!data.refresh())
        return -1;
    data.moveFirst();
    return jet::ExportBlobToFile(data, QStringLiteral("picfile"), target) ? 0 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(folder);
    const QString library = folder + QStringLiteral("/bench.pmt");
    // An existing library in the folder is reused, so a given folder skips the making on later
    // runs.
    if (!QFile::exists(library)) {
        std::printf("making a library of %d pictures in %s ...\n", kPictures, qPrintable(folder));
        if (inChild([&] { return makeLibrary(library); }).milliseconds < 0)
            return 1;
    }
    const QString picture = folder + QStringLiteral("/first-picture");
    // The first picture is exported again on every run, overwriting the file from an earlier one.
    if (inChild([&] { return exportFirstPicture(folder, picture); }).milliseconds < 0) {
        std::fprintf(stderr, "cannot read the first picture\n");
        return 1;
    }
    // In double so the product cannot overflow: 5000 x 5000 x 4 / 1048576 is about 95.4, printed
    // as 95.
    const double decodedMegabytes = kFirstPictureSize.width() * double(kFirstPictureSize.height()) * 4 / (1 << 20);
    const Measure bare = inChild([&] { return decodeAndFit(picture); });
    const Measure open = inChild([&] { return openAtStartUp(folder); });
    const Measure tree = inChild([&] { return buildTree(folder); });
    const Measure measuringBox = inChild([&] { return fillMeasuringBox(picture); });
    std::printf("first picture %dx%d, %.0f MB decoded\n", kFirstPictureSize.width(), kFirstPictureSize.height(),
                decodedMegabytes);
    std::printf("decode and fit alone: %8.1f ms, peak %7.1f MB\n", bare.milliseconds, bare.peakMegabytes);
    std::printf("start-up open:        %8.1f ms, peak %7.1f MB\n", open.milliseconds, open.peakMegabytes);
    std::printf("  of which the catalogue tree alone: %8.1f ms\n", tree.milliseconds);
    std::printf("  of which the measuring box alone:  %8.1f ms, peak %7.1f MB (decode included)\n",
                measuringBox.milliseconds, measuringBox.peakMegabytes);
    // For example a bare time of 200 ms gives an open goal of 400 ms, and the peak goal is about
    // 95.4 + 64 = 159.4 MB.
    std::printf("goal: open <= %.1f ms (1.5 x bare + 100), peak <= %.1f MB (picture + 64)\n",
                bare.milliseconds * 1.5 + 100, decodedMegabytes + 64);
    return 0;
}
