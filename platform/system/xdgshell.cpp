#include "platform/system/xdgshell.h"

#include "platform/system/files.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace sys {

namespace {

// xdg-mime is a script that answers at once; a hung one must not hang the program.
constexpr int kMimeQueryTimeoutMs = 5000;

QString defaultProgramFor(const QString &xdgMime, const QString &mimeType)
{
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kMimeQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// Starts program with arguments in workingDir, all given as the bytes of their names, and does not wait for
// it: QProcess takes them as text and would write a name that is not UTF-8 as U+FFFD. The program runs in a
// session of its own as a grandchild, so that no zombie is left; false when it could not be started.
bool startDetachedNative(const QByteArray &program, const QList<QByteArray> &arguments, const QByteArray &workingDir)
{
    // Everything the children use is made before fork: between fork and exec only async-signal-safe calls.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const char *const folder = workingDir.isEmpty() ? nullptr : workingDir.constData();

    // The grandchild writes errno here when it cannot start; a successful exec closes the pipe unwritten.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // What the program inherits: no blocked signals, and SIGPIPE as it comes (Qt ignores it in this
            // process, and an ignored signal stays ignored across exec).
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            int error = 0;
            if (folder && ::chdir(folder) != 0)
                error = errno;
            else
                ::execve(argv[0], argv.data(), environ);
            if (error == 0)
                error = errno;
            ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
            ::_exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == 0;
}

} // namespace

int XdgShell::shellOpen(const QString &path, const QString &workingDir)
{
    const QString base = workingDir.isEmpty() ? programFolder() : workingDir;
    const QString target = mapWindowsPath(path, base);
    const QFileInfo info(target);
    if (target.isEmpty() || !info.exists())
        return ShellFileNotFound;

    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgOpen.isEmpty() || xdgMime.isEmpty())
        return ShellNoAssociation;
    const QString mimeType = info.isDir() ? QStringLiteral("inode/directory")
                                          : QMimeDatabase().mimeTypeForFile(info).name();
    if (defaultProgramFor(xdgMime, mimeType).isEmpty())
        return ShellNoAssociation;
    // The opener gets the file's real name: an alias of ours means nothing to it.
    if (!startDetachedNative(QFile::encodeName(xdgOpen), {nativePath(info.absoluteFilePath())}, nativePath(base)))
        return ShellNoAssociation;
    return ShellStarted;
}

bool XdgShell::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    const QString base = workingDir.isEmpty() ? programFolder() : workingDir;
    const QString target = mapWindowsPath(program, base);
    if (target.isEmpty() || !QFileInfo(target).isFile() || !QFileInfo(target).isExecutable())
        return false;
    QList<QByteArray> nativeArguments;
    for (const QString &argument : arguments)
        nativeArguments << argument.toLocal8Bit();
    return startDetachedNative(nativePath(target), nativeArguments, nativePath(base));
}

} // namespace sys
