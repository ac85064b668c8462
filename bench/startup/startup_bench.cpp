// The tool of the on-screen benchmarks (run.sh: start-up; ../next/onscreen.sh: next), which time what the user
// waits for under X for marvolen, feh and qimgv:
//
//   startup_bench make FOLDER        writes, for the start-up, a library of one picture and that picture as a
//                                    file for each of: a 6000 x 4000 JPEG (jpeg6000), a 12000 x 8000 JPEG
//                                    (jpeg12000) and a 4000 x 3000 PNG (png4000): FOLDER/NAME.pmt and
//                                    FOLDER/NAME.jpg or .png; and, for next, FOLDER/next.pmt with 8 pictures of
//                                    6000 x 4000 whose main colour goes magenta, green, magenta, ... and the same
//                                    pictures as files FOLDER/next/01.jpg ... 08.jpg
//   startup_bench watch TIMEOUT_MS COLOUR
//                                    prints "ready" once it can read the screen, then waits until COLOUR
//                                    (magenta or green) covers a good part of the screen's middle band and prints
//                                    the time (nanoseconds of the realtime clock, as date +%s%N); "timeout" when
//                                    it never does
#include "tools/jetwriter/jetwriter.h"
#include "tools/jetwriter/libraryschema.h"

#include <QBuffer>
#include <QDir>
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

enum class Colour { Magenta, Green };

// A main colour with a gentle gradient and grain, so that the picture is as costly to decode as a photograph
// of its size rather than a flat area.
QImage benchPicture(QSize size, Colour colour, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(48u)) - 24;
            const int shade = (x + y) * 40 / (size.width() + size.height());
            line[x] = colour == Colour::Magenta
                ? qRgb(qBound(0, 215 + grain - shade, 255), qBound(0, 30 + grain / 2, 255),
                       qBound(0, 200 + grain + shade, 255))
                : qRgb(qBound(0, 30 + grain / 2, 255), qBound(0, 200 + grain - shade, 255),
                       qBound(0, 40 + grain + shade / 2, 255));
        }
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG at a quick compression, as a camera or a screenshot tool writes it.
    if (!image.save(&buffer, format, qstrcmp(format, "PNG") == 0 ? 20 : 90))
        return {};
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeLibrary(const QString &path, const QList<QByteArray> &pictures)
{
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    jetwriter::JetWriter writer(options);
    if (!writer.open(path))
        return false;
    const int table = writer.addTable(jetwriter::picdataSchema());
    const int nodes = writer.addTable(jetwriter::nodedataSchema());
    const QByteArray notes = "{\\rtf1\\ansi Bench\\par 100,100,2000,1500,A\\par}";
    for (int i = 0; i < pictures.size(); ++i) {
        if (!writer.appendRow(table, {i + 1, (i + 1) * 7, pictures[i], notes, "say1", "say2",
                                      QStringLiteral("picture%1").arg(i + 1)}))
            return false;
    }
    // The library password is the default one: no prompt.
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    return writer.finish();
}

int make(const QString &folder)
{
    struct StartPicture
    {
        const char *name;
        QSize size;
        const char *format;
        const char *extension;
    };
    const StartPicture starts[] = {{"jpeg6000", {6000, 4000}, "JPG", "jpg"},
                                   {"jpeg12000", {12000, 8000}, "JPG", "jpg"},
                                   {"png4000", {4000, 3000}, "PNG", "png"}};
    for (const StartPicture &start : starts) {
        const QByteArray bytes = encoded(benchPicture(start.size, Colour::Magenta, 7), start.format);
        const QString name = QString::fromLatin1(start.name);
        if (bytes.isEmpty() || !writeFile(folder + QStringLiteral("/%1.%2").arg(name, QString::fromLatin1(start.extension)), bytes)
            || !writeLibrary(folder + QStringLiteral("/%1.pmt").arg(name), {bytes}))
            return 1;
        std::printf("%s: %dx%d, %.1f MB\n", start.name, start.size.width(), start.size.height(), bytes.size() / 1e6);
    }

    constexpr int kNextPictures = 8;
    QList<QByteArray> pictures;
    if (!QDir(folder).mkpath(QStringLiteral("next")))
        return 1;
    for (int i = 0; i < kNextPictures; ++i) {
        const QByteArray bytes =
            encoded(benchPicture({6000, 4000}, i % 2 ? Colour::Green : Colour::Magenta, quint32(11 + i)), "JPG");
        if (bytes.isEmpty() || !writeFile(folder + QStringLiteral("/next/%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')), bytes))
            return 1;
        pictures << bytes;
    }
    if (!writeLibrary(folder + QStringLiteral("/next.pmt"), pictures))
        return 1;
    std::printf("next: %d pictures of 6000x4000\n", kNextPictures);
    return 0;
}

qint64 realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool isColour(QRgb c, Colour colour)
{
    return colour == Colour::Magenta ? qRed(c) > 140 && qBlue(c) > 140 && qGreen(c) < 110
                                     : qGreen(c) > 140 && qRed(c) < 110 && qBlue(c) < 130;
}

// The share of a band across the middle of the screen that shows the colour. A band is read in one small
// request, so that the screen is looked at every millisecond or so.
double colourShare(const QImage &band, Colour colour)
{
    int hits = 0;
    int samples = 0;
    for (int y = 0; y < band.height(); y += 2) {
        for (int x = 0; x < band.width(); x += 2) {
            hits += isColour(band.pixel(x, y), colour);
            ++samples;
        }
    }
    return samples ? double(hits) / samples : 0;
}

int watch(int timeoutMs, Colour colour)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QSize size = screen->size();
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QImage band = screen->grabWindow(0, 0, size.height() / 2 - 4, size.width(), 8).toImage();
        // A fitted picture crosses the middle of the screen over a good part of its width in every viewer.
        if (colourShare(band, colour) > 0.25) {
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
    if (mode == QStringLiteral("watch") && argc > 3) {
        QGuiApplication app(argc, argv);
        const Colour colour = qstrcmp(argv[3], "green") == 0 ? Colour::Green : Colour::Magenta;
        return watch(QString::fromLocal8Bit(argv[2]).toInt(), colour);
    }
    std::fprintf(stderr, "usage: startup_bench make FOLDER | watch TIMEOUT_MS magenta|green\n");
    return 1;
}
