#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// The run-time rules of the forms layer: failing property writes, handlers, draining the message
// queue and ending the program from any depth.
namespace forms {

// A property write or method call that the old runtime refused (a negative size, the size of a
// maximized window, a value out of range). Handlers that skip failing steps catch it (see step()).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
};

// A common dialog was cancelled: a failure the caller sees.
class Cancelled : public Error
{
public:
    Cancelled();
};

// Thrown by endProgram() only when a test's exit function returned instead of leaving the process.
class EndRequested : public std::exception
{
public:
    const char *what() const noexcept override { return "End"; }
};

// Runs one step of a handler; a forms::Error (or any std::exception) skips it. Returns whether the
// step ran to its end. This is the old "skip a failing step and go on" rule.
bool step(const std::function<void()> &body);

// Drains the message queue: n passes of QCoreApplication::processEvents(). Handlers of any window
// may run inside; while an InputWaits is alive, none that user input would start.
void drainEvents(int passes = 1);

// While one is alive, drains leave the user's input (mouse, keys, wheel) in the window system's queue, as a
// program busy on its one thread would: the windows still paint and lay out, and posted work and timers
// run, but a press waits and is handled whole, in the order given, once the work is done and the event
// loop (or a drain outside every InputWaits) takes it. Modal windows shown meanwhile take input as ever.
class InputWaits
{
public:
    InputWaits();
    ~InputWaits();
    InputWaits(const InputWaits &) = delete;
    InputWaits &operator=(const InputWaits &) = delete;
};

// Runs a handler, if set, counting it as running (see disposeWhenIdle()). Errors that escape a
// handler are reported on stderr and do not reach Qt's event loop.
template<typename Handler, typename... Args>
void raise(const Handler &handler, Args &&...args);

// Work registered here runs when the program ends through endProgram(), last registered first.
void addCleanup(const std::function<void()> &cleanup);
// Ends the program from any depth of handlers, drains and modal windows: runs the clean-up, removes
// the private temporary folder and leaves the process with the given code.
[[noreturn]] void endProgram(int exitCode = 0);
// Replaces the way the process is left (tests). The default leaves at once (std::_Exit), without
// unwinding: nothing above the caller may run again. If the function returns, endProgram() throws
// EndRequested.
void setExitFunction(const std::function<void(int)> &exitFunction);

// Deletes a window or control object once no handler is running, so that one closed during a drain
// is never deleted under the handler that drains.
void disposeWhenIdle(std::shared_ptr<void> object);
int runningHandlers();

namespace detail {
struct HandlerScope {
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;
};
void reportEscapedError(const char *what);
} // namespace detail

template<typename Handler, typename... Args>
void raise(const Handler &handler, Args &&...args)
{
    if (!handler)
        return;
    detail::HandlerScope scope;
    try {
        handler(std::forward<Args>(args)...);
    } catch (const EndRequested &) {
        throw;
    } catch (const std::exception &error) {
        detail::reportEscapedError(error.what());
    }
}

} // namespace forms
