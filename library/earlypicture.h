#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace jet {
class DatabaseFile;
}

namespace library {

// The first picture of the library handed over at start-up, read and decoded on a thread of its own while
// the window is being built, so that the window finds it decoded when it shows it. The library file the
// thread opens is handed on to the window's own open of that name, which then opens nothing itself.
// Whatever the thread finds is only used when the window shows exactly the same bytes at exactly the same
// size; otherwise the window reads and decodes as it always does.
class EarlyPicture
{
public:
    // Starts the thread when folder holds a hand-off file; does nothing otherwise. The thread reads the
    // picture at once and decodes it once decodeFor() gives it the size to decode for.
    explicit EarlyPicture(const QString &folder);
    // Waits for the thread.
    ~EarlyPicture();
    EarlyPicture(const EarlyPicture &) = delete;
    EarlyPicture &operator=(const EarlyPicture &) = delete;

    // The size the window fits the picture to when it first shows it (known once the screen is).
    void decodeFor(QSize fitWithin);

    // The early decode of bytes fitted within fitWithin, once; nothing when no early picture was started,
    // or when it was made of other bytes or for another size. Waits for the thread if it is still at work.
    static std::optional<pictureio::Result> take(const QByteArray &bytes, QSize fitWithin);
    // Waits for the thread and lets go of what it made.
    static void release();

private:
    void run(const QString &path, std::promise<std::shared_ptr<jet::DatabaseFile>> &handOver);
    std::optional<pictureio::Result> takeFor(const QByteArray &bytes, QSize fitWithin);
    void wait();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Set by decodeFor(), or emptied by wait() when it never came: the thread then decodes nothing.
    std::optional<QSize> m_fitWithin;
    bool m_cancelled = false;
    bool m_done = false;
    QByteArray m_bytes;
    std::optional<pictureio::Result> m_result;
    std::thread m_thread;
};

} // namespace library
