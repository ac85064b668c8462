/*
 * Runs picture decodes on one background thread, one job per lane, and hands results back through
 * queued calls. startJob writes a job into its lane under the mutex and wakes run. run takes the
 * lowest waiting lane, copies the job's inputs and decodes without the lock, then stores the
 * result only if the lane still holds that job's number. deliver is queued onto the receiver's
 * thread, where it moves the callback and result out and erases the job. finishNow and cancel take
 * or drop a job before that, so deliver then finds nothing; m_finished wakes whoever waits on a
 * decode's end.
 */
#include "viewer/view/decodeworker.h"

#include <QMetaObject>

#include <algorithm>

namespace viewer {

// m_thread is declared last, so every other member is constructed before run starts on it.
DecodeWorker::DecodeWorker()
    : m_thread([this] { run(); })
{
}

DecodeWorker::~DecodeWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // With the flag set and the jobs cleared, run's wait returns and the thread ends; a decode
        // already running completes before join returns.
        m_ending = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void DecodeWorker::start(int lane, const QByteArray &bytes, QSize fitWithin, qint64 cost, Done done, QSize scaledTo)
{
    startJob(lane, bytes, Read(), fitWithin, cost, std::move(done), scaledTo);
}

void DecodeWorker::start(int lane, Read read, QSize fitWithin, qint64 cost, Done done, QSize scaledTo)
{
    startJob(lane, QByteArray(), std::move(read), fitWithin, cost, std::move(done), scaledTo);
}

void DecodeWorker::startJob(int lane, const QByteArray &bytes, Read read, QSize fitWithin, qint64 cost, Done done,
                            QSize scaledTo)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Job &job = m_jobs[lane];
        job = Job();
        // A fresh number tells a running job that its lane was refilled: a job numbered 5, still
        // running when this makes 6, finds 6 in the lane and drops its result.
        job.number = ++m_lastNumber;
        job.bytes = bytes;
        job.read = std::move(read);
        job.fitWithin = fitWithin;
        job.cost = cost;
        job.scaledTo = scaledTo;
        job.done = std::move(done);
    }
    m_wake.notify_all();
}

void DecodeWorker::cancel(int lane)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.erase(lane);
}

bool DecodeWorker::holds(int lane) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.count(lane) > 0;
}

std::optional<pictureio::Result> DecodeWorker::finishNow(int lane)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_jobs.find(lane);
    if (found == m_jobs.end())
        return std::nullopt;
    // A job not yet started is dropped, so the thread never picks it up.
    if (found->second.state == State::Waiting) {
        m_jobs.erase(found);
        return std::nullopt;
    }
    const quint64 number = found->second.number;
    // Wakes when the decode ends, or when the job was cancelled or replaced meanwhile, in which
    // case nothing is returned.
    m_finished.wait(lock, [&] {
        const auto now = m_jobs.find(lane);
        return now == m_jobs.end() || now->second.number != number || now->second.state == State::Finished;
    });
    found = m_jobs.find(lane);
    if (found == m_jobs.end() || found->second.number != number)
        return std::nullopt;
    pictureio::Result result = std::move(found->second.result);
    // Erasing the job here makes the queued deliver find nothing, so the callback is not called.
    m_jobs.erase(found);
    return result;
}

qint64 DecodeWorker::droppedRunningBytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running)
        return 0;
    const auto found = m_jobs.find(m_runningLane);
    // A running job whose lane is empty or holds a newer number was dropped, and only then is its
    // cost reported.
    return found == m_jobs.end() || found->second.number != m_runningNumber ? m_runningCost : 0;
}

void DecodeWorker::waitForDropped()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [&] {
        if (!m_running)
            return true;
        const auto found = m_jobs.find(m_runningLane);
        // True while the running job still owns its lane, so the wait lasts only while a dropped
        // decode runs.
        return found != m_jobs.end() && found->second.number == m_runningNumber;
    });
}

int DecodeWorker::decodesStarted() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

bool DecodeWorker::isIdle() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_running
        && std::none_of(m_jobs.begin(), m_jobs.end(),
                        [](const auto &entry) { return entry.second.state == State::Waiting; });
}

void DecodeWorker::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto waiting = m_jobs.end();
        m_wake.wait(lock, [&] {
            if (m_ending)
                return true;
            // std::map is ordered by key, so the lowest waiting lane is served first.
            waiting = std::find_if(m_jobs.begin(), m_jobs.end(),
                                   [](const auto &entry) { return entry.second.state == State::Waiting; });
            return waiting != m_jobs.end();
        });
        if (m_ending)
            return;
        const int lane = waiting->first;
        Job &job = waiting->second;
        job.state = State::Running;
        const quint64 number = job.number;
        // The inputs are copied before unlocking: the job may be replaced or erased while the
        // decode runs, which would leave the reference dangling.
        QByteArray bytes = job.bytes;
        const Read read = job.read;
        const QSize fitWithin = job.fitWithin;
        const QSize scaledTo = job.scaledTo;
        ++m_started;
        m_running = true;
        m_runningLane = lane;
        m_runningNumber = number;
        m_runningCost = job.cost;
        lock.unlock();

        pictureio::Result result;
        try {
            if (read)
                bytes = read();
            // An empty fitWithin asks for the full-detail decode.
            result = fitWithin.isEmpty() ? pictureio::decodeFullDetail(bytes) : pictureio::decode(bytes, fitWithin);
            if (result.isOk() && scaledTo.isValid() && !result.image.isNull() && result.image.size() != scaledTo)
                result.image = pictureio::scaledSmoothly(std::move(result.image), scaledTo);
        } catch (const std::bad_alloc &) {
            // Running out of memory becomes a TooLarge result instead of ending the thread.
            result.error = pictureio::Error::TooLarge;
        }

        lock.lock();
        m_running = false;
        m_runningCost = 0;
        const auto now = m_jobs.find(lane);
        // Replaced or dropped while it ran: its result goes.
        if (now == m_jobs.end() || now->second.number != number) {
            m_finished.notify_all();
            continue;
        }
        now->second.result = std::move(result);
        now->second.state = State::Finished;
        // The job's copy of the source bytes is dropped once decoded, so it is not kept while the
        // result waits for delivery.
        now->second.bytes = QByteArray();
        m_finished.notify_all();
        // The callback runs on m_receiver's thread, never on this one.
        QMetaObject::invokeMethod(&m_receiver, [this, lane, number] { deliver(lane, number); }, Qt::QueuedConnection);
    }
}

void DecodeWorker::deliver(int lane, quint64 number)
{
    Done done;
    pictureio::Result result;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_jobs.find(lane);
        if (found == m_jobs.end() || found->second.number != number || found->second.state != State::Finished)
            return;
        // The job is taken under the lock and the callback is called after the lock is released,
        // so a callback that starts a new job does not deadlock on the mutex.
        done = std::move(found->second.done);
        result = std::move(found->second.result);
        m_jobs.erase(found);
    }
    if (done)
        done(std::move(result));
}

} // namespace viewer
