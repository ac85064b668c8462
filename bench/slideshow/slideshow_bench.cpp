// The processor time a slideshow costs while it waits: a forward show over two pictures with the interval
// "30" takes one step and then waits 30 seconds. Goal: the process's CPU time during that wait under 1 percent
// of the wall time. Also prints how often the wait woke up.
#include "bench/benchlibrary.h"
#include "bench/windowbench.h"
#include "platform/forms/wait.h"
#include "viewer/window/statement.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool writeLibrary(const QString &path)
{
    jetwriter::JetWriter writer(bench::pictureLibraryOptions());
    int pictures = -1, nodes = -1;
    if (!bench::startPictureLibrary(writer, path, &pictures, &nodes))
        return false;
    for (int i = 1; i <= 2; ++i) {
        const QByteArray jpeg = bench::drawingJpeg(QSize(1600, 1200), QStringLiteral("bench %1").arg(i));
        const QByteArray notes = "{\\rtf1\\ansi notes\\par}";
        if (!writer.appendRow(pictures, {i, i * 7, jpeg, notes, "say1", "say2", "name"}))
            return false;
    }
    if (!writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 7, "7395#8956#959933", jetwriter::Value()}))
        return false;
    return writer.finish();
}

// The steady clock, noting when the show's wait first sleeps and how often it sleeps.
class WatchedClock : public forms::WaitClock
{
public:
    explicit WatchedClock(forms::WaitClock &steady)
        : m_steady(steady)
    {
    }
    double seconds() override { return m_steady.seconds(); }
    void sleepInEvents(double seconds) override
    {
        if (sleeps++ == 0) {
            waitStartCpu = cpuSeconds();
            waitStartWall = m_steady.seconds();
        }
        m_steady.sleepInEvents(seconds);
    }
    int sleeps = 0;
    double waitStartCpu = 0;
    double waitStartWall = 0;

private:
    forms::WaitClock &m_steady;
};

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench setUp(argc, argv);
    if (!setUp.handOver(QStringLiteral("bench.pmt"), writeLibrary))
        return 1;
    statement w;
    w.load();
    w.show();
    w.Combo4.setText(QStringLiteral("30"));

    WatchedClock clock(forms::waitClock());
    forms::setWaitClock(&clock);
    w.Image13_Click();
    const double cpu = cpuSeconds() - clock.waitStartCpu;
    const double wall = clock.seconds() - clock.waitStartWall;
    forms::setWaitClock(nullptr);
    std::printf("slideshow wait: %.3f s wall, %.4f s CPU (%.3f %%; goal < 1 %%), %d wake-ups, position %s\n", wall,
                cpu, 100.0 * cpu / wall, clock.sleeps, qPrintable(w.Text3.text()));
    return 0;
}
