// The tool of run.sh, which times process start to the first picture on screen under X for marvolen, feh and
// qimgv:
//
//   startup_bench make FOLDER        writes FOLDER/bench.pmt, a library whose first picture is a 6000 x 4000
//                                    JPEG, and that picture as FOLDER/first.jpg
//   startup_bench watch TIMEOUT_MS   prints "ready" once it can read the screen, then waits until the
//                                    picture's magenta covers part of it and prints the time (nanoseconds of
//                                    the realtime clock, as date +%s%N); "timeout" when it never does
#include "tools/jetwriter/jetwriter.h"
#include "tools/jetwriter/libraryschema.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>

#include <cstdio>
#include <ctime>

namespace {

const QSize kPictureSize(6000, 4000);

// Magenta with a gentle gradient and grain, so that the JPEG is as costly to decode as a photograph of its
// size rather than a flat area.
QImage benchPicture()
{
    QImage image(kPictureSize, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(48u)) - 24;
            const int shade = (x + y) * 40 / (kPictureSize.width() + kPictureSize.height());
            line[x] = qRgb(qBound(0, 215 + grain - shade, 255), qBound(0, 30 + grain / 2, 255),
                           qBound(0, 200 + grain + shade, 255));
        }
    }
    return image;
}

int make(const QString &folder)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!benchPicture().save(&buffer, "JPG", 90))
        return 1;
    QFile file(folder + QStringLiteral("/first.jpg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return 1;
    file.close();

    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    jetwriter::JetWriter writer(options);
    if (!writer.open(folder + QStringLiteral("/bench.pmt")))
        return 1;
    const int pictures = writer.addTable(jetwriter::picdataSchema());
    const int nodes = writer.addTable(jetwriter::nodedataSchema());
    const QByteArray notes = "{\\rtf1\\ansi Bench\\par 100,100,2000,1500,A\\par}";
    if (!writer.appendRow(pictures, {1, 7, jpeg, notes, "say1", "say2", "first"}))
        return 1;
    // The library password is the default one: no prompt.
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return 1;
    if (!writer.finish())
        return 1;
    std::printf("first picture %dx%d, %.1f MB as JPEG\n", kPictureSize.width(), kPictureSize.height(),
                jpeg.size() / 1e6);
    return 0;
}

qint64 realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The share of the screen, sampled on a grid, that shows the picture's magenta.
double magentaShare(const QImage &screen)
{
    int hits = 0;
    int samples = 0;
    for (int y = 0; y < screen.height(); y += 8) {
        for (int x = 0; x < screen.width(); x += 8) {
            const QRgb c = screen.pixel(x, y);
            hits += qRed(c) > 140 && qBlue(c) > 140 && qGreen(c) < 110;
            ++samples;
        }
    }
    return samples ? double(hits) / samples : 0;
}

int watch(int timeoutMs)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QImage shot = screen->grabWindow(0).toImage();
        // A fitted picture in a window of its own covers well over this much of a 1280 x 1024 screen.
        if (magentaShare(shot) > 0.03) {
            std::printf("%lld\n", realtimeNs());
            return 0;
        }
    }
    std::printf("timeout\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("make") && argc > 2) {
        return make(QString::fromLocal8Bit(argv[2]));
    }
    if (mode == QStringLiteral("watch") && argc > 2) {
        QGuiApplication app(argc, argv);
        return watch(QString::fromLocal8Bit(argv[2]).toInt());
    }
    std::fprintf(stderr, "usage: startup_bench make FOLDER | watch TIMEOUT_MS\n");
    return 1;
}
