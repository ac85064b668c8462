#pragma once

// Measurements run in a child process of their own, so that each one's peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace bench {

struct Measure
{
    double milliseconds = -1;
    double second = -1; // a second figure of the body's own
    double peakMegabytes = -1;
};

// Runs body in a child process; what it returns (milliseconds and a second figure) comes back through a pipe.
inline Measure inChild(const std::function<std::pair<double, double>()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto result = body();
        const double out[2] = {result.first, result.second};
        if (write(fds[1], out, sizeof out) != sizeof out)
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    Measure m;
    double in[2] = {-1, -1};
    if (read(fds[0], in, sizeof in) == sizeof in) {
        m.milliseconds = in[0];
        m.second = in[1];
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.peakMegabytes = usage.ru_maxrss / 1024.0;
    return m;
}

// The same for a body that gives its milliseconds alone.
inline Measure inChild(const std::function<double()> &body)
{
    return inChild(std::function<std::pair<double, double>()>([&] { return std::pair(body(), -1.0); }));
}

} // namespace bench
