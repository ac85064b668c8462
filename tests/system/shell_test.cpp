#include "platform/system/programfolder.h"
#include "platform/system/shell.h"
#include "platform/system/xdgshell.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Puts fake xdg-open and xdg-mime first on PATH: xdg-mime answers $FAKE_DEFAULT, xdg-open records
// the file it was asked to open.
class XdgShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid() && m_folder.isValid());
        m_oldPath = qgetenv("PATH");
        m_log = m_bin.filePath(QStringLiteral("opened.txt"));
        writeScript(QStringLiteral("xdg-mime"), "#!/bin/sh\nprintf '%s\\n' \"$FAKE_DEFAULT\"\n");
        writeScript(QStringLiteral("xdg-open"),
                    "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(m_log) + ".part' && mv '"
                        + QFile::encodeName(m_log) + ".part' '" + QFile::encodeName(m_log) + "'\n");
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ":" + m_oldPath);
        QFile doc(m_folder.filePath(QStringLiteral("Readme.PDF")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF-1.4\n");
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
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString waitForLog()
    {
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
    EXPECT_EQ(m_shell.shellOpen(QStringLiteral("nothere.pdf")), sys::ShellFileNotFound);
    EXPECT_EQ(m_shell.shellOpen(QStringLiteral("C:\\readme.pdf")), sys::ShellFileNotFound);
}

TEST_F(XdgShellTest, NoDefaultProgramIsAFailure)
{
    qputenv("FAKE_DEFAULT", "");
    const int result = m_shell.shellOpen(QStringLiteral("readme.pdf"));
    EXPECT_LE(result, 32);
    EXPECT_NE(result, sys::ShellFileNotFound);
}

TEST_F(XdgShellTest, NoXdgOpenIsAFailure)
{
    qputenv("FAKE_DEFAULT", "okular.desktop");
    qputenv("PATH", QFile::encodeName(m_folder.path()));
    EXPECT_LE(m_shell.shellOpen(QStringLiteral("readme.pdf")), 32);
}

TEST_F(XdgShellTest, OpensTheFileFoundWithoutRegardToCase)
{
    qputenv("FAKE_DEFAULT", "okular.desktop");
    EXPECT_GT(m_shell.shellOpen(QStringLiteral("readme.pdf")), 32);
    EXPECT_EQ(waitForLog(), m_folder.filePath(QStringLiteral("Readme.PDF")));
}

TEST(ShellInstance, TestsReplaceIt)
{
    struct Recorder : sys::Shell {
        QStringList opened;
        int shellOpen(const QString &path, const QString &) override { opened << path; return 33; }
        bool startProgram(const QString &, const QStringList &, const QString &) override { return true; }
    } recorder;
    sys::setShell(&recorder);
    EXPECT_EQ(sys::shell().shellOpen(QStringLiteral("a.doc")), 33);
    sys::setShell(nullptr);
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("a.doc")});
    EXPECT_NE(&sys::shell(), &recorder);
}

} // namespace
