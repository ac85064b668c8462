#include "library/earlypicture.h"

#include "library/fields.h"
#include "library/handoff.h"
#include "library/linkcopies.h"
#include "library/opensequence.h"
#include "library/settings.h"
#include "platform/jet/database.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/table.h"
#include "platform/system/largebuffer.h"

#include <QIODevice>
#include <QMetaObject>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <utility>

namespace library {

// Bytes read in pieces into memory by one thread, decoded from there by another as they arrive: a read
// waits for the bytes it asks for, and fails once the reading has.
class ArrivingBytes : public QIODevice
{
public:
    ArrivingBytes(const char *data, qint64 size)
        : m_data(data), m_size(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    void arrived(qint64 filled)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_filled = filled;
        }
        m_changed.notify_all();
    }

    // From now on the bytes read are let go of behind the reading (a piece behind it kept), for a decoder
    // that reads on from its start to its end: nobody else reads them any more. A read behind what was let
    // go of fails.
    void releaseBehind()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_releasing = true;
    }

    void fail()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = true;
        }
        m_changed.notify_all();
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 wanted = std::min(maxSize, m_size - at);
        if (wanted <= 0)
            return 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_filled >= at + wanted || m_failed; });
        if (m_filled < at + wanted || at < m_released)
            return -1;
        std::memcpy(data, m_data + at, size_t(wanted));
        if (m_releasing)
            releaseUpTo(at - kKeptBehindBytes);
        return wanted;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void releaseUpTo(qint64 end)
    {
        // Whole pages only, inside the buffer, and a few megabytes at a time: each call makes every thread of
        // the process drop what it knew of those pages.
        const auto page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr from = (quintptr(m_data + m_released) + page - 1) & ~(page - 1);
        const quintptr to = quintptr(m_data + std::max(end, qint64(0))) & ~(page - 1);
        if (to <= from || to - from < quintptr(kReleaseStepBytes))
            return;
        if (madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED) == 0)
            m_released = qint64(to - quintptr(m_data));
    }

    static constexpr qint64 kKeptBehindBytes = qint64(256) << 10;
    static constexpr qint64 kReleaseStepBytes = qint64(2) << 20;
    const char *m_data;
    qint64 m_size;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_filled = 0;
    bool m_failed = false;
    bool m_releasing = false;
    qint64 m_released = 0; // the bytes before are let go of
};

namespace {

std::mutex g_currentMutex;
EarlyPicture *g_current = nullptr;

// Enough of a picture's first bytes to tell its format.
constexpr qint64 kFormatBytes = 88;

// Pieces in which the first picture is read: the decoder starts on the first of them.
constexpr qint64 kReadPieceBytes = qint64(1) << 20;

// The picture field of the picture table's first row, as the window's open reads it: with the first
// database password, then the second. No table when any of it cannot be read.
struct FirstPictureField {
    std::unique_ptr<jet::Database> database;
    std::unique_ptr<jet::Table> table;
    int column = -1;
    qint64 size = 0;
};

FirstPictureField openFirstPicture(const std::shared_ptr<jet::DatabaseFile> &file)
{
    FirstPictureField field;
    const Settings &config = settings();
    for (const QString &password : {config.firstDatabasePassword, config.secondDatabasePassword}) {
        try {
            field.database = jet::Database::open(file, password);
            break;
        } catch (const jet::Error &error) {
            if (error.code() != jet::ErrorCode::WrongPassword)
                throw;
        }
    }
    if (!field.database)
        return {};
    field.table = field.database->openTable(QString::fromLatin1(PictureTableName));
    field.column = field.table->columnIndex(fields::kPictureField);
    if (!field.table->fetch(0) || field.column < 0 || !field.table->isLongValueColumn(field.column)
        || field.table->value(0, field.column).isNull())
        return {};
    field.size = qint64(field.table->longValueSize(0, field.column));
    return field;
}

// Whether a decode of a pictureSize picture made for a view of decodedFor holds at least the detail a view of
// fitWithin shows: a decode for a larger view serves a smaller one.
bool servesView(QSize pictureSize, bool reduced, QSize decodedFor, QSize fitWithin)
{
    return !reduced || pictureio::reductionFor(pictureSize, decodedFor) <= pictureio::reductionFor(pictureSize, fitWithin);
}

} // namespace

EarlyPicture::EarlyPicture(const QString &folder)
{
    const HandOffRead handOff = peekHandOffFile(folder);
    if (handOff.status != HandOffRead::Read) {
        m_read = m_done = true;
        return;
    }
    // Opened here, before the application object sets the program's locale, so that no failure of the
    // opening is reported on the thread meanwhile.
    const QString path = LinkCopies().handedOverFile(folder, handOff.name);
    try {
        m_file = jet::DatabaseFile::openAhead(path);
    } catch (...) {
        m_read = m_done = true;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(g_currentMutex);
        g_current = this;
    }
    // The window's open of this name waits for the file from here on; the thread hands it over once nothing
    // there reads it any more.
    auto handOver = std::make_shared<std::promise<std::shared_ptr<jet::DatabaseFile>>>();
    jet::DatabaseFile::expect(path, handOver->get_future().share());
    m_thread = std::thread([this, handOver] { run(*handOver); });
}

EarlyPicture::~EarlyPicture()
{
    {
        const std::lock_guard<std::mutex> lock(g_currentMutex);
        if (g_current == this) {
            releaseLocked();
            g_current = nullptr;
        }
    }
    abandon();
    wait();
}

void EarlyPicture::decodeFor(QSize likelyFit)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fitGiven)
            return;
        m_likelyFit = likelyFit;
        m_fitGiven = true;
    }
    m_finished.notify_all();
}

void EarlyPicture::abandon()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_abandoned = true;
    }
    m_finished.notify_all();
}

void EarlyPicture::run(std::promise<std::shared_ptr<jet::DatabaseFile>> &handOver)
{
    FirstPictureField field;
    try {
        field = openFirstPicture(m_file);
    } catch (...) {
        field = {};
    }
    QByteArray bytes;
    if (field.table && field.size > 0) {
        bytes = QByteArray(qsizetype(field.size), Qt::Uninitialized);
        sys::prepareLargeBuffer(bytes.data(), size_t(field.size));
    }

    // The picture is decoded as it is read, from its first piece on, once the view to decode for is known.
    ArrivingBytes arriving(bytes.constData(), bytes.size());
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_arriving = &arriving;
    }
    std::optional<pictureio::Result> result;
    std::thread decoder;
    if (!bytes.isEmpty())
        decoder = std::thread([&] { result = decodeArriving(arriving); });
    bool read = !bytes.isEmpty();
    try {
        for (qint64 at = 0; read && at < bytes.size(); at += kReadPieceBytes) {
            const qint64 piece = std::min(kReadPieceBytes, qint64(bytes.size()) - at);
            read = field.table->readLongValue(0, field.column, quint64(at), bytes.data() + at, piece) == piece;
            if (read)
                arriving.arrived(at + piece);
        }
    } catch (...) {
        read = false;
    }
    if (!read) {
        arriving.fail();
        bytes.clear();
    }
    field = {};
    handOver.set_value(m_file);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (bytes.isEmpty())
            m_file.reset();
        m_bytes = bytes;
        m_read = true;
    }
    m_finished.notify_all();

    if (decoder.joinable())
        decoder.join();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_arriving = nullptr;
    m_result = read ? std::move(result) : std::nullopt;
    m_done = true;
    m_finished.notify_all();
    if (m_ready)
        QMetaObject::invokeMethod(m_readyContext, std::exchange(m_ready, {}), Qt::QueuedConnection);
}

std::optional<pictureio::Result> EarlyPicture::decodeArriving(QIODevice &arriving)
{
    QSize fit;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The view to decode for is known once the screen is.
        m_finished.wait(lock, [this] { return m_fitGiven || m_abandoned; });
        fit = m_abandoned ? QSize() : m_likelyFit;
    }
    if (!fit.isValid())
        return std::nullopt;
    // A metafile is converted in a child process. None is started here while the application object may be
    // being made (the child would inherit whatever that holds locked); the window converts it as usual.
    const pictureio::Format format = pictureio::detectFormat(arriving.peek(kFormatBytes));
    if (format == pictureio::Format::Unknown || format == pictureio::Format::Wmf || format == pictureio::Format::Emf)
        return std::nullopt;
    try {
        return pictureio::decode(&arriving, arriving.size(), fit);
    } catch (...) {
        return std::nullopt;
    }
}

void EarlyPicture::wait()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool EarlyPicture::firstPicture(const jet::DataControl &data, const QString &field, QByteArray *bytes)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return false;
    std::unique_lock<std::mutex> own(g_current->m_mutex);
    g_current->m_finished.wait(own, [] { return g_current->m_read; });
    if (!g_current->m_file || g_current->m_bytes.isEmpty() || data.databaseFile() != g_current->m_file.get()
        || data.recordSource() != QString::fromLatin1(PictureTableName) || data.absolutePosition() != 0
        || field != fields::kPictureField)
        return false;
    *bytes = g_current->m_bytes;
    return true;
}

std::optional<pictureio::Result> EarlyPicture::takeDecode(bool EarlyPicture::*wanted,
                                                          const std::function<bool(const pictureio::Result &)> &accept)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return std::nullopt;
    {
        const std::lock_guard<std::mutex> own(g_current->m_mutex);
        if (!(g_current->*wanted))
            return std::nullopt;
    }
    g_current->wait();
    const std::lock_guard<std::mutex> own(g_current->m_mutex);
    std::optional<pictureio::Result> &result = g_current->m_result;
    if (!result || !accept(*result))
        return std::nullopt;
    std::optional<pictureio::Result> taken = std::move(result);
    result.reset();
    return taken;
}

std::optional<pictureio::Result> EarlyPicture::take(const QByteArray &bytes, QSize fitWithin)
{
    // Without a view to decode for, no decode comes.
    return takeDecode(&EarlyPicture::m_fitGiven, [&](const pictureio::Result &result) {
        const QByteArray &read = g_current->m_bytes;
        // The bytes handed out by firstPicture() come back as they went: the same data needs no comparing.
        const bool same = bytes.constData() == read.constData() ? bytes.size() == read.size() : bytes == read;
        if (!same || !servesView(result.pixelSize, result.isReduced(), g_current->m_likelyFit, fitWithin))
            return false;
        // The window has the library open and the picture shown: the bytes read here are not wanted any more.
        g_current->m_bytes.clear();
        return true;
    });
}

std::optional<QSize> EarlyPicture::decodingFor(const QByteArray &bytes, QSize fitWithin)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return std::nullopt;
    const std::lock_guard<std::mutex> own(g_current->m_mutex);
    const QByteArray &read = g_current->m_bytes;
    if (!g_current->m_fitGiven || !g_current->m_read || read.isEmpty() || (g_current->m_done && !g_current->m_result)
        || bytes.constData() != read.constData() || bytes.size() != read.size())
        return std::nullopt;
    // Only the formats decoded here for a view: a reduced decode of the same divisor or a finer one.
    const pictureio::Format format = pictureio::detectFormat(bytes);
    if (format != pictureio::Format::Jpeg && format != pictureio::Format::Png)
        return std::nullopt;
    const QSize size = pictureio::probeSize(bytes);
    if (size.isEmpty() || pictureio::reductionFor(size, g_current->m_likelyFit) < 2
        || !servesView(size, true, g_current->m_likelyFit, fitWithin))
        return std::nullopt;
    // The window waits for this decode and reads the bytes from the library again whenever it needs them: a
    // PNG, read from its start to its end, lets go of them behind the decoding.
    g_current->m_bytes.clear();
    g_current->m_arrivalPromised = true;
    if (format == pictureio::Format::Png && g_current->m_arriving)
        g_current->m_arriving->releaseBehind();
    return size;
}

std::optional<QSize> EarlyPicture::likelyFitFor(const QByteArray &bytes)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return std::nullopt;
    const std::lock_guard<std::mutex> own(g_current->m_mutex);
    const QByteArray &read = g_current->m_bytes;
    if (!g_current->m_fitGiven || !g_current->m_done || g_current->m_result || read.isEmpty()
        || bytes.constData() != read.constData() || bytes.size() != read.size())
        return std::nullopt;
    return g_current->m_likelyFit;
}

void EarlyPicture::whenDecoded(QObject *context, std::function<void()> ready)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return;
    const std::lock_guard<std::mutex> own(g_current->m_mutex);
    if (g_current->m_done) {
        QMetaObject::invokeMethod(context, std::move(ready), Qt::QueuedConnection);
        return;
    }
    g_current->m_readyContext = context;
    g_current->m_ready = std::move(ready);
}

std::optional<pictureio::Result> EarlyPicture::takeArrived(QSize fitWithin)
{
    return takeDecode(&EarlyPicture::m_arrivalPromised, [&](const pictureio::Result &result) {
        g_current->m_arrivalPromised = false;
        return servesView(result.pixelSize, result.isReduced(), g_current->m_likelyFit, fitWithin);
    });
}

void EarlyPicture::release()
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (g_current)
        g_current->releaseLocked();
}

void EarlyPicture::releaseLocked()
{
    abandon();
    wait();
    // A library the window did not open after all is opened by its name whenever it is opened later.
    jet::DatabaseFile::expectNone();
    const std::lock_guard<std::mutex> own(m_mutex);
    m_file.reset();
    m_result.reset();
    m_bytes.clear();
    m_ready = {};
    m_arrivalPromised = false;
}

} // namespace library
