#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QIODevice;
class QObject;

namespace jet {
class DatabaseFile;
class DataControl;
}

namespace library {

class ArrivingBytes;

// The first picture of the library handed over at start-up, read and decoded on a thread of its own while
// the window is being built, so that the window finds it read and decoded when it opens the library. The
// library file opened here is handed on to the window's own open of that name, which then opens nothing
// itself. What the thread made is only used for the same file, row and field, and for a view the picture
// decodes alike for; otherwise the window reads and decodes as it always does.
class EarlyPicture
{
public:
    // Opens the library named by the hand-off file in folder and starts reading its first picture on a thread
    // of its own; does nothing without a hand-off file or when the library does not open (the window then
    // finds out for itself). Needs no application object; the picture readers must be loaded already.
    explicit EarlyPicture(const QString &folder);
    // Waits for the thread.
    ~EarlyPicture();
    // Lets the thread decode the picture it read for a view of likelyFit: the largest view the window is
    // likely to show it in at start-up (the maximized window's), so that one decode serves the window from
    // its first layout to its maximized one. Given once, when the screen is known.
    // Given early (before the application object, from what the X server tells), the picture is decoded as
    // it is read; a later call changes nothing.
    void decodeFor(QSize likelyFit);
    // Whether a library is being read: there is a picture to decode.
    bool isReading() const { return m_thread.joinable(); }
    EarlyPicture(const EarlyPicture &) = delete;
    EarlyPicture &operator=(const EarlyPicture &) = delete;

    // The picture field of the first row of the picture table, when data stands on it in the file the
    // thread read; false otherwise, and the caller reads the field itself.
    static bool firstPicture(const jet::DataControl &data, const QString &field, QByteArray *bytes);
    // The early decode of bytes for a view of fitWithin, once; nothing when no early picture was started, or
    // when it was made of other bytes or holds less detail than that view shows.
    static std::optional<pictureio::Result> take(const QByteArray &bytes, QSize fitWithin);
    // The picture's own size when an early decode of exactly bytes is being made (or made) that take() will
    // give for a view of fitWithin, and it shows the picture reduced: the window then goes on meanwhile, and
    // takes it once whenDecoded() calls. Nothing otherwise, or when that decode failed.
    static std::optional<QSize> decodingFor(const QByteArray &bytes, QSize fitWithin);
    // The view the early picture was to be decoded for (the maximized window's), when bytes are that picture and
    // it was left to the window undecoded (a metafile, which the window converts): the window's one decode of it
    // then serves from its first layout to its maximized one, as the early decode of another picture does.
    static std::optional<QSize> likelyFitFor(const QByteArray &bytes);
    // Calls ready on context's thread once the early decode is done (soon, when it is already); never without
    // an early decode.
    static void whenDecoded(QObject *context, std::function<void()> ready);
    // The decode decodingFor() promised, once it is done, for a view of fitWithin: nothing when it failed or
    // holds less detail than that view shows (the window then decodes the picture itself).
    static std::optional<pictureio::Result> takeArrived(QSize fitWithin);
    // Lets go of what the thread made, and of the file when the window did not take it.
    static void release();

private:
    void run(std::promise<std::shared_ptr<jet::DatabaseFile>> &handOver);
    // The decode, once it is done, when the flag wanted is set and accept takes it (with g_current and its
    // mutex locked); given once.
    static std::optional<pictureio::Result> takeDecode(bool EarlyPicture::*wanted,
                                                       const std::function<bool(const pictureio::Result &)> &accept);
    // The decode of the picture arriving on device, once the view to decode for is given.
    std::optional<pictureio::Result> decodeArriving(QIODevice &arriving);
    void wait();
    void abandon();
    // release() with g_current locked.
    void releaseLocked();

    QSize m_likelyFit;
    std::mutex m_mutex;
    std::condition_variable m_finished; // the picture is read, the view to decode for given, or all done
    bool m_read = false;
    bool m_fitGiven = false;
    bool m_abandoned = false; // no decode wanted any more
    bool m_done = false;
    // Held, so that no other file can take its place in memory while it is compared with.
    std::shared_ptr<jet::DatabaseFile> m_file;
    QByteArray m_bytes;
    std::optional<pictureio::Result> m_result;
    QObject *m_readyContext = nullptr;
    std::function<void()> m_ready; // called on m_readyContext's thread when done
    bool m_arrivalPromised = false; // decodingFor() told the window to wait for the decode
    ArrivingBytes *m_arriving = nullptr; // the bytes being read, while they are
    std::thread m_thread;
};

} // namespace library
