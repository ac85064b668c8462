// Decode time and peak memory of large pictures through pictureio::load.
// Each picture is decoded in a fresh process (this program run with --decode) so that
// ru_maxrss measures that decode alone.
//
// Then a 4000 x 3000 PNG photograph and a drawing scanned at 1 bit, 14000 x 9900 BMP, decoded for a
// 1920 x 1080 view, as the picture view decodes them, and the scan at its full detail, each in fresh
// processes: the first, median and slowest time and the peak memory. feh.sh sets the same PNG beside feh.
// Last the goal for drawings: a WMF and an EMF of 300,000 records (small filled rectangles), and the same with
// one record in ten a short text, decoded for the same view within three times what a 6000 x 4000 JPEG
// photograph takes, the converting process below 150 MiB.
// Modes used by it:
//   picture_bench --write-png PATH [WIDTH HEIGHT]   writes the photograph (magenta with grain)
//   picture_bench --decode-fit PATH WIDTH HEIGHT    one decode for a view (0 x 0: the full detail), timed
//   picture_bench --png                             the photograph's runs alone
//   picture_bench --metafiles                       the drawings' goal alone: WMF and EMF of 300,000 records
//   picture_bench --write-drawing PATH KIND N       writes a drawing of N records, KIND wmf, emf, wmf-converted
//                                                   or emf-converted (with a record only the converters take),
//                                                   wmf-text or emf-text (one record in ten a label), and
//                                                   wmf-text-converted or emf-text-converted

#include "platform/forms/picture/pictureio.h"
#include "tests/picture/bmpwriter.h"
#include "tests/picture/metafilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Peak resident memory of this process image. getrusage's ru_maxrss survives fork and
// exec, so a child started by the generating parent would report the parent's peak;
// VmHWM in /proc/self/status belongs to the current address space only.
double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0 / kMiB;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024.0 / kMiB;  // KiB on Linux
}

// Magenta with a gradient and grain: a PNG about as costly to decode as a photograph of its size.
QImage photograph(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            const int shade = (x + y) * 40 / (size.width() + size.height());
            line[x] = qRgb(qBound(0, 215 + grain - shade, 255), qBound(0, 30 + grain / 2, 255),
                           qBound(0, 200 + grain + shade, 255));
        }
    }
    return image;
}

// An empty view: the picture's full detail.
int decodeFit(const QString& path, QSize view)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const double before = peakRssMiB();
    QElapsedTimer timer;
    timer.start();
    const pictureio::Result result = view.isEmpty() ? pictureio::decodeFullDetail(bytes) : pictureio::decode(bytes, view);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!result.isOk())
        return 1;
    // The peak of the largest child this decode waited for: a metafile's converting process.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    // One line for the parent: milliseconds, peak MiB, MiB before the decode, decoded size, the child's peak MiB.
    std::printf("%.1f %.1f %.1f %d %d %.1f\n", ms, peakRssMiB(), before, result.image.width(), result.image.height(),
                children.ru_maxrss * 1024.0 / kMiB);
    return 0;
}

int decodeOne(const QString& path)
{
    const double before = peakRssMiB();
    QElapsedTimer timer;
    timer.start();
    const pictureio::Result result = pictureio::load(path);
    const qint64 ms = timer.elapsed();
    // A picture whose decode would take more than one picture may is refused, before anything is allocated.
    if (result.error == pictureio::Error::TooLarge) {
        std::printf("%-6s refused in %lld ms, peak RSS %7.1f MiB (%.1f before): %s\n",
                    qPrintable(pictureio::formatName(result.format)), ms, peakRssMiB(), before,
                    qPrintable(result.message));
        return 0;
    }
    if (!result.isOk()) {
        std::printf("  failed: %s\n", qPrintable(result.message));
        return 1;
    }
    const double decoded = double(result.image.sizeInBytes()) / kMiB;
    std::printf("%-6s %6d x %-6d file %7.1f MiB  decoded %7.1f MiB  %6lld ms  peak RSS %7.1f MiB (%.1f before)  peak/decoded %.2f\n",
                qPrintable(pictureio::formatName(result.format)), result.pixelSize.width(), result.pixelSize.height(),
                double(QFile(path).size()) / kMiB, decoded, ms, peakRssMiB(), before, peakRssMiB() / decoded);
    return 0;
}

QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int generate(const QDir& directory)
{
    std::printf("generating pictures in %s\n", qPrintable(directory.path()));
    QStringList files;
    {
        // 5800 x 5800 at 24 bits: about 100 MB of BMP, just above Qt's default 128 MB decode limit once decoded.
        const QImage big = pattern(QSize(5800, 5800));
        files << directory.filePath(QStringLiteral("big-bmp"));
        big.save(files.last(), "BMP");
        files << directory.filePath(QStringLiteral("big-jpeg"));
        big.save(files.last(), "JPEG", 90);
    }
    {
        // 549 MiB decoded whole, beyond what one decoded picture may take: the time it takes to be refused.
        const QImage huge = pattern(QSize(12000, 12000));
        files << directory.filePath(QStringLiteral("huge-jpeg"));
        huge.save(files.last(), "JPEG", 85);
    }
    {
        // 5000 x 5000 units at 96 per inch, and the same frame in 0.01 mm: 5000 x 5000 pixels.
        std::vector<metafilewriter::FilledRect> rects;
        for (int i = 0; i < 200; ++i)
            rects.push_back({QRect(i * 25, i * 25, 5000 - i * 50, 5000 - i * 50), QColor::fromHsv(i * 7 % 360, 200, 220)});
        files << directory.filePath(QStringLiteral("big-wmf"));
        writeFile(files.last(), metafilewriter::wmf(QSize(5000, 5000), rects, 96));
        files << directory.filePath(QStringLiteral("big-emf"));
        writeFile(files.last(), metafilewriter::emf(QSize(5000, 5000), QRect(0, 0, 132292, 132292), rects));
    }

    return 0;
}

// A drawing of records records, 4800 x 3600 pixels; converted, with a record that leaves it to libwmf or
// libemf2svg; labelled, with one record in ten a short text.
bool writeDrawing(const QString& path, bool emf, int records, bool converted = false, bool labelled = false)
{
    const QSize size(4800, 3600);
    if (labelled)
        return writeFile(path, metafilewriter::labelledDrawing(size, records, emf,
                                                               !converted ? QByteArray()
                                                               : emf      ? metafilewriter::emfForConverter()
                                                                          : metafilewriter::wmfForConverter()));
    // A rectangle a record, and three records for each of its colours.
    const auto rects = metafilewriter::drawing(size, records * 100 / 103);
    const QRect frame(0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96);
    return writeFile(path, emf ? metafilewriter::emf(size, frame, rects, converted ? metafilewriter::emfForConverter() : QByteArray())
                               : metafilewriter::wmf(size, rects, 96, {}, converted ? metafilewriter::wmfForConverter() : QByteArray()));
}

QByteArray runSelfOutput(const QStringList& arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return child.readAllStandardOutput();
}

// The picture at path decoded for view (empty: its full detail) in fresh processes: first, median and slowest
// run.
int forView(const QString& label, const QString& path, QSize view, int runs)
{
    QList<double> times;
    double peak = 0;
    QByteArray decoded;
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> fields = runSelfOutput({QStringLiteral("--decode-fit"), path, QString::number(view.width()),
                                                        QString::number(view.height())}).trimmed().split(' ');
        if (fields.size() != 6)
            return 1;
        times << fields[0].toDouble();
        peak = std::max(peak, fields[1].toDouble());
        decoded = fields[3] + " x " + fields[4];
    }
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const QString shown = view.isEmpty() ? QStringLiteral("at full detail")
                                         : QStringLiteral("for a %1 x %2 view").arg(view.width()).arg(view.height());
    std::printf("%s (%.1f MiB) %s, decoded at %s: %d runs, first %.1f ms, median %.1f ms, slowest %.1f ms; peak RSS "
                "%.1f MiB\n",
                qPrintable(label), double(QFile(path).size()) / kMiB, qPrintable(shown), decoded.constData(), runs,
                times.first(), sorted[sorted.size() / 2], sorted.last(), peak);
    return 0;
}

// The PNG photograph decoded for a view.
int pngForView(const QDir& directory, int runs)
{
    const QSize size(4000, 3000);
    const QString path = directory.filePath(QStringLiteral("photo-png"));
    if (!photograph(size).save(path, "PNG"))
        return 1;
    return forView(QStringLiteral("PNG %1 x %2").arg(size.width()).arg(size.height()), path, QSize(1920, 1080), runs);
}

// The 1-bit scan of a drawing decoded for a view and at its full detail.
int scanForView(const QDir& directory, int runs)
{
    const QSize size(14000, 9900);
    const QString path = directory.filePath(QStringLiteral("scan-bmp"));
    if (!writeFile(path, bmpwriter::monoScan(size)))
        return 1;
    const QString label = QStringLiteral("1-bit BMP %1 x %2").arg(size.width()).arg(size.height());
    return forView(label, path, QSize(1920, 1080), runs) + forView(label, path, QSize(), runs);
}

// Runs of one decode for a view in fresh processes.
struct Runs {
    QList<double> times;  // in the order run
    double childPeak = 0;  // MiB, of the converting process
    QByteArray decoded;

    double median() const
    {
        QList<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double slowest() const { return *std::max_element(times.begin(), times.end()); }
};

std::optional<Runs> decodeRuns(const QString& path, QSize view, int runs)
{
    Runs result;
    for (int run = 0; run < runs; ++run) {
        const QList<QByteArray> fields = runSelfOutput({QStringLiteral("--decode-fit"), path, QString::number(view.width()),
                                                        QString::number(view.height())}).trimmed().split(' ');
        if (fields.size() != 6)
            return std::nullopt;
        result.times << fields[0].toDouble();
        result.childPeak = std::max(result.childPeak, fields[5].toDouble());
        result.decoded = fields[3] + " x " + fields[4];
    }
    return result;
}

// Drawings of 300,000 records, a WMF and an EMF, against a 6000 x 4000 JPEG photograph, each decoded for a
// 1920 x 1080 view as the picture view decodes them.
int metafileGoal(const QDir& directory, int runs)
{
    constexpr int kRecords = 300000;
    constexpr double kTimesJpeg = 3.0;
    constexpr double kChildMiB = 150.0;
    const QSize view(1920, 1080);
    const QString jpeg = directory.filePath(QStringLiteral("photo-jpeg"));
    if (!photograph(QSize(6000, 4000)).save(jpeg, "JPEG", 90))
        return 1;
    const std::optional<Runs> photo = decodeRuns(jpeg, view, runs);
    if (!photo)
        return 1;
    std::printf("JPEG 6000 x 4000 for a %d x %d view, decoded at %s: %d runs, first %.1f ms, median %.1f ms, "
                "slowest %.1f ms\n",
                view.width(), view.height(), photo->decoded.constData(), runs, photo->times.first(), photo->median(),
                photo->slowest());
    int failures = 0;
    for (const bool labelled : {false, true}) {
        for (const bool emf : {false, true}) {
            const QString path = directory.filePath(QStringLiteral("drawing-%1%2").arg(emf ? "emf" : "wmf",
                                                                                        labelled ? "-text" : ""));
            if (!writeDrawing(path, emf, kRecords, false, labelled))
                return 1;
            const char* with = labelled ? " with text" : "";
            const std::optional<Runs> drawing = decodeRuns(path, view, runs);
            if (!drawing) {
                std::printf("%s of %d records%s: not drawn\n", emf ? "EMF" : "WMF", kRecords, with);
                ++failures;
                continue;
            }
            const bool met = drawing->median() <= kTimesJpeg * photo->median() && drawing->childPeak < kChildMiB;
            std::printf("goal: %s of %d records%s (%.1f MiB) drawn at %s: %d runs, first %.1f ms, median %.1f ms, "
                        "slowest %.1f ms (within %.0f x the JPEG's median, %.1f ms); converting process peak RSS %.1f "
                        "MiB (below %.0f MiB): %s\n",
                        emf ? "EMF" : "WMF", kRecords, with, double(QFile(path).size()) / kMiB,
                        drawing->decoded.constData(), runs, drawing->times.first(), drawing->median(),
                        drawing->slowest(), kTimesJpeg, kTimesJpeg * photo->median(), drawing->childPeak, kChildMiB,
                        met ? "met" : "NOT MET");
        }
    }
    // For comparison, no goal: drawings that have a record only the converters take, of as many records as
    // they convert within the time a drawing may take.
    constexpr int kConvertedRecords = 40000;
    for (const bool emf : {false, true}) {
        const QString path = directory.filePath(emf ? QStringLiteral("converted-emf") : QStringLiteral("converted-wmf"));
        if (!writeDrawing(path, emf, kConvertedRecords, true))
            return 1;
        const std::optional<Runs> drawing = decodeRuns(path, view, runs);
        if (!drawing) {
            std::printf("%s of %d records through the converter: not drawn\n", emf ? "EMF" : "WMF", kConvertedRecords);
            continue;
        }
        std::printf("%s of %d records through the converter, drawn at %s: %d runs, first %.1f ms, median %.1f ms, "
                    "slowest %.1f ms; converting process peak RSS %.1f MiB\n",
                    emf ? "EMF" : "WMF", kConvertedRecords, drawing->decoded.constData(), runs, drawing->times.first(),
                    drawing->median(), drawing->slowest(), drawing->childPeak);
    }
    return failures;
}

bool runSelf(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--decode"))
        return decodeOne(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--generate"))
        return generate(QDir(args[2]));
    if (args.size() == 5 && args[1] == QLatin1String("--decode-fit"))
        return decodeFit(args[2], QSize(args[3].toInt(), args[4].toInt()));
    if (args.size() == 5 && args[1] == QLatin1String("--write-drawing"))
        return writeDrawing(args[2], args[3].startsWith(QLatin1String("emf")), args[4].toInt(),
                            args[3].contains(QLatin1String("-converted")), args[3].contains(QLatin1String("-text")))
                   ? 0 : 1;
    if ((args.size() == 3 || args.size() == 5) && args[1] == QLatin1String("--write-png")) {
        const QSize size = args.size() == 5 ? QSize(args[3].toInt(), args[4].toInt()) : QSize(4000, 3000);
        return photograph(size).save(args[2], "PNG") ? 0 : 1;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    if (args.size() == 2 && args[1] == QLatin1String("--png"))
        return pngForView(QDir(dir.path()), 7);
    if (args.size() == 2 && args[1] == QLatin1String("--metafiles"))
        return metafileGoal(QDir(dir.path()), 7);
    // Generating in a child too keeps this process small: the decode children's peak
    // figures then start from a small parent.
    if (!runSelf({QStringLiteral("--generate"), dir.path()}))
        return 1;
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

    int failures = 0;
    for (const QString& file : files)
        failures += !runSelf({QStringLiteral("--decode"), QDir(dir.path()).filePath(file)});
    failures += pngForView(QDir(dir.path()), 7) != 0;
    failures += scanForView(QDir(dir.path()), 7) != 0;
    failures += metafileGoal(QDir(dir.path()), 7) != 0;
    return failures ? 1 : 0;
}
