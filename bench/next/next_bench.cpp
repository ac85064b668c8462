// A library of 10,000 pictures and 10,000 catalogue nodes: the open with its tree built, the tree build on
// its own, and one press of next, beside decoding and fitting that picture alone.
// Goals: the tree built in under a second; next within 1.5 times the bare decode and fit.
#include "library/handoff.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/system/programfolder.h"
#include "platform/system/tempfolder.h"
#include "tools/jetwriter/libraryschema.h"
#include "tools/makesample/drawings.h"
#include "viewer/window/statement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPictures = 10000;
constexpr int kNodes = 10000;
constexpr int kRuns = 7;

bool writeLibrary(const QString &path)
{
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    jetwriter::JetWriter writer(options);
    if (!writer.open(path))
        return false;
    const int pictures = writer.addTable(jetwriter::picdataSchema());
    const int nodes = writer.addTable(jetwriter::nodedataSchema());
    const QImage image = samplegen::drawEngineeringPicture(samplegen::DrawingKind(0), QSize(640, 480), 1,
                                                           QStringLiteral("bench"));
    const QByteArray jpeg = samplegen::encodePicture(image, samplegen::PictureFormat::Jpeg);
    for (int i = 1; i <= kPictures; ++i) {
        const QByteArray notes = "{\\rtf1\\ansi Marks\\par 10,10,100,80,A\\par 120,40,300,200,B\\par}";
        if (!writer.appendRow(pictures, {i, i * 7, jpeg, notes, "say1", "say2", "name"}))
            return false;
    }
    // The root, groups of 100 under it, pictures under the groups; nodesort in table order reversed inside
    // each group so that the build cannot rely on it.
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    int sort = 2;
    for (int g = 0; sort <= kNodes; ++g) {
        const QString group = QStringLiteral("g%1").arg(g);
        if (!writer.appendRow(nodes, {group, group, sort++, g == 0 ? QStringLiteral("1_") : QStringLiteral("g%1").arg(g - 1),
                                      g == 0 ? "ischild" : "", "0", 0, "nothing", jetwriter::Value()}))
            return false;
        for (int k = 0; k < 99 && sort <= kNodes; ++k) {
            const int picture = std::min(kPictures, g * 99 + k + 1);
            if (!writer.appendRow(nodes, {QStringLiteral("n%1").arg(sort), QStringLiteral("node %1").arg(sort), sort,
                                          group, "ischild", "0", picture * 7, "nothing", jetwriter::Value()}))
                return false;
            ++sort;
        }
    }
    return writer.finish();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    sys::setProgramFolder(dir.path());
    forms::ScriptedDialogs dialogs;
    const QString name = QStringLiteral("bench.pmt");

    QElapsedTimer t;
    t.start();
    if (!writeLibrary(dir.filePath(name))) {
        std::fprintf(stderr, "cannot write the library\n");
        return 1;
    }
    std::printf("library written: %d pictures, %d nodes, %.1f MB, %lld ms\n", kPictures, kNodes,
                QFileInfo(dir.filePath(name)).size() / 1e6, t.elapsed());

    library::writeHandOffFile(dir.path(), name);
    statement w;
    t.restart();
    w.load();
    const double openMs = t.nsecsElapsed() / 1e6;
    std::printf("open with the tree built: %.1f ms (%d tree nodes)\n", openMs, w.TreeView1.nodeCount());

    QList<double> build;
    for (int i = 0; i < 3; ++i) {
        w.Data1.setRecordSource(QStringLiteral("nodedata"));
        w.Data1.refresh();
        w.Data1.moveLast();
        w.Data1.moveFirst();
        w.TreeReady = false;
        t.restart();
        w.BuildCatalogueTree();
        build << t.nsecsElapsed() / 1e6;
        w.TreeReady = true;
    }
    w.Data1.setRecordSource(QStringLiteral("picdata"));
    w.Data1.refresh();
    w.Data1.moveLast();
    w.Data1.moveFirst();
    std::printf("tree build alone: %.1f ms (median of %d; goal < 1000 ms)\n", median(build), int(build.size()));

    // Next from the middle and from near the end of the table.
    for (int start : {kPictures / 2, kPictures - kRuns - 1}) {
        w.Data1.move(start - 1);
        w.ShowCurrentRecord();
        QList<double> next;
        for (int i = 0; i < kRuns; ++i) {
            t.restart();
            w.Command2_Click();
            next << t.nsecsElapsed() / 1e6;
        }
        const QString picture = sys::tempFile(QStringLiteral("PicTemp"));
        QList<double> bare;
        for (int i = 0; i < kRuns; ++i) {
            t.restart();
            w.ShowPictureFile(picture);
            bare << t.nsecsElapsed() / 1e6;
        }
        std::printf("from position %d: next %.1f ms, bare decode and fit %.1f ms, ratio %.2f (goal <= 1.5)\n", start,
                    median(next), median(bare), median(next) / median(bare));
    }
    return 0;
}
