#include "platform/system/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a forked child that reports its temporary folder through a pipe; returns the folder.
template<typename Body>
QString folderOfChild(Body body, int *status)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QString();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray folder = QFile::encodeName(sys::privateTempFolder());
        QFile file(sys::tempFile(QStringLiteral("PicTemp")));
        file.open(QIODevice::WriteOnly);
        file.write("ok");
        file.close();
        if (::write(fds[1], folder.constData(), folder.size()) < 0)
            ::_exit(3);
        ::close(fds[1]);
        body();
        ::_exit(4);
    }
    ::close(fds[1]);
    QByteArray folder;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        folder.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(pid, status, 0);
    return QFile::decodeName(folder);
}

TEST(PrivateTempFolder, IsPrivateAndRemovable)
{
    const QString folder = sys::privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
    EXPECT_EQ(sys::privateTempFolder(), folder);
    QFile file(sys::tempFile(QStringLiteral("RichTemp1")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    sys::removePrivateTempFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString again = sys::privateTempFolder();
    EXPECT_NE(again, folder);
    EXPECT_TRUE(QFileInfo(again).isDir());
}

TEST(PrivateTempFolder, RemovedAtNormalExit)
{
    int status = 0;
    const QString folder = folderOfChild([] { std::exit(0); }, &status);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PrivateTempFolder, RemovedOnTermAndInterrupt)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        int status = 0;
        const QString folder = folderOfChild([signalNumber] { ::raise(signalNumber); }, &status);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    }
}

TEST(PrivateTempFolder, ChildDoesNotRemoveParentsFolder)
{
    const QString parentFolder = sys::privateTempFolder();
    const pid_t pid = ::fork();
    if (pid == 0)
        std::exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(QFileInfo(parentFolder).isDir());
}

} // namespace
