/*
 * Opens Jet database files and checks their passwords. DatabaseFile::open first takes a file
 * announced through expect(), when the path matches and the options are the defaults; otherwise it
 * opens the name. Database::open compares the stored password, reads the catalogue once per shared
 * DatabaseState, and returns a Database that shares that state. Tables are then looked up in the
 * cached catalogue by name.
 */
#include "platform/jet/database.h"

#include "platform/jet/catalog.h"
#include "platform/jet/databasestate.h"
#include "platform/jet/fileaccess.h"
#include "platform/jet/format.h"
#include "platform/jet/table.h"

#include <mutex>

namespace jet {

Database::Database(std::shared_ptr<DatabaseState> state)
    : m_state(std::move(state))
{
}

Database::~Database() = default;

DatabaseFile::DatabaseFile(std::shared_ptr<DatabaseState> state)
    : m_state(std::move(state))
{
}

namespace {

// The single slot for a file opened ahead. The mutex guards both fields, because expect and open
// may run on different threads.
struct ExpectedFile
{
    std::mutex mutex;
    QString path;
    DatabaseFile::Early file;
};

ExpectedFile &expected()
{
    // A function-local static, so it is built on first use, and that construction is thread-safe.
    static ExpectedFile value;
    return value;
}

// The file expected under path, once; nothing for any other name or for other options.
std::shared_ptr<DatabaseFile> takeExpected(const QString &path, const OpenOptions &options)
{
    DatabaseFile::Early early;
    {
        ExpectedFile &slot = expected();
        const std::lock_guard<std::mutex> lock(slot.mutex);
        // A different path leaves the slot untouched, so a later open of the expected name can
        // still take it.
        if (!slot.file.valid() || slot.path != path)
            return {};
        // The slot is emptied under the lock, so only one open can take the early file.
        early = std::move(slot.file);
        slot.file = {};
        slot.path.clear();
    }
    // The early file was opened with the default access and code page. Other options discard it,
    // and it is already out of the slot, so later opens go to the name.
    if (options.fileAccess || options.codePage != OpenOptions().codePage)
        return {};
    // get() blocks until the early open is done and rethrows any exception it stored. A null
    // result makes open() fall through to opening the name.
    return early.get();
}

} // namespace

void DatabaseFile::expect(const QString &path, Early file)
{
    ExpectedFile &slot = expected();
    const std::lock_guard<std::mutex> lock(slot.mutex);
    slot.path = path;
    slot.file = std::move(file);
}

void DatabaseFile::expectNone()
{
    ExpectedFile &slot = expected();
    const std::lock_guard<std::mutex> lock(slot.mutex);
    slot.path.clear();
    slot.file = {};
}

std::shared_ptr<DatabaseFile> DatabaseFile::open(const QString &path, const OpenOptions &options)
{
    if (std::shared_ptr<DatabaseFile> early = takeExpected(path, options))
        return early;
    return openName(path, options);
}

std::shared_ptr<DatabaseFile> DatabaseFile::openAhead(const QString &path)
{
    return openName(path, OpenOptions());
}

std::shared_ptr<DatabaseFile> DatabaseFile::openName(const QString &path, const OpenOptions &options)
{
    // Whether the file may be written is decided once, when it is opened: the one descriptor opened here is
    // the only way to the file, whatever later happens to its name.
    const auto access = options.fileAccess ? options.fileAccess : std::make_shared<FileAccess>();
    // The DatabaseState constructor opens the channel and reads the header, so their errors
    // surface from this line.
    auto state = std::make_shared<DatabaseState>(path, access->canWrite(path), options.codePage);
    // An unknown code page is noticed only after the file has been opened and its header read.
    if (!state->codec.isValid())
        throw Error(ErrorCode::OpenFailed, QStringLiteral("unknown code page %1").arg(QString::fromLatin1(options.codePage)));
    // The channel is given the format and key from the header before anything else reads pages
    // through it.
    state->channel.setFormat(state->header.format, state->header.databaseKey);
    return std::shared_ptr<DatabaseFile>(new DatabaseFile(std::move(state)));
}

QString DatabaseFile::path() const
{
    return m_state->channel.path();
}

qint64 DatabaseFile::size() const
{
    return m_state->channel.currentFileSize();
}

std::unique_ptr<Database> Database::open(const QString &path, const QString &password, const OpenOptions &options)
{
    return open(DatabaseFile::open(path, options), password);
}

std::unique_ptr<Database> Database::open(const std::shared_ptr<DatabaseFile> &file, const QString &password)
{
    DatabaseState &state = *file->m_state;
    const QString stored = storedPassword(state.header, state.codec);
    // An empty stored password accepts any password given. Otherwise the comparison is exact, case
    // included.
    if (!stored.isEmpty() && stored != password)
        throw Error(ErrorCode::WrongPassword, QStringLiteral("the database password does not match for %1").arg(file->path()));
    // The catalogue is read with the first password that matches; a later one finds it read.
    if (!state.catalogRead) {
        // catalogRead is set only after readCatalog returns, so a throw leaves the catalogue to be
        // read on the next attempt.
        state.tables = readCatalog(state.channel, state.codec);
        state.catalogRead = true;
    }
    return std::unique_ptr<Database>(new Database(file->m_state));
}

QString Database::path() const
{
    return m_state->channel.path();
}

int Database::version() const
{
    return m_state->header.format->version;
}

bool Database::isEncoded() const
{
    return m_state->channel.isEncoded();
}

QStringList Database::tableNames() const
{
    QStringList names;
    for (const auto &entry : m_state->tables)
        names << entry.name;
    return names;
}

std::unique_ptr<Table> Database::openTable(const QString &name) const
{
    for (const auto &entry : m_state->tables) {
        // The first case-insensitive match in catalogue order wins, and the table keeps the
        // catalogue's spelling of its name.
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<Table>(m_state, entry.name, entry.tableDefinitionPage);
    }
    throw Error(ErrorCode::NoSuchTable, QStringLiteral("no table %1 in %2").arg(name, m_state->channel.path()));
}

} // namespace jet
