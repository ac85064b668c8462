/*
 * Keeps a record set over one table. refresh opens or reuses the file, the database and the table
 * named by the settings, then moves to the first row. m_position is -1 before the first row and
 * rowsFound() past the last. The table fetches rows on demand, so the count grows as positions are
 * reached. Failures return false or an empty value and leave a message in m_errorString. Edits
 * collect text per field until update writes it, and every move passes the current values to each
 * bound setter, unless a BoundPause defers that.
 */
#include "platform/jet/datacontrol.h"

#include "platform/jet/table.h"

#include <QRegularExpression>

namespace jet {

DataControl::DataControl() = default;
DataControl::~DataControl() = default;

void DataControl::setOpenOptions(const OpenOptions &options)
{
    m_options = options;
}

// For "Provider=x; PWD=a b", the second item's key trims to "PWD" and matches case-insensitively,
// and "a b" is returned. Values are not trimmed. With no pwd item the result is an empty QString.
QString DataControl::passwordFromConnect(const QString &connect)
{
    // Items are separated by ";"; the password item is "pwd=..." in any case.
    const QStringList items = connect.split(QLatin1Char(';'));
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (item.left(equals).trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1);
    }
    return QString();
}

// Always returns false, so callers can end with return fail(...).
bool DataControl::fail(const QString &message)
{
    m_errorString = message;
    return false;
}

bool DataControl::refresh()
{
    m_errorString.clear();
    cancelUpdate();
    m_table.reset();
    // The earlier record set is dropped first, so a failed refresh leaves none open.
    m_position = -1;
    try {
        // Another name is another file; another connect string alone tries its password on the file opened,
        // never on what the name stands for by now.
        if (m_openedName != m_databaseName) {
            // The database holds the file's state, so both go when the name changes.
            m_database.reset();
            m_file.reset();
        } else if (m_openedConnect != m_connect) {
            // m_file stays, so the new password is tried on the descriptor already open.
            m_database.reset();
        }
        if (!m_file) {
            m_file = DatabaseFile::open(m_databaseName, m_options);
            m_openedName = m_databaseName;
        }
        if (!m_database) {
            m_database = Database::open(m_file, passwordFromConnect(m_connect));
            m_openedConnect = m_connect;
        }
        m_table = m_database->openTable(m_recordSource);
    } catch (const Error &error) {
        // A Jet error keeps the file and database, so a corrected record source or password can
        // retry on them.
        m_table.reset();
        notifyBound();
        return fail(error.message());
    } catch (const std::exception &error) {
        // Any other exception drops everything, so the next refresh reopens from the name.
        m_table.reset();
        m_database.reset();
        m_file.reset();
        notifyBound();
        return fail(QString::fromLocal8Bit(error.what()));
    }
    // On an empty table this lands on EOF and returns false, but refresh still reports success.
    moveTo(0);
    return true;
}

void DataControl::closeRecordset()
{
    cancelUpdate();
    m_table.reset();
    m_position = -1;
}

void DataControl::closeDatabase()
{
    closeRecordset();
    m_database.reset();
    m_file.reset();
}

bool DataControl::moveTo(qint64 position)
{
    cancelUpdate();
    if (!m_table) {
        notifyBound();
        return fail(QStringLiteral("no record set is open"));
    }
    bool ok = true;
    try {
        // A negative position means BOF, with no current record.
        if (position < 0) {
            m_position = -1;
            ok = false;
        } else if (m_table->fetch(position)) {
            m_position = position;
        } else {
            m_position = m_table->rowsFound(); // past the last: EOF
            ok = false;
        }
    } catch (const Error &error) {
        // A fetch error parks the position at EOF of the rows found so far and keeps the message.
        m_position = m_table->rowsFound();
        m_errorString = error.message();
        ok = false;
    }
    notifyBound();
    return ok;
}

bool DataControl::moveFirst()
{
    // An empty table that has been read in full counts as success: there is no first row to be on,
    // but nothing failed.
    return moveTo(0) || (m_table && m_table->rowsFound() == 0 && m_table->isComplete());
}

bool DataControl::moveLast()
{
    if (!m_table)
        return fail(QStringLiteral("no record set is open"));
    try {
        // The last row is known only once every row has been read. A read error keeps the rows
        // found so far, and the move goes to the last of them.
        m_table->fetchAll();
    } catch (const Error &error) {
        m_errorString = error.message();
    }
    const qint64 last = m_table->rowsFound() - 1;
    if (last < 0) {
        cancelUpdate();
        // With zero rows, position 0 makes both isEof and isBof true.
        m_position = 0;
        notifyBound();
        return true; // an empty record set: no current record, no failure
    }
    return moveTo(last);
}

bool DataControl::moveNext()
{
    if (!m_table)
        return fail(QStringLiteral("no record set is open"));
    if (isEof())
        return fail(QStringLiteral("no current record"));
    // From the last row, moveTo(last + 1) fails to fetch, lands on EOF and returns false.
    return moveTo(m_position + 1);
}

bool DataControl::movePrevious()
{
    if (!m_table)
        return fail(QStringLiteral("no record set is open"));
    // isBof is false on row 0, so moving back from there reaches -1 and returns false.
    if (isBof())
        return fail(QStringLiteral("no current record"));
    return moveTo(m_position - 1);
}

bool DataControl::move(qint64 rows)
{
    // The argument is passed to moveTo as an absolute position.
    return moveTo(rows);
}

bool DataControl::hasCurrentRecord() const
{
    return m_table && m_position >= 0 && m_position < m_table->rowsFound();
}

bool DataControl::isEof() const
{
    // With no table open, the control counts as both EOF and BOF.
    return !m_table || m_position >= m_table->rowsFound();
}

bool DataControl::isBof() const
{
    return !m_table || m_position < 0 || m_table->rowsFound() == 0;
}

qint64 DataControl::recordCount() const
{
    return m_table ? m_table->rowsFound() : 0;
}

qint64 DataControl::absolutePosition() const
{
    return hasCurrentRecord() ? m_position : -1;
}

bool DataControl::hasField(const QString &field) const
{
    return m_table && m_table->columnIndex(field) >= 0;
}

Value DataControl::fieldValue(const QString &field)
{
    if (!hasCurrentRecord()) {
        fail(QStringLiteral("no current record"));
        return Value();
    }
    const int column = m_table->columnIndex(field);
    if (column < 0) {
        fail(QStringLiteral("no field %1 in %2").arg(field, m_table->name()));
        return Value();
    }
    return fieldValue(column);
}

int DataControl::fieldIndex(const QString &field) const
{
    return m_table ? m_table->columnIndex(field) : -1;
}

Value DataControl::fieldValue(int column)
{
    if (!hasCurrentRecord()) {
        fail(QStringLiteral("no current record"));
        return Value();
    }
    return fieldValueAt(m_position, column);
}

bool DataControl::hasRecordAt(qint64 position)
{
    if (!m_table || position < 0)
        return false;
    try {
        // fetch reads ahead as needed, so this call can grow rowsFound().
        return m_table->fetch(position);
    } catch (const Error &error) {
        return fail(error.message());
    }
}

Value DataControl::fieldValueAt(qint64 position, int column)
{
    // Unlike hasRecordAt, this does not fetch: the position must already be among the rows found.
    if (!m_table || position < 0 || position >= m_table->rowsFound()) {
        fail(QStringLiteral("no record at %1").arg(position));
        return Value();
    }
    try {
        // A column outside the table is refused by the table.
        return m_table->value(position, column);
    } catch (const Error &error) {
        fail(error.message());
        return Value();
    }
}

bool DataControl::moveAfterLast()
{
    cancelUpdate();
    // This sets EOF without reading any further rows.
    if (m_table)
        m_position = m_table->rowsFound();
    notifyBound();
    return m_table ? true : fail(QStringLiteral("no record set is open"));
}

int DataControl::currentLongValueColumn(const QString &field)
{
    // The comma operator records the message and then yields -1.
    if (!hasCurrentRecord())
        return fail(QStringLiteral("no current record")), -1;
    const int column = m_table->columnIndex(field);
    if (column < 0 || !m_table->isLongValueColumn(column))
        return fail(QStringLiteral("no long field %1 in %2").arg(field, m_table->name())), -1;
    return column;
}

qint64 DataControl::fieldSize(const QString &field)
{
    const int column = currentLongValueColumn(field);
    if (column < 0)
        return -1;
    try {
        return qint64(m_table->longValueSize(m_position, column));
    } catch (const Error &error) {
        return fail(error.message()), -1;
    }
}

qint64 DataControl::readChunk(const QString &field, quint64 offset, char *buffer, qint64 maxLength)
{
    const int column = currentLongValueColumn(field);
    if (column < 0)
        return -1;
    try {
        return m_table->readLongValue(m_position, column, offset, buffer, maxLength);
    } catch (const Error &error) {
        return fail(error.message()), -1;
    }
}

int DataControl::longValueColumnAt(qint64 position, const QString &field)
{
    // Fetching here lets a position beyond the rows read so far be reached without moving the
    // current record.
    if (!m_table || position < 0 || !m_table->fetch(position))
        return fail(QStringLiteral("no record at %1").arg(position)), -1;
    const int column = m_table->columnIndex(field);
    if (column < 0 || !m_table->isLongValueColumn(column))
        return fail(QStringLiteral("no long field %1 in %2").arg(field, m_table->name())), -1;
    return column;
}

qint64 DataControl::fieldSizeAt(qint64 position, const QString &field)
{
    try {
        const int column = longValueColumnAt(position, field);
        if (column < 0)
            return -1;
        // A null long value reports size 0 instead of going on to longValueSize.
        if (m_table->value(position, column).isNull())
            return 0;
        return qint64(m_table->longValueSize(position, column));
    } catch (const Error &error) {
        return fail(error.message()), -1;
    }
}

DetachedLongValue DataControl::detachFieldAt(qint64 position, const QString &field)
{
    try {
        const int column = longValueColumnAt(position, field);
        // A missing field and a null value both give an empty DetachedLongValue, but only the
        // missing field leaves a message.
        if (column < 0 || m_table->value(position, column).isNull())
            return {};
        return m_table->detachLongValue(position, column);
    } catch (const Error &error) {
        return fail(error.message()), DetachedLongValue();
    }
}

qint64 DataControl::readChunkAt(qint64 position, const QString &field, quint64 offset, char *buffer,
                                qint64 maxLength)
{
    try {
        const int column = longValueColumnAt(position, field);
        if (column < 0)
            return -1;
        return m_table->readLongValue(position, column, offset, buffer, maxLength);
    } catch (const Error &error) {
        return fail(error.message()), -1;
    }
}

bool DataControl::edit()
{
    if (!hasCurrentRecord())
        return fail(QStringLiteral("no current record"));
    // A new edit discards text pending from an earlier one.
    m_editing = true;
    m_pending.clear();
    return true;
}

bool DataControl::setFieldText(const QString &field, const QString &text)
{
    if (!m_editing)
        return fail(QStringLiteral("the record is not being edited"));
    if (!hasField(field))
        return fail(QStringLiteral("no field %1 in %2").arg(field, m_table->name()));
    // A second text for the same field, in any case, replaces the first, so each field is written
    // once.
    for (auto &entry : m_pending) {
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0) {
            entry.second = text;
            return true;
        }
    }
    m_pending.emplace_back(field, text);
    return true;
}

bool DataControl::update()
{
    if (!m_editing)
        return fail(QStringLiteral("the record is not being edited"));
    // The pending text is taken before cancelUpdate clears it, and editing ends whether or not the
    // writes succeed.
    const auto pending = std::move(m_pending);
    cancelUpdate();
    if (!hasCurrentRecord())
        return fail(QStringLiteral("no current record"));
    try {
        // Fields are written in the order first set. When one write throws, the fields after it
        // are not written.
        for (const auto &entry : pending)
            m_table->writeText(m_position, m_table->columnIndex(entry.first), entry.second);
    } catch (const Error &error) {
        return fail(error.message());
    }
    return true;
}

void DataControl::cancelUpdate()
{
    m_editing = false;
    m_pending.clear();
}

int DataControl::bind(const QString &field, TextSetter setter)
{
    // The plain setter is wrapped so that it ignores the null flag.
    return bind(field, BoundSetter([setter = std::move(setter)](const QString &text, bool) { setter(text); }));
}

int DataControl::bind(const QString &field, BoundSetter setter)
{
    // Ids only increase, so an id that was unbound is never handed out again.
    const int id = m_nextBindingId++;
    // A binding reads as null until the first notification sets it.
    m_bindings[id] = Binding{field, std::move(setter), true};
    return id;
}

void DataControl::unbind(int id)
{
    m_bindings.erase(id);
}

bool DataControl::isBoundValueNull(int id) const
{
    const auto it = m_bindings.find(id);
    // An unknown id reads as null.
    return it == m_bindings.end() || it->second.lastWasNull;
}

DataControl::BoundPause::BoundPause(DataControl &data)
    : m_data(data)
{
    // Pauses nest. Notifications wait until the last pause ends, and then one is sent, only if
    // something asked for one meanwhile.
    ++m_data.m_boundPauses;
}

DataControl::BoundPause::~BoundPause()
{
    if (--m_data.m_boundPauses == 0 && m_data.m_boundOutdated)
        m_data.notifyBound();
}

void DataControl::notifyBound()
{
    if (m_boundPauses > 0) {
        m_boundOutdated = true;
        return;
    }
    m_boundOutdated = false;
    // A setter may raise handlers that move this control again; work on a
    // copy of the ids so that bindings added or removed meanwhile are safe.
    std::vector<int> ids;
    for (const auto &entry : m_bindings)
        ids.push_back(entry.first);
    // fieldValue may call fail() while notifying, so the caller's message is restored afterwards.
    const QString savedError = m_errorString;
    for (int id : ids) {
        const auto it = m_bindings.find(id);
        if (it == m_bindings.end())
            continue;
        Value value;
        // With no record or no such field, the setter gets a default Value with the null flag set.
        if (hasCurrentRecord() && hasField(it->second.field))
            value = fieldValue(it->second.field);
        it->second.lastWasNull = value.isNull();
        // The setter is copied because it may unbind itself while running, which would destroy the
        // stored one.
        const BoundSetter setter = it->second.setter;
        setter(value.toString(), value.isNull());
    }
    m_errorString = savedError;
}

} // namespace jet
