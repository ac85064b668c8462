#include "platform/system/programfolder.h"

#include "platform/system/files.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sys {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    // Linux resolves a symbolic link to the program: the folder is that of its target.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral(".")).absoluteFilePath();
}

void setProgramFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString programFile(const QString &name)
{
    const QString folder = programFolder();
    const QString found = findInFolder(folder, name);
    return found.isEmpty() ? folder + QLatin1Char('/') + name : found;
}

} // namespace sys
