// A library of 2,000 pictures: a continuous search for a word that no page holds, forwards and backwards,
// beside showing the same 2,000 records by pressing next (or previous) alone, in one run.
// Goal: the search's cost per page within 1.2 times a press of next (previous) in both directions.
#include "bench/benchlibrary.h"
#include "bench/windowbench.h"
#include "platform/forms/sound.h"
#include "tools/makesample/notesrtf.h"
#include "viewer/find/find1.h"
#include "viewer/window/statement.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using bench::median;

namespace {

constexpr int kPictures = 2000;
constexpr int kRounds = 3;

class SilentSound : public forms::Sound
{
public:
    void beep() override {}
};

bool writeLibrary(const QString &path)
{
    jetwriter::JetWriter writer(bench::pictureLibraryOptions());
    int pictures = -1, nodes = -1;
    if (!bench::startPictureLibrary(writer, path, &pictures, &nodes))
        return false;
    const QByteArray jpeg = bench::drawingJpeg(QSize(640, 480), QStringLiteral("bench"));
    for (int i = 1; i <= kPictures; ++i) {
        const QString text = QStringLiteral("第%1页 梁柱节点构造说明，混凝土强度等级C30。\n10,10,100,80,A\n"
                                            "钢筋保护层厚度按规范取值，施工时注意复核尺寸。")
                                 .arg(i);
        const QString description = QStringLiteral("说明%1：本图为结构详图，尺寸以毫米计。").arg(i);
        if (!writer.appendRow(pictures, {i, i * 7, jpeg, samplegen::notesRtf(text), "say1", description, "name"}))
            return false;
    }
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    return writer.finish();
}

// Milliseconds per page of pressing the button from one end of the library to the other; each press's time
// is added to presses.
double pressAlone(statement &w, forms::CommandButton &button, int fromPage, QList<double> *presses)
{
    w.Data1.move(fromPage - 1);
    w.ShowCurrentRecord();
    QElapsedTimer t;
    t.start();
    QElapsedTimer press;
    for (int i = 1; i < kPictures; ++i) {
        press.start();
        button.setValue(true);
        *presses << press.nsecsElapsed() / 1e6;
    }
    return t.nsecsElapsed() / 1e6 / (kPictures - 1);
}

// Milliseconds per page of one continuous search over the whole library.
double searchAll(statement &w, bool forward)
{
    // The find window's range starts at the page shown when it opens: open it on the first page, so that
    // the backward search covers the whole library too.
    w.Data1.move(0);
    w.ShowCurrentRecord();
    w.Command18_Click();
    find1 &f = *w.findWindow();
    w.Data1.move(forward ? 0 : kPictures - 1);
    w.ShowCurrentRecord();
    f.Text1.setText(QStringLiteral("不存在的词"));
    forms::CommandButton &button = forward ? f.Command1 : f.Command2;
    QElapsedTimer t;
    t.start();
    button.setFocus();
    button.setValue(true);
    const double ms = t.nsecsElapsed() / 1e6 / kPictures;
    const bool finished = f.Text7.text() == QStringLiteral(" 完成！");
    const int endPage = w.Text3.text().toInt();
    f.Command3.setValue(true);
    if (!finished || endPage != (forward ? kPictures : 1))
        std::fprintf(stderr, "the search did not cover the library (ended on page %d)\n", endPage);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench setUp(argc, argv);
    SilentSound silent;
    forms::setSound(&silent);
    const QString name = QStringLiteral("bench.pmt");

    QElapsedTimer t;
    t.start();
    if (!setUp.handOver(name, writeLibrary))
        return 1;
    std::printf("library written: %d pictures, %.1f MB, %lld ms\n", kPictures,
                QFileInfo(setUp.path(name)).size() / 1e6, t.elapsed());

    statement w;
    w.load();
    w.show();

    QList<double> next, forward, previous, backward;
    // The first press of next is the first since the library was opened.
    QList<double> nextPresses, previousPresses;
    for (int round = 0; round < kRounds; ++round) {
        next << pressAlone(w, w.Command2, 1, &nextPresses);
        forward << searchAll(w, true);
        previous << pressAlone(w, w.Command1, kPictures, &previousPresses);
        backward << searchAll(w, false);
    }
    const double n = median(next), fw = median(forward), p = median(previous), bw = median(backward);
    std::printf("per page, median of %d rounds:\n", kRounds);
    std::printf("  next alone %.3f ms, forward search %.3f ms, ratio %.2f (goal <= 1.2)\n", n, fw, fw / n);
    std::printf("  previous alone %.3f ms, backward search %.3f ms, ratio %.2f (goal <= 1.2)\n", p, bw, bw / p);
    const bench::Presses nextPress = bench::pressFigures(nextPresses);
    const bench::Presses previousPress = bench::pressFigures(previousPresses);
    std::printf("single presses: next first %.3f ms (the first after opening), median %.3f ms, slowest %.3f ms; "
                "previous first %.3f ms, median %.3f ms, slowest %.3f ms\n",
                nextPress.first, nextPress.median, nextPress.slowest, previousPress.first, previousPress.median,
                previousPress.slowest);
    return 0;
}
