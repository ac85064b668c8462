/*
 * Tests the XdgShell opener and the replaceable shell instance against fake xdg-mime and xdg-open
 * scripts. The fixture writes both scripts into a temporary bin folder that it puts first on PATH,
 * and it creates Readme.PDF in a temporary program folder. On teardown it restores PATH and clears
 * FAKE_DEFAULT and the program folder. xdg-mime prints $FAKE_DEFAULT as the default program, and
 * xdg-open writes its argument to a log file that waitForLog polls for, since the opener runs in
 * another process. A result of 32 or below counts as failure, with ShellFileNotFound for a missing
 * file; anything above 32 is success.
 */
#include "platform/system/programfolder.h"
#include "platform/system/shell.h"
#include "platform/system/xdgshell.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts fake xdg-open and xdg-mime first on PATH: xdg-mime answers $FAKE_DEFAULT, xdg-open records
// the file it was asked to open.
class XdgShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both temporary folders must exist before any script or document is written into them.
        ASSERT_TRUE(m_bin.isValid() && m_folder.isValid());
        m_oldPath = qgetenv("PATH");
        m_log = m_bin.filePath(QStringLiteral("opened.txt"));
        writeScript(QStringLiteral("xdg-mime"), "#!/bin/sh\nprintf '%s\\n' \"$FAKE_DEFAULT\"\n");
        // The argument is written to a .part file and then renamed, so the log appears whole and
        // waitForLog never reads half of it.
        writeScript(QStringLiteral("xdg-open"),
                    "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(m_log) + ".part' && mv '"
                        + QFile::encodeName(m_log) + ".part' '" + QFile::encodeName(m_log) + "'\n");
        // The bin folder goes ahead of the old PATH, so the fakes are found before any real xdg
        // tools.
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ":" + m_oldPath);
        QFile doc(m_folder.filePath(QStringLiteral("Readme.PDF")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF-1.4\n");
        // Relative names such as readme.pdf are looked up in this folder by the opener.
        sys::setProgramFolder(m_folder.path());
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("FAKE_DEFAULT");
        sys::setProgramFolder(QString());
    }
    void writeScript(const QString &name, const QByteArray &body)
    {
        QFile script(m_bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(body);
        // Owner execute permission lets the scripts be run directly by name from PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString waitForLog()
    {
        // Polls every 10 ms for up to ten seconds; if the log never appears, the open fails and an
        // empty string is returned.
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(m_log) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile log(m_log);
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

    QTemporaryDir m_bin;
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
    QString m_log;
    sys::XdgShell m_shell;
};

TEST_F(XdgShellTest, MissingFileIsTwo)
{
    qputenv("FAKE_DEFAULT", "okular.desktop");
    // A relative name missing from the program folder and an absolute drive-letter path both give
    // ShellFileNotFound.
    EXPECT_EQ(m_shell.shellOpen(QStringLiteral("nothere.pdf")), sys::ShellFileNotFound);
    EXPECT_EQ(m_shell.shellOpen(QStringLiteral("C:\\readme.pdf")), sys::ShellFileNotFound);
}

TEST_F(XdgShellTest, NoDefaultProgramIsAFailure)
{
    // An empty default from xdg-mime means no program is registered, which must fail with a code
    // other than file-not-found.
    qputenv("FAKE_DEFAULT", "");
    const int result = m_shell.shellOpen(QStringLiteral("readme.pdf"));
    EXPECT_LE(result, 32);
    EXPECT_NE(result, sys::ShellFileNotFound);
}

TEST_F(XdgShellTest, NoXdgOpenIsAFailure)
{
    qputenv("FAKE_DEFAULT", "okular.desktop");
    // PATH now holds only the program folder, so neither the fake nor any real xdg-open can be
    // found.
    qputenv("PATH", QFile::encodeName(m_folder.path()));
    EXPECT_LE(m_shell.shellOpen(QStringLiteral("readme.pdf")), 32);
}

TEST_F(XdgShellTest, OpensTheFileFoundWithoutRegardToCase)
{
    qputenv("FAKE_DEFAULT", "okular.desktop");
    EXPECT_GT(m_shell.shellOpen(QStringLiteral("readme.pdf")), 32);
    // The log holds the real on-disk name, Readme.PDF, although the request was in lower case.
    EXPECT_EQ(waitForLog(), m_folder.filePath(QStringLiteral("Readme.PDF")));
}

// In a program folder whose name Qt cannot carry (code page 936 bytes), the opener is given the document's
// real name, and a program starts from its real name in the folder.
TEST_F(XdgShellTest, OpenerAndProgramsGetTheRealNames)
{
    qputenv("FAKE_DEFAULT", "okular.desktop");
    const QByteArray folder = QFile::encodeName(m_folder.path()) + "/g\xD7\xCA\xC1\xCF";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // Qt cannot remove what it cannot name.
    struct Removal {
        QByteArray folder;
        // The destructor runs on any exit from the test, including a failed ASSERT; the files go
        // first because rmdir needs an empty folder.
        ~Removal()
        {
            ::unlink((folder + "/readme.pdf").constData());
            ::unlink((folder + "/tool").constData());
            ::rmdir(folder.constData());
        }
    } removal{folder};
    const auto writeNative = [](const QByteArray &path, const QByteArray &bytes, mode_t mode) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, mode);
        // True only if open, a full write and close all succeed; the && chain stops at the first
        // failure.
        return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::close(fd) == 0;
    };
    ASSERT_TRUE(writeNative(folder + "/readme.pdf", "%PDF-1.4\n", 0644));
    // The tool script logs $0 and its physical working folder, separated by "|", so the test sees
    // both the path it was started by and where it ran.
    ASSERT_TRUE(writeNative(folder + "/tool", "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$(pwd -P)\" > '" + QFile::encodeName(m_log)
                                                  + ".part' && mv '" + QFile::encodeName(m_log) + ".part' '"
                                                  + QFile::encodeName(m_log) + "'\n",
                            0755));
    // The Qt-named program folder is cleared before the byte-named one is set, so only the latter
    // is in force.
    sys::setProgramFolder(QString());
    sys::setProgramFolderNative(folder);

    EXPECT_GT(m_shell.shellOpen(QStringLiteral("README.pdf")), 32);
    waitForLog();
    QFile opened(m_log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // xdg-open must receive the raw bytes of the path, in the file's own case, not an alias.
    EXPECT_EQ(opened.readAll(), folder + "/readme.pdf");
    opened.close();
    // The log is removed so that the next wait sees only what tool writes.
    ASSERT_TRUE(QFile::remove(m_log));

    // The request says tool.exe but the file on disk is tool, and the expected $0 below is
    // folder/tool.
    EXPECT_TRUE(m_shell.startProgram(QStringLiteral("tool.exe")));
    waitForLog();
    QFile started(m_log);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // Expected "<folder>/tool|<folder>": the program was started by its real path with the program
    // folder as its working folder.
    EXPECT_EQ(started.readAll(), folder + "/tool|" + folder);
    sys::setProgramFolderNative(QByteArray());
}

TEST(ShellInstance, TestsReplaceIt)
{
    // A Shell subclass that records opened paths and reports 33, just above the failure range.
    struct Recorder : sys::Shell {
        QStringList opened;
        int shellOpen(const QString &path, const QString &) override { opened << path; return 33; }
        bool startProgram(const QString &, const QStringList &, const QString &) override { return true; }
    } recorder;
    // setShell replaces the global instance; setShell(nullptr) puts back one that is not the
    // recorder, as the last check confirms.
    sys::setShell(&recorder);
    EXPECT_EQ(sys::shell().shellOpen(QStringLiteral("a.doc")), 33);
    sys::setShell(nullptr);
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("a.doc")});
    EXPECT_NE(&sys::shell(), &recorder);
}

} // namespace
