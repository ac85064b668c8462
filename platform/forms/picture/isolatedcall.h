#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

namespace pictureio::detail {

struct IsolatedResult {
    bool isOk = false;
    // The child did not end by itself: stopped at the time limit or past the output limit, or by a signal.
    bool stopped = false;
    // The work was stopped at the time given, or at its processor time (the timeout, rounded up to the second).
    bool stoppedByTime = false;
    QString error;
    QByteArray output;
};

// Runs work in a forked child process and returns what it produced. The metafile
// converters are C libraries that trust their input; a crash, a runaway allocation or
// an endless loop in the child becomes an error here instead of taking the program down.
// work returns false with a message in its second argument when it fails cleanly.
// The child runs nothing but work: no event loop, no exit handlers.
// Called on the application's thread, the wait keeps the windows painting: events other than user input,
// timers and socket notifications are delivered while the child works (input waits until it is done).
// reserveBytes: the output's likely size, to be received without growing the buffer.
IsolatedResult runIsolated(const std::function<bool(QByteArray* output, QByteArray* error)>& work,
                           int timeoutMs, qint64 maxOutputBytes, qint64 reserveBytes = 0);

// Waits until waitFor, which blocks at most the milliseconds it is given, reports the work done, or until the
// deadline; false at the deadline. On the application's thread the windows keep painting meanwhile, as while a
// child works.
bool waitKeepingWindowsPainting(const std::function<bool(int sliceMs)>& waitFor, QDeadlineTimer deadline);

// Called on the application's thread each time such a wait has delivered the windows' events (tests: input
// given while a child works). An empty function removes it.
void setWaitObserver(std::function<void()> observer);

}  // namespace pictureio::detail
