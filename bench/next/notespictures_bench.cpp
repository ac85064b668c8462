// The longest time the window does not answer while it goes to a record whose notes hold ten scanned drawings
// of 65535 x 16384 pixels at one bit (130 KB each), and the time of the press: next onto the record, then
// previous and next again, as a user goes back to it. The window answering is its thread delivering its
// posted events: one posted again each time it arrives.
// Goal: the window answers within 1 s throughout (first, median and slowest press reported).
//
//   notespictures_bench [presses]
#include "bench/benchlibrary.h"
#include "bench/windowbench.h"
#include "tests/picture/hostilepictures.h"
#include "viewer/window/statement.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Builds a three-record library whose second record holds the drawings, opens it in the window,
// and for each press records the press's own time and the longest gap between the AnswerGauge's
// ticks. The gauge runs only around Command2_Click, so its figure covers what that call keeps the
// thread from delivering. settle runs the event loop before and after each press, so work left
// over from one press is not counted in the next.
constexpr double kGoalMs = 1000;
constexpr int kDrawings = 10;

QByteArray drawingsNotes()
{
    // The same PNG goes into every drawing, written as hex digits inside \pict, so each copy takes
    // twice the PNG's bytes in the notes.
    const QByteArray png = hostilepictures::oneBitPng(QSize(65535, 16384));
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < kDrawings; ++i)
        rtf += "drawing " + QByteArray::number(i + 1) + "{\\pict\\pngblip " + png.toHex() + "}\\par ";
    return rtf + '}';
}

bool writeLibrary(const QString &path)
{
    jetwriter::JetWriter writer(bench::pictureLibraryOptions());
    int pictures = -1;
    int nodes = -1;
    if (!bench::startPictureLibrary(writer, path, &pictures, &nodes))
        return false;
    const QByteArray jpeg = bench::drawingJpeg(QSize(640, 480), QStringLiteral("bench"));
    const QByteArray plain = "{\\rtf1\\ansi Marks\\par}";
    const QByteArray drawings = drawingsNotes();
    // Only record 2 carries the drawings; records 1 and 3 have plain notes, so previous from 2
    // lands on a light record and next brings the heavy one back.
    for (int i = 1; i <= 3; ++i) {
        if (!writer.appendRow(pictures, {i, i * 7, jpeg, i == 2 ? drawings : plain, "say1", "say2", "name"}))
            return false;
    }
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    // Node sort keys start at 2 because the root takes 1; each node's picture key i * 7 matches
    // the key of picture row i.
    for (int i = 1; i <= 3; ++i) {
        if (!writer.appendRow(nodes, {QStringLiteral("n%1").arg(i), QStringLiteral("node %1").arg(i), i + 1, "1_",
                                      "ischild", "0", i * 7, "nothing", jetwriter::Value()}))
            return false;
    }
    return writer.finish();
}

class AnswerGauge : public QObject
{
public:
    // m_last is zeroed with the clock, so the first gap is counted from the start of the press.
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        QCoreApplication::postEvent(this, new QEvent(kTick));
    }
    // The queued tick is removed so nothing more is counted after the press returns; the gap from
    // the last tick to now is still added, so a press that never lets the loop run reports its
    // whole length.
    double stop()
    {
        QCoreApplication::removePostedEvents(this, kTick);
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return m_longest / 1e6;
    }

protected:
    // Each tick measures the gap since the one before and posts the next, so one tick is queued at
    // a time while the gauge runs.
    bool event(QEvent *event) override
    {
        if (event->type() != kTick)
            return QObject::event(event);
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        QCoreApplication::postEvent(this, new QEvent(kTick));
        return true;
    }

private:
    static constexpr QEvent::Type kTick = QEvent::Type(QEvent::User + 1);
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs events for at least 300 ms, then for as long as the window is busy, up to 60 s in all.
void settle(statement &w)
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 300 || (w.isBusy() && idle.elapsed() < 60000))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char **argv)
{
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    bench::WindowBench bench(argc, argv);
    if (!bench.handOver(QStringLiteral("drawings.pmt"), writeLibrary))
        return 1;
    statement w;
    w.load();
    w.show();
    settle(w);
    if (w.Text3.text().toInt() != 1) {
        std::fprintf(stderr, "the library did not open at its first record\n");
        return 1;
    }
    QList<double> silent;
    QList<double> took;
    for (int i = 0; i < presses; ++i) {
        // From the second press on, previous goes back to record 1 first, so each press is a next
        // onto record 2.
        if (i > 0) {
            w.Command1_Click();
            settle(w);
        }
        AnswerGauge gauge;
        QElapsedTimer press;
        press.start();
        gauge.start();
        w.Command2_Click();
        silent << gauge.stop();
        took << press.nsecsElapsed() / 1e6;
        if (w.Text3.text().toInt() != 2) {
            std::fprintf(stderr, "next did not reach the record of the drawings\n");
            return 1;
        }
        settle(w);
    }
    const bench::Presses s = bench::pressFigures(silent);
    const bench::Presses t = bench::pressFigures(took);
    std::printf("ten 65535x16384 one-bit PNGs in notes, %d presses onto their record (next, then previous and next)\n",
                presses);
    std::printf("  press: first %8.1f ms, median %8.1f ms, slowest %8.1f ms\n", t.first, t.median, t.slowest);
    std::printf("  longest time the window does not answer: first %8.1f ms, median %8.1f ms, slowest %8.1f ms\n",
                s.first, s.median, s.slowest);
    std::printf("  goal: the window answers within %.0f ms throughout: %s\n", kGoalMs,
                s.slowest < kGoalMs ? "met" : "NOT MET");
    return 0;
}
