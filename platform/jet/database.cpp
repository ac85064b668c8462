#include "platform/jet/database.h"

#include "platform/jet/catalog.h"
#include "platform/jet/databasestate.h"
#include "platform/jet/fileaccess.h"
#include "platform/jet/format.h"
#include "platform/jet/table.h"

namespace jet {

Database::Database(std::shared_ptr<DatabaseState> state)
    : m_state(std::move(state))
{
}

Database::~Database() = default;

std::unique_ptr<Database> Database::open(const QString &path, const QString &password, const OpenOptions &options)
{
    // The version decides the text encoding, so page 0 is read before the state is built.
    PageChannel probe(path);
    const Header probed = readHeader(probe);

    auto state = std::make_shared<DatabaseState>(path, probed.format->textIsUtf16, options.codePage);
    if (!state->codec.isValid())
        throw Error(ErrorCode::OpenFailed, QStringLiteral("unknown code page %1").arg(QString::fromLatin1(options.codePage)));
    state->header = readHeader(state->channel);
    state->channel.setFormat(state->header.format, state->header.databaseKey);
    state->fileAccess = options.fileAccess ? options.fileAccess : std::make_shared<FileAccess>();

    const QString stored = storedPassword(state->header, state->codec);
    if (!stored.isEmpty() && stored != password)
        throw Error(ErrorCode::WrongPassword, QStringLiteral("the database password does not match for %1").arg(path));

    state->tables = readCatalog(state->channel, state->codec);
    return std::unique_ptr<Database>(new Database(std::move(state)));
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
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<Table>(m_state, entry.name, entry.tableDefinitionPage);
    }
    throw Error(ErrorCode::NoSuchTable, QStringLiteral("no table %1 in %2").arg(name, m_state->channel.path()));
}

} // namespace jet
