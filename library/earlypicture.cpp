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

#include <future>

namespace library {

namespace {

std::mutex g_currentMutex;
EarlyPicture *g_current = nullptr;

// The picture field of the picture table's first row, read as the window's open reads it: with the first
// database password, then the second. Empty when any of it cannot be read.
QByteArray readFirstPicture(const std::shared_ptr<jet::DatabaseFile> &file)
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
    QByteArray bytes;
    try {
        bytes = readFirstPicture(m_file);
    } catch (...) {
        bytes.clear();
    }
    handOver.set_value(m_file);
    QSize fit;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (bytes.isEmpty())
            m_file.reset();
        m_bytes = bytes;
        m_read = true;
        m_finished.notify_all();
        // The view to decode for is known once the application object knows the screen.
        m_finished.wait(lock, [this] { return m_fitGiven || m_abandoned; });
        fit = m_abandoned ? QSize() : m_likelyFit;
    }

    // A metafile is converted in a child process. None is started here while the application object may be
    // being made (the child would inherit whatever that holds locked); the window converts it as usual.
    const pictureio::Format format = pictureio::detectFormat(bytes);
    std::optional<pictureio::Result> result;
    if (fit.isValid() && !bytes.isEmpty() && format != pictureio::Format::Wmf && format != pictureio::Format::Emf) {
        try {
            result = pictureio::decode(bytes, fit);
        } catch (...) {
            result.reset();
        }
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_result = std::move(result);
    m_done = true;
    m_finished.notify_all();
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

std::optional<pictureio::Result> EarlyPicture::take(const QByteArray &bytes, QSize fitWithin)
{
    const std::lock_guard<std::mutex> lock(g_currentMutex);
    if (!g_current)
        return std::nullopt;
    {
        // Without a view to decode for, no decode comes.
        const std::lock_guard<std::mutex> own(g_current->m_mutex);
        if (!g_current->m_fitGiven)
            return std::nullopt;
    }
    g_current->wait();
    const std::lock_guard<std::mutex> own(g_current->m_mutex);
    std::optional<pictureio::Result> &result = g_current->m_result;
    const QByteArray &read = g_current->m_bytes;
    // The bytes handed out by firstPicture() come back as they went: the same data needs no comparing.
    const bool same = bytes.constData() == read.constData() ? bytes.size() == read.size() : bytes == read;
    // A decode for a larger view serves a smaller one: it holds at least the detail that one shows.
    const bool enough = result && (!result->isReduced()
                                   || pictureio::reductionFor(result->pixelSize, g_current->m_likelyFit)
                                       <= pictureio::reductionFor(result->pixelSize, fitWithin));
    if (!result || !same || !enough)
        return std::nullopt;
    std::optional<pictureio::Result> taken = std::move(result);
    result.reset();
    // The window has the library open and the picture shown: the bytes read here are not wanted any more.
    g_current->m_bytes.clear();
    return taken;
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
}

} // namespace library
