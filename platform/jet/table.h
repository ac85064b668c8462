#pragma once

#include "platform/jet/value.h"

#include <QStringList>

#include <memory>

namespace jet {

struct DatabaseState;
struct TableDefinition;
class RowScanner;
struct RowId;
class LongValueReader;
class DetachedLongValue;

// The rows of one table in table order, found as they are asked for: rows
// are numbered from 0, and rowsFound() grows as the scan goes on until
// isComplete(). Errors are thrown as jet::Error.
class Table
{
public:
    Table(std::shared_ptr<DatabaseState> state, const QString &name, quint32 definitionPage);
    ~Table();

    QString name() const { return m_name; }
    QStringList columnNames() const;
    int columnIndex(const QString &name) const; // case-insensitive; -1 when missing
    bool isColumnIndexed(int column) const;
    bool isLongValueColumn(int column) const;

    // Scans until row exists; false when the table has fewer rows.
    bool fetch(qint64 row);
    qint64 fetchAll();
    qint64 rowsFound() const;
    bool isComplete() const { return m_complete; }

    Value value(qint64 row, int column);
    // Memo and OLE fields: the stored bytes, read in pieces.
    quint64 longValueSize(qint64 row, int column);
    qint64 readLongValue(qint64 row, int column, quint64 offset, char *buffer, qint64 maxLength);
    // The same value to be read apart from this table, on another thread (DetachedLongValue).
    DetachedLongValue detachLongValue(qint64 row, int column);

    // Rewrites a text field in place with a value of the same stored length.
    // Throws WriteRefused (file not writable, indexed column, not a text
    // column, Null field, different length) or WriteFailed; a refused write
    // leaves the file untouched.
    void writeText(qint64 row, int column, const QString &text);

private:
    const RowId &rowId(qint64 row);
    LongValueReader &longValueReader(qint64 row, int column);

    std::shared_ptr<DatabaseState> m_state;
    QString m_name;
    std::unique_ptr<TableDefinition> m_definition;
    std::unique_ptr<RowScanner> m_scanner;
    std::vector<RowId> m_rows;
    bool m_complete = false;

    // The long value last read, kept so that consecutive pieces continue its chain.
    std::unique_ptr<LongValueReader> m_longValue;
    qint64 m_longValueRow = -1;
    int m_longValueColumn = -1;
};

} // namespace jet
