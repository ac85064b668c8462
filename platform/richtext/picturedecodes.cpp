#include "platform/richtext/picturedecodes.h"

#include "platform/forms/picture/isolatedcall.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace richtext {

struct PictureDecodes::Job {
    QByteArray data;
    PictureProperties properties;
    MetafileRenderer metafileRenderer;
    DecodePlan plan;
    std::atomic<bool> abandoned{false};
    bool done = false;     // under Decodes::mutex
    DecodedPicture result;
};

namespace {

// The decodes under way in the program, of every document being read, including those a document stopped
// waiting for.
struct Decodes {
    QMutex mutex;
    QWaitCondition finished;
    qint64 bytes = 0;
    int running = 0;
    bool alone = false;
    const int maxRunning = std::max(1, QThread::idealThreadCount());

    bool mayStart(const DecodePlan &plan) const
    {
        if (running == 0)
            return true;
        return !alone && !plan.alone && running < maxRunning && bytes + plan.bytes <= kDocumentPictureBudgetBytes;
    }
};

Decodes &decodes()
{
    // Never destroyed: a decode a document stopped waiting for may still run when the program ends.
    static Decodes *shared = new Decodes;
    return *shared;
}

// Under the mutex.
void finish(Decodes &d, PictureDecodes::Job &job, DecodedPicture result)
{
    job.result = std::move(result);
    job.data = QByteArray();
    job.done = true;
    d.bytes -= job.plan.bytes;
    --d.running;
    d.alone = false;
    d.finished.wakeAll();
}

// Under the mutex.
void start(Decodes &d, const std::shared_ptr<PictureDecodes::Job> &job)
{
    d.bytes += job->plan.bytes;
    ++d.running;
    d.alone = job->plan.alone;
    try {
        // A thread of its own, not a pool's: a pool's idle threads are not there in a forked child, which
        // would hand its work to one of them.
        std::thread([job] {
            DecodedPicture result;
            if (!job->abandoned.load())
                result = decodePicture(job->data, job->properties, job->metafileRenderer);
            Decodes &d = decodes();
            QMutexLocker lock(&d.mutex);
            finish(d, *job, std::move(result));
        }).detach();
    } catch (const std::system_error &) {
        DecodedPicture result;
        result.error = QStringLiteral("no thread could be started to decode it");
        finish(d, *job, std::move(result));
    }
}

} // namespace

PictureDecodes::PictureDecodes() = default;

PictureDecodes::~PictureDecodes()
{
    for (const auto &job : m_jobs)
        job->abandoned.store(true);
}

void PictureDecodes::add(QByteArray data, const PictureProperties &properties, const MetafileRenderer &metafileRenderer)
{
    auto job = std::make_shared<Job>();
    job->plan = planDecode(data, properties);
    job->data = std::move(data);
    job->properties = properties;
    job->metafileRenderer = metafileRenderer;
    m_jobs.push_back(std::move(job));
}

void PictureDecodes::run(int timeMs)
{
    if (m_jobs.empty())
        return;
    m_timeMs = timeMs;
    Decodes &d = decodes();
    size_t next = 0;
    // Under the mutex: starts in document order what may start now; true when all are done.
    auto advance = [&] {
        while (next < m_jobs.size() && d.mayStart(m_jobs[next]->plan))
            start(d, m_jobs[next++]);
        return next == m_jobs.size() && std::all_of(m_jobs.begin(), m_jobs.end(), [](const auto &job) { return job->done; });
    };
    const bool allDone = pictureio::detail::waitKeepingWindowsPainting(
        [&](int sliceMs) {
            QMutexLocker lock(&d.mutex);
            if (advance())
                return true;
            d.finished.wait(&d.mutex, QDeadlineTimer(sliceMs));
            return advance();
        },
        QDeadlineTimer(timeMs));
    if (!allDone) {
        for (const auto &job : m_jobs)
            job->abandoned.store(true);
    }
}

DecodedPicture PictureDecodes::take(size_t index)
{
    Job &job = *m_jobs.at(index);
    QMutexLocker lock(&decodes().mutex);
    if (!job.done) {
        DecodedPicture result;
        result.error = QStringLiteral("not decoded within the %1 ms the document's pictures may take").arg(m_timeMs);
        return result;
    }
    return std::move(job.result);
}

} // namespace richtext
