#include "platform/system/tempfolder.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sys {

namespace {

// Kept as a plain C string so that the signal handler can use it without allocating.
char g_folder[4096] = {0};
QString g_folderName;
// A forked child (a death test, a program start) must not remove its parent's folder when it exits.
pid_t g_owner = 0;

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

} // namespace

QString privateTempFolder()
{
    if (!g_folderName.isEmpty() && QDir(g_folderName).exists())
        return g_folderName;
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/tessan-XXXXXX";
    if (static_cast<size_t>(pattern.size()) >= sizeof g_folder)
        pattern = "/tmp/tessan-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        return QString();
    std::strncpy(g_folder, pattern.constData(), sizeof g_folder - 1);
    g_owner = ::getpid();
    g_folderName = QFile::decodeName(pattern);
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
    g_folder[0] = 0;
    g_folderName.clear();
}

} // namespace sys
