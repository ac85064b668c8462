#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QByteArray>
#include <QObject>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace viewer {

// Decodes pictures on a thread of its own, so that the window answers while a big picture decodes. Each
// job has a lane; a lane holds one job, and a job put into it replaces the one it held: a job that had not
// started never runs, one that is running finishes on the thread and its result is dropped. Lanes are served
// lowest first. A finished job's result is handed to its callback on the thread that made the worker (it
// must run an event loop), unless it was taken or replaced meanwhile. The thread touches nothing but the
// bytes it was given, or reads them through what it was given.
class DecodeWorker
{
public:
    using Done = std::function<void(pictureio::Result)>;

    DecodeWorker();
    // Drops every job and waits for the one running.
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker &) = delete;
    DecodeWorker &operator=(const DecodeWorker &) = delete;

    // Decodes bytes for a view of fitWithin (an empty size: the picture's full detail) in lane. cost is the
    // memory the decode takes while it runs, its bytes included: the caller counts it while the job is its
    // own, the worker once it was dropped while running (droppedRunningBytes).
    // scaledTo, when valid, is the size the decode is then reduced to smoothly, on the thread.
    void start(int lane, const QByteArray &bytes, QSize fitWithin, qint64 cost, Done done, QSize scaledTo = QSize());
    // The same for bytes that read gives on the thread, as the decode starts (an empty array: none to be had).
    using Read = std::function<QByteArray()>;
    void start(int lane, Read read, QSize fitWithin, qint64 cost, Done done, QSize scaledTo = QSize());
    // Drops the lane's job; its callback is never called.
    void cancel(int lane);
    // Whether the lane holds a job, started or not, whose result has not been handed over.
    bool holds(int lane) const;
    // The lane's job done here and now: the result of the job when it is running or finished (waiting for
    // it), nothing when it has not started (it is dropped: the caller decodes for itself, sooner than the
    // thread could start it); its callback is not called. Nothing when the lane is empty.
    std::optional<pictureio::Result> finishNow(int lane);
    // The memory still taken by a decode that runs on after its job was dropped or replaced: nobody else counts
    // it, and it is let go of only when the decode ends.
    qint64 droppedRunningBytes() const;
    // Waits for a dropped decode still running to end.
    void waitForDropped();
    // Decodes run so far on the thread, finished or not (for tests).
    int decodesStarted() const;
    // Nothing waits and nothing runs, not even a dropped job (for tests).
    bool isIdle() const;

private:
    enum class State { Waiting, Running, Finished };
    struct Job
    {
        quint64 number = 0;
        QByteArray bytes;
        Read read;
        QSize fitWithin;
        QSize scaledTo;
        qint64 cost = 0;
        Done done;
        State state = State::Waiting;
        pictureio::Result result;
    };

    void startJob(int lane, const QByteArray &bytes, Read read, QSize fitWithin, qint64 cost, Done done,
                  QSize scaledTo);
    void run();
    void deliver(int lane, quint64 number);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;     // a job waits, or the worker ends
    std::condition_variable m_finished; // a running job finished
    std::map<int, Job> m_jobs;
    quint64 m_lastNumber = 0;
    int m_started = 0;
    bool m_running = false;
    int m_runningLane = -1;
    quint64 m_runningNumber = 0;
    qint64 m_runningCost = 0;
    bool m_ending = false;
    QObject m_receiver; // lives on the thread that made the worker; callbacks run there
    std::thread m_thread;
};

} // namespace viewer
