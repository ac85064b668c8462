#include "platform/system/programfolder.h"

#include "platform/system/files.h"
#include "platform/system/nativenames.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>

namespace sys {

namespace {

QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QByteArray &overrideNativeFolder()
{
    static QByteArray folder;
    return folder;
}

// The bytes of the folder's name, as the kernel has the program's file (a symbolic link to the program is
// resolved to its target).
QByteArray nativeExecutableFolder()
{
    char *target = ::realpath("/proc/self/exe", nullptr);
    if (!target)
        return QByteArray();
    const QByteArray file(target);
    std::free(target);
    const qsizetype slash = file.lastIndexOf('/');
    return slash > 0 ? file.left(slash) : QByteArray("/");
}

} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (!overrideNativeFolder().isEmpty())
        return qtPath(overrideNativeFolder());
    // The program's file does not move while it runs: its folder is found once.
    static const QByteArray folder = nativeExecutableFolder();
    if (!folder.isEmpty())
        return qtPath(folder);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral(".")).absoluteFilePath();
}

void setProgramFolder(const QString &folder)
{
    overrideFolder() = folder;
}

void setProgramFolderNative(const QByteArray &folder)
{
    overrideNativeFolder() = folder;
}

QString programFile(const QString &name)
{
    const QString folder = programFolder();
    const QString found = findInFolder(folder, name);
    return found.isEmpty() ? folder + QLatin1Char('/') + name : found;
}

} // namespace sys
