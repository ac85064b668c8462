#include "library/linkcopies.h"

#include "library/handoff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

const QString CopyBaseName = QStringLiteral("linktemp");
const QString StoreSubPath = QStringLiteral("tessan-marvolen/links");
constexpr mode_t PrivateMode = 0700;
constexpr int MaxFileNameBytes = 255;

// Sub-folders this process holds, by path, with the descriptor that carries the shared lock. The
// descriptors stay open until the process ends; the kernel then drops the locks, however it ends.
QHash<QString, int> &heldFolders()
{
    static QHash<QString, int> held;
    return held;
}

// The folder must be ours and private: a folder that another user made, or a symbolic link, would let
// that user read or swap the copies.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != PrivateMode && ::chmod(path.constData(), PrivateMode) != 0)
        return false;
    return true;
}

bool makePrivateFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), PrivateMode) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}

// Takes a shared lock on the folder and keeps it. The lock is taken without waiting: a folder locked
// exclusively is being removed by another start.
bool holdFolder(const QString &folder)
{
    if (heldFolders().contains(folder))
        return true;
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The remover may have finished between our open and our lock: the name must still be this folder.
    struct stat opened, named;
    if (::fstat(fd, &opened) != 0 || ::lstat(path.constData(), &named) != 0 || opened.st_ino != named.st_ino
        || opened.st_dev != named.st_dev) {
        ::close(fd);
        return false;
    }
    heldFolders().insert(folder, fd);
    return true;
}

} // namespace

QString LinkCopies::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(StoreSubPath);
}

LinkCopies::LinkCopies(const QString &folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
}

QString LinkCopies::copyName(const QString &link)
{
    QString fileName = link;
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return CopyBaseName;
    const QString name = CopyBaseName + fileName.mid(dot);
    // An extension too long for a file name is dropped rather than failing the extraction.
    return QFile::encodeName(name).size() > MaxFileNameBytes ? CopyBaseName : name;
}

bool LinkCopies::ensureFolder()
{
    // Each missing component is made private; the cache folder above ours is left as the user has it.
    const QString parent = QFileInfo(m_folder).path();
    if (!QDir().mkpath(QFileInfo(parent).path()))
        return false;
    return makePrivateFolder(QFile::encodeName(parent)) && makePrivateFolder(QFile::encodeName(m_folder));
}

QString LinkCopies::newCopyPath(const QString &link)
{
    if (!ensureFolder())
        return QString();
    // mkdtemp makes the sub-folder with mode 0700 under a name no other process has.
    QByteArray pattern = QFile::encodeName(m_folder) + "/XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return QString();
    const QString subFolder = QFile::decodeName(pattern);
    if (!holdFolder(subFolder)) {
        ::rmdir(pattern.constData());
        return QString();
    }
    return subFolder + QLatin1Char('/') + copyName(link);
}

QString LinkCopies::subFolderOf(const QString &path) const
{
    const QString subFolder = QFileInfo(QDir::cleanPath(QDir(path).absolutePath())).path();
    return QFileInfo(subFolder).path() == m_folder ? subFolder : QString();
}

bool LinkCopies::isCopy(const QString &path) const
{
    return !subFolderOf(path).isEmpty();
}

QString LinkCopies::handedOverFile(const QString &programFolder, const QString &name) const
{
    if (QDir::isAbsolutePath(name) && QDir::cleanPath(name) == name && isCopy(name))
        return name;
    return handedOverLibraryFile(programFolder, name);
}

bool LinkCopies::hold(const QString &copyPath)
{
    const QString subFolder = subFolderOf(copyPath);
    if (subFolder.isEmpty() || !isPrivateFolder(QFile::encodeName(subFolder)))
        return false;
    return holdFolder(subFolder);
}

int LinkCopies::prune(std::chrono::seconds maxAge)
{
    if (!isPrivateFolder(QFile::encodeName(m_folder)))
        return 0;
    const QStringList names = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const QString &name : names) {
        const QString subFolder = m_folder + QLatin1Char('/') + name;
        if (heldFolders().contains(subFolder))
            continue;
        const QByteArray path = QFile::encodeName(subFolder);
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // The age is read under the exclusive lock, so a folder that a holder has just taken is not judged
        // on a stale time.
        const bool removable = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0
                               && st.st_uid == ::getuid() && now - st.st_mtime >= maxAge.count();
        if (removable && QDir(subFolder).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace library
