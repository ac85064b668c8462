#include "platform/system/xdgshell.h"

#include "platform/system/files.h"
#include "platform/system/programfolder.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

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
    if (!QProcess::startDetached(xdgOpen, {info.absoluteFilePath()}, base))
        return ShellNoAssociation;
    return ShellStarted;
}

bool XdgShell::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    const QString base = workingDir.isEmpty() ? programFolder() : workingDir;
    const QString target = mapWindowsPath(program, base);
    if (target.isEmpty() || !QFileInfo(target).isFile() || !QFileInfo(target).isExecutable())
        return false;
    return QProcess::startDetached(target, arguments, base);
}

} // namespace sys
