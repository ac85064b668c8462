#pragma once

// The memory a piece of work takes at its peak above what the process held when the work began. The work
// runs in a forked child, whose peak resident size is reset as it starts, so that nothing the test made
// before counts.

#include <QThreadPool>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace peakmemory {

inline long long statusKiB(const char* field)
{
    long long kib = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0)
                kib = std::atoll(line + length);
        std::fclose(status);
    }
    return kib;
}

// Bytes above the start, or -1 when the child could not measure (no /proc, or it died).
inline long long aboveStart(const std::function<void()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    // The child has none of the pool's threads; an idle pool lets them go first (see runIsolated).
    QThreadPool::globalInstance()->waitForDone();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Writing 5 to clear_refs sets the peak (VmHWM) back to the present resident size.
        bool reset = false;
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            reset = std::fputs("5", clear) >= 0;
            reset = std::fclose(clear) == 0 && reset;
        }
        const long long start = statusKiB("VmRSS:");
        work();
        const long long peak = statusKiB("VmHWM:");
        const long long above = reset && start >= 0 && peak >= 0 ? (peak - start) * 1024 : -1;
        const bool written = ::write(fds[1], &above, sizeof above) == ssize_t(sizeof above);
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    long long above = -1;
    if (pid < 0 || ::read(fds[0], &above, sizeof above) != ssize_t(sizeof above))
        above = -1;
    ::close(fds[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return above;
}

}  // namespace peakmemory
