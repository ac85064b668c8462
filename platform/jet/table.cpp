/*
 * Gives row-and-column access to one table over a lazily filled row list. fetch pulls RowIds from
 * the RowScanner only as far as a requested row number and caches them in m_rows, so a later
 * lookup by number needs no scan. Each value read fetches the row's data page again, recomputes
 * its bounds with rowBounds and decodes the field through RowDecoder. Memo and OLE fields go
 * through one cached LongValueReader, keyed by row and column. writeText drops that reader before
 * it patches a field.
 */
#include "platform/jet/table.h"

#include "platform/jet/databasestate.h"
#include "platform/jet/detachedvalue.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/longvalue.h"
#include "platform/jet/rowdecoder.h"
#include "platform/jet/rowlocation.h"
#include "platform/jet/rowscanner.h"
#include "platform/jet/tabledefinition.h"
#include "platform/jet/textpatch.h"
#include "platform/jet/valuedecoder.h"

namespace jet {

Table::Table(std::shared_ptr<DatabaseState> state, const QString &name, quint32 definitionPage)
    : m_state(std::move(state))
    , m_name(name)
{
    // Order matters here: the scanner is built from *m_definition and its owned-pages map, so the
    // definition must exist first.
    m_definition = std::make_unique<TableDefinition>(readTableDefinition(m_state->channel, m_state->codec, definitionPage));
    m_scanner = std::make_unique<RowScanner>(m_state->channel, *m_definition);
}

// The destructor is defined here so that the unique_ptr members can destroy types that the header
// only declares.
Table::~Table() = default;

QStringList Table::columnNames() const
{
    QStringList names;
    for (const auto &column : m_definition->columns)
        names << column.name;
    return names;
}

int Table::columnIndex(const QString &name) const
{
    return m_definition->columnIndex(name);
}

bool Table::isColumnIndexed(int column) const
{
    // Indexes record column numbers, not positions, so the position is first mapped to its
    // column's number. An out-of-range position gives false instead of throwing.
    return column >= 0 && size_t(column) < m_definition->columns.size()
           && m_definition->indexedColumnNumbers.count(m_definition->columns[size_t(column)].number);
}

bool Table::isLongValueColumn(int column) const
{
    return column >= 0 && size_t(column) < m_definition->columns.size() && m_definition->columns[size_t(column)].isLongValue();
}

bool Table::fetch(qint64 row)
{
    if (row < 0)
        return false;
    // The scan runs only until the row exists. Asking for row 5 on a fresh table pulls RowIds 0 to
    // 5 and stops. Once the scanner runs dry, m_complete prevents any further scanning.
    while (qint64(m_rows.size()) <= row && !m_complete) {
        RowId id;
        if (m_scanner->next(&id))
            m_rows.push_back(id);
        else
            m_complete = true;
    }
    return qint64(m_rows.size()) > row;
}

qint64 Table::fetchAll()
{
    // Each pass asks for the row one past those found, so the loop scans one row at a time until
    // the scanner reports the end.
    while (!m_complete)
        fetch(qint64(m_rows.size()));
    return qint64(m_rows.size());
}

qint64 Table::rowsFound() const
{
    return qint64(m_rows.size());
}

const RowId &Table::rowId(qint64 row)
{
    // A missing row becomes NoCurrentRecord. The returned reference points into m_rows, and any
    // later fetch that grows the vector may invalidate it.
    if (!fetch(row))
        throw Error(ErrorCode::NoCurrentRecord, QStringLiteral("no row %1 in table %2").arg(row).arg(m_name));
    return m_rows[size_t(row)];
}

Value Table::value(qint64 row, int column)
{
    if (column < 0 || size_t(column) >= m_definition->columns.size())
        throw Error(ErrorCode::NoSuchColumn, QStringLiteral("no column %1 in table %2").arg(column).arg(m_name));
    const RowId &id = rowId(row);
    const Format &format = m_state->channel.format();
    // The page is read afresh on every call, and the row's bounds are checked again against it
    // with the same rules the scanner applied.
    const QByteArray page = m_state->channel.page(id.dataPage, "a row");
    const RowBounds bounds = rowBounds(page, format, id.dataPage, id.dataRow, rowCountOnPage(page, format, id.dataPage));
    const RowDecoder decoder(page, format, id.dataPage, bounds.start, bounds.end);
    const ColumnDefinition &definition = m_definition->columns[size_t(column)];
    return decodeField(m_state->channel, m_state->codec, definition, id.dataPage, page, decoder.field(definition));
}

LongValueReader &Table::longValueReader(qint64 row, int column)
{
    // The reader is reused only for the same row and column, so consecutive pieces of one field
    // continue its chain. Any other pair builds a new reader.
    if (m_longValue && m_longValueRow == row && m_longValueColumn == column)
        return *m_longValue;
    if (!isLongValueColumn(column))
        throw Error(ErrorCode::NoSuchColumn, QStringLiteral("column %1 of table %2 is not a memo or OLE column").arg(column).arg(m_name));
    // The old reader is dropped before any step that can throw, so a failed lookup never leaves a
    // reader tagged with a stale row and column.
    m_longValue.reset();
    const RowId &id = rowId(row);
    const Format &format = m_state->channel.format();
    const QByteArray page = m_state->channel.page(id.dataPage, "a row");
    const RowBounds bounds = rowBounds(page, format, id.dataPage, id.dataRow, rowCountOnPage(page, format, id.dataPage));
    const RowDecoder decoder(page, format, id.dataPage, bounds.start, bounds.end);
    m_longValue = std::make_unique<LongValueReader>(m_state->channel, id.dataPage, decoder.field(m_definition->columns[size_t(column)]));
    m_longValueRow = row;
    m_longValueColumn = column;
    return *m_longValue;
}

DetachedLongValue Table::detachLongValue(qint64 row, int column)
{
    if (!isLongValueColumn(column))
        throw Error(ErrorCode::NoSuchColumn, QStringLiteral("column %1 of table %2 is not a memo or OLE column").arg(column).arg(m_name));
    const RowId &id = rowId(row);
    const Format &format = m_state->channel.format();
    const QByteArray page = m_state->channel.page(id.dataPage, "a row");
    const RowBounds bounds = rowBounds(page, format, id.dataPage, id.dataRow, rowCountOnPage(page, format, id.dataPage));
    const RowDecoder decoder(page, format, id.dataPage, bounds.start, bounds.end);
    const FieldSlice slice = decoder.field(m_definition->columns[size_t(column)]);
    // The size comes through longValueReader, which may replace the cached reader. The detached
    // value holds the shared DatabaseState rather than this Table.
    return DetachedLongValue(m_state, id.dataPage, slice, longValueSize(row, column));
}

quint64 Table::longValueSize(qint64 row, int column)
{
    return longValueReader(row, column).size();
}

qint64 Table::readLongValue(qint64 row, int column, quint64 offset, char *buffer, qint64 maxLength)
{
    return longValueReader(row, column).read(offset, buffer, maxLength);
}

void Table::writeText(qint64 row, int column, const QString &text)
{
    if (column < 0 || size_t(column) >= m_definition->columns.size())
        throw Error(ErrorCode::NoSuchColumn, QStringLiteral("no column %1 in table %2").arg(column).arg(m_name));
    const RowId id = rowId(row);
    // The cached reader was built from bytes this write may change, so it is discarded before
    // patching.
    m_longValue.reset();
    patchTextField(*m_state, *m_definition, m_definition->columns[size_t(column)], id.dataPage, id.dataRow, text);
}

} // namespace jet
