// A library kept inside another library, handed from one marvolen process to the next: the copy stays while
// any process that opened it runs, whatever a later start prunes, and goes once none holds it.
#include "tests/catalogue/fixture.h"

#include "library/handoff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>

namespace catalogue_test {
namespace {

constexpr int kProcessWaitMs = 60000;

// A marvolen in a process of its own (see marvolenprocess.cpp), with its report.
class MarvolenProcess
{
public:
    explicit MarvolenProcess(const QString &programFolder, const QStringList &arguments = {})
    {
        m_process.setProgram(QStringLiteral(MARVOLEN_PROCESS));
        m_process.setArguments(QStringList{programFolder} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~MarvolenProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kProcessWaitMs);
        }
    }
    // The lines it wrote once it has started (and followed its click), up to "ready".
    QStringList report()
    {
        while (!m_lines.contains(QStringLiteral("ready"))) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(kProcessWaitMs))
                break;
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        }
        return m_lines;
    }
    // Ends it as its user would leave it; true when it ended by itself with success.
    bool end()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(kProcessWaitMs) && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

bool setAge(const QString &path, std::chrono::seconds age)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age.count();
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

using ProcessesTest = WindowTest;

TEST_F(ProcessesTest, ACopyHeldByASecondMarvolenOutlivesALaterStartAndGoesAfterIt)
{
    constexpr std::chrono::seconds kTwoDays{2 * 24 * 3600};
    const QString innerPath = cache.filePath(QStringLiteral("inner.pmt"));
    ASSERT_TRUE(writeLibrary(innerPath, pictures(2), {rootRow()}));
    QFile inner(innerPath);
    ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
    NodeRow link;
    link.key = QStringLiteral("a");
    link.text = QStringLiteral("a");
    link.sort = 2;
    link.keyIndex = QStringLiteral("1_");
    link.parent = QStringLiteral("ischild");
    link.picture = 10;
    link.link = QStringLiteral("sub\\inner.pmt");
    link.keptCopy = inner.readAll();
    ASSERT_TRUE(writeLibrary(programFile(QStringLiteral("h.pmt")), pictures(1), {rootRow(), link}));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("h.pmt")));
    // The program that the first would start: the test starts the next marvolen itself.
    QFile program(programFile(QStringLiteral("marvolen")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();

    // The first marvolen follows the link: it writes the copy and hands it over.
    MarvolenProcess first(dir.path(), {QStringLiteral("--right-click"), QStringLiteral("a")});
    const QStringList firstReport = first.report();
    ASSERT_TRUE(firstReport.contains(QStringLiteral("open ") + programFile(QStringLiteral("h.pmt"))))
        << firstReport.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(firstReport.contains(QStringLiteral("started ") + programFile(QStringLiteral("marvolen"))))
        << firstReport.join(QLatin1Char('|')).toStdString();

    // The second opens the copy; the first then ends.
    MarvolenProcess second(dir.path());
    const QStringList secondReport = second.report();
    ASSERT_EQ(secondReport.size(), 2) << secondReport.join(QLatin1Char('|')).toStdString();
    const QString copy = secondReport.first().mid(int(qstrlen("open ")));
    const QString linkFolder = cache.filePath(QStringLiteral("tessan-marvolen/links"));
    ASSERT_TRUE(copy.startsWith(linkFolder + QLatin1Char('/'))) << copy.toStdString();
    EXPECT_TRUE(first.end());

    // Both the copy's folder and a folder no one holds are two days old when a third marvolen starts.
    const QString copyFolder = QFileInfo(copy).path();
    const QString unheld = linkFolder + QStringLiteral("/unheld");
    ASSERT_EQ(::mkdir(QFile::encodeName(unheld).constData(), 0700), 0);
    ASSERT_TRUE(setAge(copyFolder, kTwoDays));
    ASSERT_TRUE(setAge(unheld, kTwoDays));
    MarvolenProcess third(dir.path());
    EXPECT_EQ(third.report(), (QStringList{QStringLiteral("none"), QStringLiteral("ready")}));
    EXPECT_FALSE(QFileInfo::exists(unheld));
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_TRUE(third.end());

    // Once the second has ended, the next start removes the copy.
    EXPECT_TRUE(second.end());
    EXPECT_TRUE(QFileInfo(copy).isFile());
    MarvolenProcess fourth(dir.path());
    EXPECT_EQ(fourth.report(), (QStringList{QStringLiteral("none"), QStringLiteral("ready")}));
    EXPECT_FALSE(QFileInfo::exists(copyFolder));
    EXPECT_TRUE(fourth.end());
}

} // namespace
} // namespace catalogue_test
