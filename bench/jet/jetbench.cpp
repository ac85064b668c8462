// Scans a 200,000-row table and reads 300 MB of long values in 16384-byte
// pieces, beside mdb-export of the same file and a plain read of it. Each
// measurement runs in a child process, so that its peak memory is its own.
//
//   jet_bench [WORKDIR]     (default: a temporary folder, removed afterwards)

#include "platform/jet/database.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/table.h"
#include "platform/jet/tableoperations.h"
#include "tools/jetwriter/jetwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The scan succeeds only when the table reports exactly this many rows found.
constexpr int kScanRows = 200000;
constexpr qint64 kMegabyte = 1024 * 1024;

// Wall time of the whole child, its peak resident size as wait4 reports it, and whether it exited
// with status 0.
struct Measurement
{
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Runs work in a forked child and reports its wall time and peak memory.
Measurement measure(const std::function<bool()> &work)
{
    // The timer starts before the fork, so the seconds include creating the child and waiting for
    // it, not only the work.
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    // The child leaves at once with the work's result as its exit status, running no destructors
    // or exit handlers of the parent's copied state.
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    struct rusage usage = {};
    // wait4 both reaps the child and fills usage with that child's own resource figures, so
    // ru_maxrss is its peak and not the parent's.
    wait4(pid, &status, 0, &usage);
    // A child killed by a signal, or one that returned false, gives ok false.
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

Measurement measureCommand(const std::vector<const char *> &argv)
{
    // The program's output goes to /dev/null, so printing costs nothing beyond the write calls; if
    // execvp fails the lambda returns false and the child exits with 1.
    return measure([&] {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        std::vector<char *> args;
        for (const char *a : argv)
            args.push_back(const_cast<char *>(a));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        return false;
    });
}

// A library with no password and one four-column table; row 4, for example, is 4, 12, "picture 4",
// 1.0.
bool writeScanLibrary(const QString &path)
{
    jetwriter::JetWriter writer;
    if (!writer.open(path))
        return false;
    const int t = writer.addTable({QStringLiteral("picdata"),
                                   {jetwriter::Column::int32(QStringLiteral("standby1")), jetwriter::Column::int32(QStringLiteral("picindex")),
                                    jetwriter::Column::text(QStringLiteral("picroad"), 50), jetwriter::Column::real(QStringLiteral("size"))}});
    for (int i = 1; i <= kScanRows; ++i) {
        if (!writer.appendRow(t, {i, i * 3, QStringLiteral("picture %1").arg(i), i * 0.25}))
            return false;
    }
    return writer.finish();
}

// One row per entry in sizes, numbered from 1, whose long value is filled with a byte pattern that
// depends on both position and row number, so no two values are alike.
bool writeLongValueLibrary(const QString &path, const std::vector<qint64> &sizes)
{
    jetwriter::JetWriter writer;
    if (!writer.open(path))
        return false;
    const int t = writer.addTable({QStringLiteral("picdata"),
                                   {jetwriter::Column::int32(QStringLiteral("standby1")), jetwriter::Column::ole(QStringLiteral("picfile"))}});
    int n = 1;
    for (qint64 size : sizes) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i * 31 + n);
        if (!writer.appendRow(t, {n++, bytes}))
            return false;
    }
    return writer.finish();
}

// Every field of every row is converted to text; the checksum of their lengths must come out above
// zero, and the row count must match, before the scan counts as done.
bool scanOurs(const QString &path)
{
    try {
        auto db = jet::Database::open(path, QString());
        auto table = db->openTable(QStringLiteral("picdata"));
        const int columns = int(table->columnNames().size());
        qint64 checksum = 0;
        // fetch returns false past the last row, which ends the loop.
        for (qint64 row = 0; table->fetch(row); ++row) {
            for (int c = 0; c < columns; ++c)
                checksum += table->value(row, c).toString().size();
        }
        return table->rowsFound() == kScanRows && checksum > 0;
    } catch (const jet::Error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

// Reads each record's long value in pieces of kExportChunkBytes through the data control; any read
// giving zero or fewer bytes fails at once, and the byte total must equal expectedBytes.
bool readLongValuesOurs(const QString &path, qint64 expectedBytes)
{
    jet::DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(QStringLiteral("picdata"));
    if (!control.refresh())
        return false;
    std::vector<char> buffer(static_cast<size_t>(jet::kExportChunkBytes));
    qint64 total = 0;
    for (; control.hasCurrentRecord(); control.moveNext()) {
        const qint64 size = control.fieldSize(QStringLiteral("picfile"));
        // When the size is not a multiple of the piece size, the last piece is shorter, and its
        // smaller n is what gets added to the total.
        for (qint64 offset = 0; offset < size; offset += jet::kExportChunkBytes) {
            const qint64 n = control.readChunk(QStringLiteral("picfile"), quint64(offset), buffer.data(), jet::kExportChunkBytes);
            if (n <= 0)
                return false;
            total += n;
        }
    }
    return total == expectedBytes;
}

// Reads the whole file and discards it; this serves both to warm the page cache and as the floor
// that readChunk is compared with.
bool plainRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::vector<char> buffer(static_cast<size_t>(jet::kExportChunkBytes));
    while (file.read(buffer.data(), qint64(buffer.size())) > 0) {
    }
    return true;
}

void report(const char *what, const Measurement &m)
{
    std::printf("  %-34s %8.3f s  peak %7ld KiB  %s\n", what, m.seconds, m.peakKilobytes, m.ok ? "" : "FAILED");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temporary;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString scanPath = dir + QStringLiteral("/scan.mdb");
    const QString longPath = dir + QStringLiteral("/long300.mdb");
    const QString oneMegPath = dir + QStringLiteral("/long1.mdb");
    const QString twoHundredMegPath = dir + QStringLiteral("/long200.mdb");

    std::printf("writing libraries in %s ...\n", qPrintable(dir));
    // Three values of 100 MB each, 300 MB in all, matching the total readLongValuesOurs expects
    // below.
    const std::vector<qint64> threeHundred(3, 100 * kMegabyte);
    // Each file is written in a child of its own, and the first failure stops the rest.
    if (!measure([&] { return writeScanLibrary(scanPath); }).ok
        || !measure([&] { return writeLongValueLibrary(longPath, threeHundred); }).ok
        || !measure([&] { return writeLongValueLibrary(oneMegPath, {kMegabyte}); }).ok
        || !measure([&] { return writeLongValueLibrary(twoHundredMegPath, {200 * kMegabyte}); }).ok) {
        std::fprintf(stderr, "could not write the libraries\n");
        return 1;
    }
    // Warm the page cache so that every reader sees the same conditions.
    plainRead(scanPath);
    plainRead(longPath);

    std::printf("scan of %d rows, every field read:\n", kScanRows);
    const Measurement ours = measure([&] { return scanOurs(scanPath); });
    const QByteArray scanFile = QFile::encodeName(scanPath);
    const Measurement mdb = measureCommand({"mdb-export", scanFile.constData(), "picdata"});
    report("jet scan", ours);
    report("mdb-export", mdb);
    if (mdb.ok)
        std::printf("  ratio jet / mdb-export: %.2f (goal: at most 1)\n", ours.seconds / mdb.seconds);

    std::printf("long values, 300 MB in 16384-byte pieces:\n");
    const Measurement pieces = measure([&] { return readLongValuesOurs(longPath, 300 * kMegabyte); });
    const Measurement plain = measure([&] { return plainRead(longPath); });
    report("jet readChunk", pieces);
    report("plain read of the file", plain);
    // Plain time over readChunk time: with 0.2 s plain and 0.4 s through jet the ratio is 0.50.
    std::printf("  speed ratio jet / plain: %.2f (goal: at least 0.5)\n", plain.seconds / pieces.seconds);

    std::printf("peak memory by value size:\n");
    // The two single-value files are read once first, so both peak measurements start from a warm
    // cache.
    plainRead(oneMegPath);
    plainRead(twoHundredMegPath);
    const Measurement small = measure([&] { return readLongValuesOurs(oneMegPath, kMegabyte); });
    const Measurement large = measure([&] { return readLongValuesOurs(twoHundredMegPath, 200 * kMegabyte); });
    report("1 MB value", small);
    report("200 MB value", large);
    // Only the measurements of this code decide the exit status; a failed mdb-export or plain read
    // does not.
    return ours.ok && pieces.ok && small.ok && large.ok ? 0 : 1;
}
