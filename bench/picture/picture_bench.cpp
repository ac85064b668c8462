// Decode time and peak memory of large pictures through pictureio::load.
// Each picture is decoded in a fresh process (this program run with --decode) so that
// ru_maxrss measures that decode alone.

#include "platform/forms/picture/pictureio.h"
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

int decodeOne(const QString& path)
{
    const double before = peakRssMiB();
    QElapsedTimer timer;
    timer.start();
    const pictureio::Result result = pictureio::load(path);
    const qint64 ms = timer.elapsed();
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

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Generating in a child too keeps this process small: the decode children's peak
    // figures then start from a small parent.
    if (!runSelf({QStringLiteral("--generate"), dir.path()}))
        return 1;
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

    int failures = 0;
    for (const QString& file : files)
        failures += !runSelf({QStringLiteral("--decode"), QDir(dir.path()).filePath(file)});
    return failures ? 1 : 0;
}
