#include "platform/system/tempfolder.h"

#include "platform/system/nativenames.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sys {

namespace {

// The folders live in one parent of this user in the temporary folder, "tessan-work-" and the user id;
// mkdtemp names each with six letters and digits. The start-up sweep looks only into that parent.
constexpr char kParentPrefix[] = "tessan-work-";
constexpr int kFolderRandomChars = 6;
// When the parent cannot be used (another user made a folder of that name first), a folder is made in the
// temporary folder itself, under this prefix; no sweep ever looks there.
constexpr char kFallbackPrefix[] = "tessan-";
// A folder removed by another process's prune between mkdtemp and our lock is made again, a few times.
constexpr int kMakeAttempts = 8;
// Folders changed within this time are left by the start-up prune.
constexpr std::chrono::seconds kEndedFolderMinAge{60};

// Kept as a plain C string so that the signal handler can use it without allocating.
char g_folder[4096] = {0};
QString g_folderName;
// A forked child (a death test, a program start) must not remove its parent's folder when it exits.
pid_t g_owner = 0;
// An open descriptor on the folder holding a shared flock for the life of the process; close-on-exec,
// so that started programs do not keep an ended process's folder held.
int g_lockFd = -1;

struct LinuxDirent64 {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Only async-signal-safe calls: open, getdents64, unlinkat, close, rmdir.
void removeFolderRaw()
{
    if (g_folder[0] == 0 || ::getpid() != g_owner)
        return;
    const int fd = ::open(g_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        // Unlinking while reading may make the directory stream skip entries: read again from the
        // start until a pass finds nothing to remove (bounded, in case an entry cannot be removed).
        for (int pass = 0; pass < 64; ++pass) {
            bool removedAny = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                for (long offset = 0; offset < n;) {
                    const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer + offset);
                    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0
                        && ::unlinkat(fd, entry->d_name, 0) == 0)
                        removedAny = true;
                    offset += entry->d_reclen;
                }
            }
            if (!removedAny)
                break;
        }
        ::close(fd);
    }
    ::rmdir(g_folder);
    if (g_lockFd >= 0) {
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}

extern "C" void onTerminatingSignal(int signalNumber)
{
    removeFolderRaw();
    // Die of the same signal, as the process would have without this handler.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void onExit()
{
    removeFolderRaw();
}

void installCleanup()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit(onExit);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

// Makes a folder from pattern and holds it. A prune in another process may see the folder between
// mkdtemp and flock and remove it: after the lock, a folder that has lost its name is made again.
bool makeHeldFolder(QByteArray &pattern, int &lockFd)
{
    const QByteArray templ = pattern;
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        pattern = templ;
        // mkdtemp makes the folder with mode 0700.
        if (!::mkdtemp(pattern.data()))
            return false;
        lockFd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lockFd < 0)
            return false;
        // A file system without flock: the folder is used unheld.
        if (::flock(lockFd, LOCK_SH) != 0)
            return true;
        struct stat held;
        if (::fstat(lockFd, &held) == 0 && held.st_nlink > 0)
            return true;
        ::close(lockFd);
        lockFd = -1;
        ::rmdir(pattern.constData());
    }
    return false;
}

// A folder that this user owns, private to them (mode 0700), and that is no symbolic link.
bool isPrivateFolder(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == S_IRWXU;
}

// The temporary folder as the bytes of its name: TMPDIR resolved, or /tmp when it is unset or names no
// folder. Not QDir::tempPath(): Qt reads TMPDIR as UTF-8, and a name in other bytes (a folder unpacked from a
// Windows archive) comes back as a path that names nothing, or as the empty path, the root of the system.
QByteArray temporaryRoot()
{
    const QByteArray set = qgetenv("TMPDIR");
    char resolved[PATH_MAX];
    struct stat info;
    if (!set.isEmpty() && ::realpath(set.constData(), resolved) && ::stat(resolved, &info) == 0
        && S_ISDIR(info.st_mode))
        return QByteArray(resolved);
    return QByteArrayLiteral("/tmp");
}

QByteArray parentOf(const QByteArray &root)
{
    return root + '/' + kParentPrefix + QByteArray::number(qulonglong(::geteuid()));
}

// Makes the parent in root when it is missing; true when it is there and ours. A folder of that name that
// another user made, that others may enter, or a link standing at the name, is not used.
bool ensureParent(const QByteArray &parent)
{
    if (::mkdir(parent.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return ::lstat(parent.constData(), &info) == 0 && isPrivateFolder(info);
}

bool isFolderName(const char *name)
{
    if (std::strlen(name) != kFolderRandomChars)
        return false;
    for (const char *c = name; *c; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

// Removes the folder name in parentFd when it is one an ended process left behind.
bool removeIfEnded(int parentFd, const char *name, std::chrono::seconds minAge)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat info;
    // LOCK_EX fails while any process, this one included, holds the folder.
    if (::fstat(fd, &info) == 0 && isPrivateFolder(info) && std::time(nullptr) - info.st_mtime >= minAge.count()
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The folder holds plain files only; anything else (a sub-folder someone made) keeps it.
        if (DIR *dir = ::fdopendir(::dup(fd))) {
            QList<QByteArray> entries;
            while (const dirent *entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    entries.append(QByteArray(entry->d_name));
            }
            ::closedir(dir);
            for (const QByteArray &entry : entries)
                ::unlinkat(fd, entry.constData(), 0);
        }
        // Only the folder that was checked and locked: a name replaced meanwhile is left.
        struct stat now;
        if (::fstatat(parentFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == info.st_dev
            && now.st_ino == info.st_ino)
            removed = ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

QString privateTempFolder()
{
    // A forked child leaves its parent's folder to the parent; its inherited descriptor shares the
    // parent's lock and is dropped (the lock lasts while the parent's stays open).
    if (!g_folderName.isEmpty() && g_owner != ::getpid()) {
        if (g_lockFd >= 0)
            ::close(g_lockFd);
        g_lockFd = -1;
        g_folder[0] = 0;
        g_folderName.clear();
    }
    if (!g_folderName.isEmpty() && QDir(g_folderName).exists())
        return g_folderName;
    if (g_lockFd >= 0) {
        ::close(g_lockFd);
        g_lockFd = -1;
    }
    QByteArray root = temporaryRoot();
    // The folder's path must fit the buffer by which the signal handler removes it.
    if (static_cast<size_t>(root.size()) + 64 >= sizeof g_folder)
        root = QByteArrayLiteral("/tmp");
    const QByteArray parent = parentOf(root);
    const QByteArray random(kFolderRandomChars, 'X');
    QByteArray pattern = ensureParent(parent) ? parent + '/' + random : root + '/' + kFallbackPrefix + random;
    int lockFd = -1;
    if (!makeHeldFolder(pattern, lockFd)) {
        qWarning("No private working folder could be made in %s: %s", qPrintable(shownPath(qtPath(root))),
                 std::strerror(errno));
        return QString();
    }
    std::strncpy(g_folder, pattern.constData(), sizeof g_folder - 1);
    g_lockFd = lockFd;
    g_owner = ::getpid();
    // Qt reaches a folder whose name is not UTF-8 through an alias.
    g_folderName = qtPath(pattern);
    installCleanup();
    return g_folderName;
}

QString tempFile(const QString &name)
{
    return privateTempFolder() + QLatin1Char('/') + name;
}

void removePrivateTempFolder()
{
    removeFolderRaw();
    if (g_lockFd >= 0) {
        // A child's inherited descriptor: the folder stays with the parent.
        ::close(g_lockFd);
        g_lockFd = -1;
    }
    g_folder[0] = 0;
    g_folderName.clear();
}

int removeEndedTempFolders()
{
    return removeEndedTempFolders(qtPath(temporaryRoot()), kEndedFolderMinAge);
}

QString tempFoldersParent(const QString &root)
{
    return qtPath(parentOf(nativePath(root)));
}

int removeEndedTempFolders(const QString &root, std::chrono::seconds minAge)
{
    // Only the parent of our folders is looked into, and only when it is still ours and private: a folder
    // of the user's own that happens to be named like ours is never touched.
    const int parentFd = ::open(parentOf(nativePath(root)).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    struct stat parentInfo;
    if (::fstat(parentFd, &parentInfo) != 0 || !isPrivateFolder(parentInfo)) {
        ::close(parentFd);
        return 0;
    }
    DIR *dir = ::fdopendir(::dup(parentFd));
    if (!dir) {
        ::close(parentFd);
        return 0;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (isFolderName(entry->d_name))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray &name : names) {
        if (removeIfEnded(parentFd, name.constData(), minAge))
            ++removed;
    }
    ::close(parentFd);
    return removed;
}

} // namespace sys
