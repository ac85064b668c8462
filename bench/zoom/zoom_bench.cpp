// Zooming and panning a 6000 x 6000 picture with 0, 10 and 100 picture marks in the shown main window: the
// time of one slider step and of one scroll step (handlers and the repaint of the view), beside drawing the
// visible part of the picture alone at the same zoom. Goals: each step within 2 times the bare drawing, and
// no full-size copy of the zoomed picture (peak memory below the decoded picture plus 64 MB at zoom 5).
#include "bench/benchlibrary.h"
#include "bench/windowbench.h"
#include "viewer/view/fitrules.h"
#include "viewer/window/statement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

using bench::median;

constexpr int kSide = 6000;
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
        std::printf("%3d marks: slider step %.2f ms (bare draw %.2f ms, ratio %.2f); scroll step %.2f ms (bare draw "
                    "%.2f ms, ratio %.2f); goal <= 2\n",
                    w.markCount(), median(sliderSteps), median(bareZoom), median(sliderSteps) / median(bareZoom),
                    median(scrollSteps), median(barePan), median(scrollSteps) / median(barePan));
        std::printf("     peak memory while zooming and panning %.0f MB (start %.0f MB); goal below decoded + 64 = %.0f MB "
                    "above the start\n",
                    peak / 1024.0, baseline / 1024.0, decodedMb + 64);
        for (int n = 99; n >= 20; --n)
            w.Slider1.setValue(n);
    }
    return 0;
}
