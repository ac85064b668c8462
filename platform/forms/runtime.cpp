/*
 * Holds the forms layer's process-wide state: a count of running handlers, a count of live
 * InputWaits, the clean-up list, the exit function and the objects waiting to be deleted. Each
 * HandlerScope raises the running count while a handler runs, and disposeNow reads it to put
 * deletions off until no handler is running. The InputWaits count makes drainEvents leave user
 * input queued. endProgram runs the clean-ups last-first, removes the temporary folder, flushes
 * output and leaves through the exit function or std::_Exit.
 */
#include "platform/forms/runtime.h"

#include "platform/forms/control.h"

#include "platform/system/tempfolder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace forms {

namespace {

int g_runningHandlers = 0;
int g_inputWaits = 0;
std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}
std::function<void(int)> &exitFunction()
{
    static std::function<void(int)> function;
    return function;
}
std::vector<std::shared_ptr<void>> &disposals()
{
    static std::vector<std::shared_ptr<void>> list;
    return list;
}

// Polls rather than using a zero timer: a drain inside a handler would otherwise run it at every pass.
constexpr int kDisposeRetryMs = 20;

void disposeNow()
{
    if (g_runningHandlers > 0) {
        // A handler is still on the stack, so the deletion is retried later rather than freeing an
        // object it may still use.
        QTimer::singleShot(kDisposeRetryMs, [] { disposeNow(); });
        return;
    }
    std::vector<std::shared_ptr<void>> pending;
    // Swapping the list out before clearing means a destructor that calls disposeWhenIdle adds to
    // a fresh list, not to the one being cleared.
    pending.swap(disposals());
    pending.clear();
}

} // namespace

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

Cancelled::Cancelled()
    : Error(QStringLiteral("Cancel was selected."))
{
}

bool step(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const EndRequested &) {
        // EndRequested must pass through every step so that an ended program unwinds instead of
        // going on with the next step.
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

void drainEvents(int passes)
{
    applyPendingChanges();
    const QEventLoop::ProcessEventsFlags flags =
        g_inputWaits > 0 ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents(flags);
}

InputWaits::InputWaits()
{
    ++g_inputWaits;
}

InputWaits::~InputWaits()
{
    --g_inputWaits;
}

void addCleanup(const std::function<void()> &cleanup)
{
    cleanups().push_back(cleanup);
}

void endProgram(int exitCode)
{
    // Each clean-up runs once even when a clean-up itself ends the program.
    std::vector<std::function<void()>> pending;
    pending.swap(cleanups());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
        }
    }
    sys::removePrivateTempFolder();
    std::fflush(stdout);
    std::fflush(stderr);
    if (exitFunction()) {
        exitFunction()(exitCode);
        // The exit function returned, so the throw keeps every caller above from running on as if
        // nothing had ended.
        throw EndRequested();
    }
    std::_Exit(exitCode);
}

void setExitFunction(const std::function<void(int)> &function)
{
    exitFunction() = function;
}

void disposeWhenIdle(std::shared_ptr<void> object)
{
    if (!object)
        return;
    disposals().push_back(std::move(object));
    // The zero timer runs the deletion after the current event; if a handler is still running
    // then, disposeNow polls.
    QTimer::singleShot(0, [] { disposeNow(); });
}

int runningHandlers()
{
    return g_runningHandlers;
}

namespace detail {

HandlerScope::HandlerScope()
{
    ++g_runningHandlers;
}

HandlerScope::~HandlerScope()
{
    --g_runningHandlers;
    // What the handler did to windowless controls shows as it returns.
    applyPendingChanges();
}

void reportEscapedError(const char *what)
{
    std::fprintf(stderr, "forms: a handler failed: %s\n", what);
}

} // namespace detail

} // namespace forms
