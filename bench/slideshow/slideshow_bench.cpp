// The processor time a slideshow costs while it waits: a forward show over two pictures with the interval
// "30" takes one step and then waits 30 seconds. Goal: the process's CPU time during that wait under 1 percent
// of the wall time. Also prints how often the wait woke up.
#include "library/handoff.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/forms/wait.h"
#include "platform/system/programfolder.h"
#include "tools/jetwriter/libraryschema.h"
#include "tools/makesample/drawings.h"
#include "viewer/window/statement.h"

#include <QApplication>
#include <QTemporaryDir>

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
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    jetwriter::JetWriter writer(options);
    if (!writer.open(path))
        return false;
    const int pictures = writer.addTable(jetwriter::picdataSchema());
    const int nodes = writer.addTable(jetwriter::nodedataSchema());
    for (int i = 1; i <= 2; ++i) {
        const QImage image = samplegen::drawEngineeringPicture(samplegen::DrawingKind(0), QSize(1600, 1200), i,
                                                               QStringLiteral("bench"));
        const QByteArray jpeg = samplegen::encodePicture(image, samplegen::PictureFormat::Jpeg);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    sys::setProgramFolder(dir.path());
    forms::ScriptedDialogs dialogs;
    const QString name = QStringLiteral("bench.pmt");
    if (!writeLibrary(dir.filePath(name))) {
        std::fprintf(stderr, "cannot write the library\n");
        return 1;
    }
    library::writeHandOffFile(dir.path(), name);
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
