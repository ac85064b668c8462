#include "library/earlypicture.h"

#include "library/fields.h"
#include "library/handoff.h"
#include "library/opensequence.h"
#include "library/settings.h"
#include "platform/jet/database.h"
#include "platform/jet/table.h"
#include "platform/system/largebuffer.h"

#include <future>

namespace library {

namespace {

std::mutex g_currentMutex;
EarlyPicture *g_current = nullptr;

// The picture field of the picture table's first row, read as the window's open reads it: with the first
// database password, then the second. Empty when any of it cannot be read.
QByteArray firstPicture(const std::shared_ptr<jet::DatabaseFile> &file)
{
    const Settings &config = settings();
    std::unique_ptr<jet::Database> database;
    for (const QString &password : {config.firstDatabasePassword, config.secondDatabasePassword}) {
        try {
            database = jet::Database::open(file, password);
            break;
        } catch (const jet::Error &error) {
            if (error.code() != jet::ErrorCode::WrongPassword)
                throw;
        }
    }
    if (!database)
        return {};
    const std::unique_ptr<jet::Table> table = database->openTable(QString::fromLatin1(PictureTableName));
    const int column = table->columnIndex(fields::kPictureField);
    if (!table->fetch(0) || column < 0 || !table->isLongValueColumn(column) || table->value(0, column).isNull())
        return {};
    const qint64 size = qint64(table->longValueSize(0, column));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    sys::prepareLargeBuffer(bytes.data(), size_t(size));
    if (table->readLongValue(0, column, 0, bytes.data(), size) != size)
        return {};
    return bytes;
}

} // namespace

EarlyPicture::EarlyPicture(const QString &folder)
{
    const HandOffRead handOff = peekHandOffFile(folder);
    if (handOff.status != HandOffRead::Read) {
        m_done = true;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(g_currentMutex);
        g_current = this;
    }
    // The window's open of this name waits for the file from here on; the thread hands it over once nothing
    // there reads it any more.
    const QString path = handedOverLibraryFile(folder, handOff.name);
    auto handOver = std::make_shared<std::promise<std::shared_ptr<jet::DatabaseFile>>>();
    jet::DatabaseFile::expect(path, handOver->get_future().share());
    m_thread = std::thread([this, path, handOver] { run(path, *handOver); });
}

EarlyPicture::~EarlyPicture()
{
    {
        const std::lock_guard<std::mutex> lock(g_currentMutex);
        if (g_current == this)
            g_current = nullptr;
    }
    wait();
}

void EarlyPicture::decodeFor(QSize fitWithin)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fitWithin && !m_cancelled)
        m_fitWithin = fitWithin;
    m_changed.notify_all();
}

void EarlyPicture::run(const QString &path, std::promise<std::shared_ptr<jet::DatabaseFile>> &handOver)
{
    std::shared_ptr<jet::DatabaseFile> file;
    QByteArray bytes;
    try {
        file = jet::DatabaseFile::openAhead(path);
        bytes = firstPicture(file);
    } catch (...) {
        bytes.clear();
    }
    handOver.set_value(file);

    std::optional<QSize> fitWithin;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_fitWithin || m_cancelled; });
        fitWithin = m_fitWithin;
    }
    std::optional<pictureio::Result> result;
    if (!bytes.isEmpty() && fitWithin) {
        try {
            result = pictureio::decode(bytes, *fitWithin);
        } catch (...) {
            result.reset();
        }
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes = std::move(bytes);
    m_result = std::move(result);
    m_done = true;
    m_changed.notify_all();
}

void EarlyPicture::wait()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_fitWithin)
            m_cancelled = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_done; });
    }
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<pictureio::Result> EarlyPicture::takeFor(const QByteArray &bytes, QSize fitWithin)
{
    wait();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_result || !m_fitWithin || fitWithin != *m_fitWithin || bytes != m_bytes)
        return std::nullopt;
    std::optional<pictureio::Result> result = std::move(m_result);
    m_result.reset();
    m_bytes.clear();
    return result;
}

std::optional<pictureio::Result> EarlyPicture::take(const QByteArray &bytes, QSize fitWithin)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    return g_current ? g_current->takeFor(bytes, fitWithin) : std::nullopt;
}

void EarlyPicture::release()
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return;
    g_current->wait();
    const std::lock_guard<std::mutex> own(g_current->m_mutex);
    g_current->m_result.reset();
    g_current->m_bytes.clear();
}

} // namespace library
