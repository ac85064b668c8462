#pragma once

// Measurements run in a child process of their own, so that each one's peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

struct Measure
{
    double milliseconds = -1;
    double second = -1; // a second figure of the body's own
    double peakMegabytes = -1;
};

// Runs body in a child process; the figures it returns (at most kMaxFigures) come back through a pipe, with
// the child's peak resident size. A child that fails gives no figures.
constexpr size_t kMaxFigures = 16;

struct Figures
{
    std::vector<double> values;
    double peakMegabytes = -1;
};

inline Figures figuresInChild(const std::function<std::vector<double>()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<double> result = body();
        result.resize(std::min(result.size(), kMaxFigures));
        const double count = double(result.size());
        if (write(fds[1], &count, sizeof count) != sizeof count)
            _exit(2);
        const ssize_t bytes = ssize_t(result.size() * sizeof(double));
        if (bytes > 0 && write(fds[1], result.data(), size_t(bytes)) != bytes)
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    double count = 0;
    if (read(fds[0], &count, sizeof count) == sizeof count && count >= 0 && count <= double(kMaxFigures)) {
        std::vector<double> values(static_cast<size_t>(count));
        const ssize_t bytes = ssize_t(values.size() * sizeof(double));
        if (bytes == 0 || read(fds[0], values.data(), size_t(bytes)) == bytes)
            f.values = std::move(values);
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.peakMegabytes = usage.ru_maxrss / 1024.0;
    return f;
}

// Runs body in a child process; what it returns (milliseconds and a second figure) comes back through a pipe.
inline Measure inChild(const std::function<std::pair<double, double>()> &body)
{
    const Figures f = figuresInChild([&] {
        const auto result = body();
        return std::vector<double>{result.first, result.second};
    });
    Measure m;
    if (f.values.size() == 2) {
        m.milliseconds = f.values[0];
        m.second = f.values[1];
    }
    m.peakMegabytes = f.peakMegabytes;
    return m;
}

// The same for a body that gives its milliseconds alone.
inline Measure inChild(const std::function<double()> &body)
{
    return inChild(std::function<std::pair<double, double>()>([&] { return std::pair(body(), -1.0); }));
}

} // namespace bench
