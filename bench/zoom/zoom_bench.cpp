// Zooming and panning a 6000 x 6000 picture with 0, 10 and 100 picture marks in the shown main window: the
// time of one slider step and of one scroll step (handlers and the repaint of the view), beside drawing the
// visible part of the picture alone at the same zoom. Goals: each step within 2 times the bare drawing, and
// no full-size copy of the zoomed picture (peak memory below the decoded picture plus 64 MB at zoom 5).
// Then the window's answer during a zoom step on a 12000 x 8000 picture: a click on a list that arrives 50 ms
// into the step (the first zoom past the fit on a freshly shown picture, whose detail is made in the
// background), sent from another thread as the user's click arrives whatever the window is doing, timed from
// then to the list shown, beside the same click on the idle window. Goal: within 30 ms more than on the idle
// window. Last, next pressed after zooming into a 12000 x 8000 picture, beside next on the fitted view: the
// neighbours decoded ahead are kept beside the detail. Goal: the neighbour decoded ahead, and next within 1.25
// times its time on the fitted view. Each figure is given as the first, the median and the slowest.
#include "bench/benchlibrary.h"
#include "bench/windowbench.h"
#include "platform/forms/picture/pictureio.h"
#include "viewer/view/decodeworker.h"
#include "viewer/view/fitrules.h"
#include "viewer/window/statement.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QImageWriter>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using bench::median;

constexpr int kSide = 6000;
const QSize kLargeSize(12000, 8000);
constexpr int kLatencySteps = 7;
constexpr int kClickIntoStepMs = 50;
constexpr int kLargeRecords = 4;

// "first f, median m, slowest s" of steps timed in order.
QString figures(const QList<double> &times)
{
    if (times.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("first %1, median %2, slowest %3 ms")
        .arg(times.first(), 0, 'f', 2)
        .arg(median(times), 0, 'f', 2)
        .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 2);
}

// A photograph's worth of bytes: the drawing with fine grain over it, so that its JPEG takes about 20 MB, as a
// camera's 12000 x 8000 photograph does.
QByteArray photographJpeg(QSize size)
{
    QImage picture = samplegen::drawEngineeringPicture(samplegen::DrawingKind(0), size, 1, QStringLiteral("large"))
                         .convertToFormat(QImage::Format_RGB32);
    quint32 state = 2463534242u;
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state % 33) - 16;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    writer.write(picture);
    return bytes;
}

bool writeLargeLibrary(const QString &path, QByteArray *picture)
{
    jetwriter::JetWriter writer(bench::pictureLibraryOptions());
    int pictures = -1;
    int nodes = -1;
    if (!bench::startPictureLibrary(writer, path, &pictures, &nodes))
        return false;
    *picture = photographJpeg(kLargeSize);
    for (int position = 1; position <= kLargeRecords; ++position) {
        if (!writer.appendRow(pictures, {position, position * 7, *picture, QByteArray("{\\rtf1\\ansi Large\\par}"), "", "",
                                         QStringLiteral("large%1").arg(position)}))
            return false;
    }
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    return writer.finish();
}

const int kMarkCounts[] = {0, 10, 100};

QString notesWithMarks(int count)
{
    QString text = QStringLiteral("{\\rtf1\\ansi Marks\\par ");
    for (int i = 0; i < count; ++i) {
        const int x = 50 + (i % 10) * 590;
        const int y = 50 + (i / 10) * 590;
        text += QStringLiteral("%1,%2,%3,%4,M%5\\par ").arg(x).arg(y).arg(x + 400).arg(y + 300).arg(i + 1);
    }
    return text + QStringLiteral("}");
}

bool writeLibrary(const QString &path)
{
    jetwriter::JetWriter writer(bench::pictureLibraryOptions());
    int pictures = -1;
    int nodes = -1;
    if (!bench::startPictureLibrary(writer, path, &pictures, &nodes))
        return false;
    const QByteArray jpeg = bench::drawingJpeg(QSize(kSide, kSide), QStringLiteral("zoom"));
    int position = 1;
    for (int marks : kMarkCounts) {
        if (!writer.appendRow(pictures, {position, position * 7, jpeg, notesWithMarks(marks).toLatin1(), "", "",
                                         QStringLiteral("marks%1").arg(marks)}))
            return false;
        ++position;
    }
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    return writer.finish();
}

long statusKilobytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak resident size afresh from the present one, so that each picture's zoom and pan have a peak
// of their own rather than one left from showing the picture before it.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The visible part of the picture the view shows (the fitted decode or the full detail) drawn by itself into
// an image the size of the view area, at the zoom and pan that the window shows.
double bareDraw(const statement &w, QImage &target)
{
    const QImage picture = w.Image1.picture();
    QElapsedTimer t;
    t.start();
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF image(forms::toPixels(w.Image1.left()), forms::toPixels(w.Image1.top()),
                       forms::toPixels(w.Image1.width()), forms::toPixels(w.Image1.height()));
    const QRectF visible = image & QRectF(target.rect());
    if (!visible.isEmpty()) {
        const double sx = picture.width() / image.width();
        const double sy = picture.height() / image.height();
        p.drawImage(visible, picture,
                    QRectF((visible.left() - image.left()) * sx, (visible.top() - image.top()) * sy,
                           visible.width() * sx, visible.height() * sy));
    }
    p.end();
    return t.nsecsElapsed() / 1e6;
}

// A click on the arrow of a list, posted as the user's click is queued: it is answered when the window
// takes its input again. The events are made on the window's thread and may be posted from any.
struct Click
{
    QWidget *target = nullptr;
    QMouseEvent *press = nullptr;
    QMouseEvent *release = nullptr;
};

Click clickOn(QWidget *target)
{
    const QPointF at(target->width() - 6, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    return {target,
            new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier),
            new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier)};
}

void post(const Click &click)
{
    QCoreApplication::postEvent(click.target, click.press);
    QCoreApplication::postEvent(click.target, click.release);
}

// The window idle: the decodes under way done and handed over.
void settle(statement &w)
{
    // The neighbours are read ahead once the events waiting have been handled.
    QCoreApplication::processEvents();
    QElapsedTimer waited;
    waited.start();
    while (!w.decodeWorker().isIdle() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

// The time from a click on list sent delayMs after step begins to the list shown, in ms; stepMs, when given,
// gets the time the step itself took on the window's thread.
double clickAnswer(QComboBox *list, int delayMs, const std::function<void()> &step, double *stepMs = nullptr)
{
    const Click click = clickOn(list);
    QElapsedTimer t;
    t.start();
    std::atomic<qint64> sent{-1};
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        sent = t.nsecsElapsed();
        post(click);
    });
    step();
    if (stepMs)
        *stepMs = t.nsecsElapsed() / 1e6;
    while ((sent < 0 || !list->view()->isVisible()) && t.elapsed() < 10000)
        QCoreApplication::processEvents();
    const qint64 shown = t.nsecsElapsed();
    sender.join();
    list->hidePopup();
    QCoreApplication::processEvents();
    return (shown - sent) / 1e6;
}

// Zoom steps on a 12000 x 8000 picture, each the first past the fit on a freshly shown picture, with a click on
// the note size list arriving 50 ms into the step; and the same click on the idle window.
void zoomLatency(bench::WindowBench &setUp)
{
    QByteArray picture;
    if (!setUp.handOver(QStringLiteral("large.pmt"), [&](const QString &path) { return writeLargeLibrary(path, &picture); }))
        return;
    QElapsedTimer t;
    t.start();
    const double fullDecode = pictureio::decode(picture).image.isNull() ? -1 : t.nsecsElapsed() / 1e6;
    std::printf("12000x8000 (%.1f MB): the full detail alone decodes in %.0f ms\n", picture.size() / 1e6, fullDecode);

    statement w;
    w.load();
    w.show();
    QCoreApplication::processEvents();
    auto *list = qobject_cast<QComboBox *>(w.Combo2.widget());
    if (!list) {
        std::printf("no list to click\n");
        return;
    }
    for (const int zoom : {30, 100}) {
        QList<double> idle, answers, details, steps;
        int decoding = 0;
        for (int step = 0; step < kLatencySteps; ++step) {
            // A picture shown afresh: its detail is not made yet.
            step % 2 ? w.Command1_Click() : w.Command2_Click();
            settle(w);
            idle << clickAnswer(list, kClickIntoStepMs, [] {});
            resetPeak();
            t.restart();
            double stepMs = 0;
            answers << clickAnswer(
                list, kClickIntoStepMs,
                [&] {
                    w.Slider1.setValue(zoom);
                    w.Picture1.widget()->repaint();
                    decoding += w.isDecodingDetail();
                },
                &stepMs);
            steps << stepMs;
            settle(w);
            details << t.nsecsElapsed() / 1e6;
            w.Slider1.setValue(viewer::kFittedZoom);
        }
        const long peak = statusKilobytes("VmHWM:");
        const double slowest = *std::max_element(answers.begin(), answers.end());
        const double idleMedian = median(idle);
        std::printf("12000x8000 zoom step to %d (%d of %d making the detail in the background): a click %d ms into "
                    "the step answered in %s; on the idle window %s (goal <= idle + 30 ms: %s)\n",
                    zoom, decoding, int(answers.size()), kClickIntoStepMs, qPrintable(figures(answers)),
                    qPrintable(figures(idle)), slowest <= idleMedian + 30 ? "met" : "NOT MET");
        std::printf("     the step's own work on the window's thread %s; the detail on screen after %s; peak memory "
                    "%.0f MB\n",
                    qPrintable(figures(steps)), qPrintable(figures(details)), peak / 1024.0);
    }
}

// Next pressed on a 12000 x 8000 picture zoomed in (its detail made), beside next on it fitted: both find their
// picture decoded ahead when the neighbours are kept beside the detail.
void nextAfterZoom(bench::WindowBench &setUp)
{
    QByteArray picture;
    if (!setUp.handOver(QStringLiteral("next.pmt"), [&](const QString &path) { return writeLargeLibrary(path, &picture); }))
        return;
    statement w;
    w.load();
    w.show();
    QCoreApplication::processEvents();
    w.Command2_Click();
    settle(w);
    QList<double> fitted, zoomed;
    int heldBeside = 0;
    QElapsedTimer t;
    bool forward = true;
    auto press = [&] {
        t.restart();
        forward ? w.Command2_Click() : w.Command1_Click();
        w.Picture1.widget()->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        forward = !forward;
        return ms;
    };
    for (int round = 0; round < kLatencySteps; ++round) {
        settle(w);
        fitted << press();
        settle(w);
        w.Slider1.setValue(100);
        w.Picture1.widget()->repaint();
        settle(w);
        // The neighbours read ahead again once the detail is in.
        settle(w);
        heldBeside += w.aheadPicturesHeld() > 0 ? 1 : 0;
        zoomed << press();
    }
    const bool met = heldBeside == zoomed.size() && median(zoomed) <= 1.25 * median(fitted);
    std::printf("12000x8000 next after zooming in: %s; next on the fitted view %s; a neighbour decoded ahead beside "
                "the detail in %d of %d (goal: held, and within 1.25 times the fitted view's: %s)\n",
                qPrintable(figures(zoomed)), qPrintable(figures(fitted)), heldBeside, int(zoomed.size()),
                met ? "met" : "NOT MET");
}
} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench setUp(argc, argv);
    if (!setUp.handOver(QStringLiteral("zoom.pmt"), writeLibrary))
        return 1;
    const long baseline = statusKilobytes("VmRSS:");
    statement w;
    w.load();
    w.show();
    QCoreApplication::processEvents();
    // The picture at full detail, four bytes a pixel, as the view decodes it once zoomed beyond its fitted decode.
    const QSize full = w.shownPictureSize();
    const double decodedMb = double(full.width()) * full.height() * 4 / 1048576.0;
    std::printf("picture %dx%d, decoded %.0f MB; view area %.0f x %.0f twips\n", full.width(), full.height(),
                decodedMb, viewer::viewAreaWidth(w.Picture1.width()), viewer::viewAreaHeight(w.Picture1.height()));
    QImage target(forms::toPixels(viewer::viewAreaWidth(w.Picture1.width())),
                  forms::toPixels(viewer::viewAreaHeight(w.Picture1.height())), QImage::Format_RGB32);
    QWidget *view = w.Picture1.widget();

    for (int position = 1; position <= int(std::size(kMarkCounts)); ++position) {
        if (position > 1)
            w.Command2_Click();
        resetPeak();
        QElapsedTimer t;
        // The full detail is decoded in the background on the first step past the fitted decode and kept until
        // the next picture: it is waited for once, so that the steps below time the view with it, drawn as the
        // bare drawing draws it, rather than the fitted decode drawn larger while it is on its way.
        w.Slider1.setValue(100);
        while (w.isDecodingDetail())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
        w.Slider1.setValue(20);
        QList<double> sliderSteps, scrollSteps, bareZoom, barePan;
        // Slider steps from the fitted size to five times and back.
        for (int n = 21; n <= 100; ++n) {
            t.restart();
            w.Slider1.setValue(n);
            view->repaint();
            sliderSteps << t.nsecsElapsed() / 1e6;
            bareZoom << bareDraw(w, target);
        }
        // Scroll steps across the whole pan at zoom 5.
        for (int v = -50; v <= 50; v += 2) {
            t.restart();
            w.HScroll1.setValue(v);
            view->repaint();
            scrollSteps << t.nsecsElapsed() / 1e6;
            barePan << bareDraw(w, target);
        }
        const long peak = statusKilobytes("VmHWM:");
        const double sliderRatio = median(sliderSteps) / median(bareZoom);
        const double scrollRatio = median(scrollSteps) / median(barePan);
        std::printf("%3d marks: slider step %.2f ms (bare draw %.2f ms, ratio %.2f); scroll step %.2f ms (bare draw "
                    "%.2f ms, ratio %.2f); goal <= 2: %s\n",
                    w.markCount(), median(sliderSteps), median(bareZoom), sliderRatio, median(scrollSteps),
                    median(barePan), scrollRatio, std::max(sliderRatio, scrollRatio) <= 2 ? "met" : "NOT MET");
        std::printf("     slider steps %s; scroll steps %s\n", qPrintable(figures(sliderSteps)),
                    qPrintable(figures(scrollSteps)));
        std::printf("     peak memory while zooming and panning %.0f MB (start %.0f MB); goal below decoded + 64 = %.0f MB "
                    "above the start: %s\n",
                    peak / 1024.0, baseline / 1024.0, decodedMb + 64,
                    (peak - baseline) / 1024.0 < decodedMb + 64 ? "met" : "NOT MET");
        for (int n = 99; n >= 20; --n)
            w.Slider1.setValue(n);
    }
    zoomLatency(setUp);
    nextAfterZoom(setUp);
    return 0;
}
