#include "platform/forms/picture/isolatedcall.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pictureio::detail {

namespace {

constexpr char kStatusOk = 'O';
constexpr char kStatusFailed = 'F';
// Room the child may allocate beyond what the parent had mapped when it forked.
constexpr rlim_t kChildExtraAddressSpace = rlim_t(2) << 30;
constexpr qsizetype kReadChunk = 64 * 1024;
// How often the application's thread looks at its events while it waits.
constexpr int kPaintSliceMs = 15;
// How long a fork waits for Qt's thread pool to finish what it is doing.
constexpr int kPoolSettleMs = 200;

// Set while a wait delivers events, so that a conversion started by one of them waits without doing so.
bool g_deliveringEvents = false;
std::function<void()> g_waitObserver;

bool keepsWindowsPainting()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && !g_deliveringEvents;
}

void deliverWindowEvents()
{
    g_deliveringEvents = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
    if (g_waitObserver)
        g_waitObserver();
    g_deliveringEvents = false;
}

bool writeAll(int fd, const char* data, qsizetype length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, size_t(length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

rlim_t currentAddressSpace()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void runChild(int writeFd, int timeoutMs,
                           const std::function<bool(QByteArray*, QByteArray*)>& work)
{
    // Quiet the libraries' diagnostics; the parent reports failures itself.
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    ::signal(SIGPIPE, SIG_DFL);
    const rlim_t cpuSeconds = rlim_t(timeoutMs / 1000 + 1);
    const rlimit cpu{cpuSeconds, cpuSeconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (const rlim_t mapped = currentAddressSpace()) {
        const rlimit as{mapped + kChildExtraAddressSpace, mapped + kChildExtraAddressSpace};
        ::setrlimit(RLIMIT_AS, &as);
    }

    QByteArray output;
    QByteArray error;
    const bool ok = work(&output, &error);
    const char status = ok ? kStatusOk : kStatusFailed;
    const QByteArray& payload = ok ? output : error;
    // The status comes last: the output before it stays where it lands in the parent's buffer.
    const bool written = writeAll(writeFd, payload.constData(), payload.size()) && writeAll(writeFd, &status, 1);
    ::_exit(written ? 0 : 1);
}

}  // namespace

void setWaitObserver(std::function<void()> observer)
{
    g_waitObserver = std::move(observer);
}

bool waitKeepingWindowsPainting(const std::function<bool(int)>& waitFor, QDeadlineTimer deadline)
{
    const bool painting = keepsWindowsPainting();
    for (;;) {
        if (painting)
            deliverWindowEvents();
        const qint64 remaining = deadline.remainingTime();
        const qint64 slice = painting ? (remaining < 0 ? kPaintSliceMs : qMin<qint64>(remaining, kPaintSliceMs))
                                      : (remaining < 0 ? INT_MAX : remaining);
        if (waitFor(int(qMin<qint64>(slice, INT_MAX))))
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

IsolatedResult runIsolated(const std::function<bool(QByteArray*, QByteArray*)>& work, int timeoutMs,
                           qint64 maxOutputBytes, qint64 reserveBytes)
{
    IsolatedResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = QStringLiteral("cannot create a pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    // Qt hands big image conversions and smooth scalings to its global thread pool. A forked child has
    // none of the parent's threads: a pool that believes it has idle ones would hand the child's work to
    // a thread that is not there. A pool that is idle, or soon is, lets its threads go here, and the child
    // starts its own.
    QThreadPool::globalInstance()->waitForDone(kPoolSettleMs);
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = QStringLiteral("cannot start the converter: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runChild(fds[1], timeoutMs, work);
    }
    ::close(fds[1]);

    QByteArray received;
    // The status byte comes last.
    if (reserveBytes > 0 && reserveBytes <= maxOutputBytes)
        received.reserve(qsizetype(reserveBytes + 1));
    bool timedOut = false;
    bool tooMuch = false;
    const bool painting = keepsWindowsPainting();
    const QDeadlineTimer deadline(timeoutMs);
    QDeadlineTimer nextDelivery(0);
    for (;;) {
        // While the output flows in, the events are looked at only now and then.
        if (painting && nextDelivery.hasExpired()) {
            deliverWindowEvents();
            nextDelivery.setRemainingTime(kPaintSliceMs);
        }
        const qint64 remaining = deadline.remainingTime();
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qMin<qint64>(painting ? qMin<qint64>(remaining, kPaintSliceMs) : remaining, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (ready == 0 && deadline.hasExpired())) {
            timedOut = true;
            break;
        }
        if (ready == 0)
            continue;
        // Straight into the buffer, which grows only when its reserve is used up.
        if (received.capacity() == received.size())
            received.reserve(received.size() + std::max<qsizetype>(received.size(), kReadChunk));
        const qsizetype before = received.size();
        const qsizetype room = qsizetype(std::min<qint64>(received.capacity() - before, maxOutputBytes + 1 - before + 1));
        received.resize(before + room);
        const ssize_t n = ::read(fds[0], received.data() + before, size_t(room));
        received.resize(before + std::max<ssize_t>(n, 0));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (received.size() > maxOutputBytes + 1) {
            tooMuch = true;
            break;
        }
    }
    ::close(fds[0]);
    if (timedOut || tooMuch)
        ::kill(pid, SIGKILL);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    result.stopped = timedOut || tooMuch || WIFSIGNALED(status);
    if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
        result.stoppedByTime = true;
        result.error = QStringLiteral("the converter did not finish within %1 ms").arg(timeoutMs);
    } else if (tooMuch) {
        result.error = QStringLiteral("the converter produced more than %1 bytes").arg(maxOutputBytes);
    } else if (WIFSIGNALED(status)) {
        result.error = QStringLiteral("the converter stopped on signal %1").arg(WTERMSIG(status));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.isEmpty()) {
        result.error = QStringLiteral("the converter failed without output");
    } else if (received.back() == kStatusFailed) {
        result.error = QString::fromUtf8(received.chopped(1));
    } else if (received.back() != kStatusOk) {
        result.error = QStringLiteral("the converter's output ends without its status");
    } else {
        result.isOk = true;
        received.chop(1);
        result.output = std::move(received);
    }
    return result;
}

}  // namespace pictureio::detail
