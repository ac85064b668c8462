#pragma once

#include "tools/jetwriter/longvalues.h"

#include <optional>

namespace jetwriter {

// Where each column of a table lives in its rows, and how a row of values becomes row bytes.
class TableLayout
{
public:
    struct ColumnPlace
    {
        Column column;
        int number = 0;       // column number: its bit in the null mask
        bool fixed = false;
        int fixedOffset = 0;  // after the row's column count
        int fixedBytes = 0;
        int varIndex = 0;     // position in the variable-column offset table
        int lengthBytes = 0;  // the length stored in the table definition
    };

    TableLayout(const JetFormat &format, const TableSchema &schema);

    // Empty when the schema is fine, else what is wrong with it.
    QString validate() const;

    const TableSchema &schema() const { return m_schema; }
    const QList<ColumnPlace> &columns() const { return m_columns; }
    int varColumnCount() const { return m_varCount; }

    std::optional<QByteArray> encodeRow(const Row &row, LongValueWriter *longValues, QString *error) const;

private:
    std::optional<QByteArray> encodeValue(const ColumnPlace &place, const Value &value,
                                          LongValueWriter *longValues, QString *error) const;
    QByteArray assemble(const QByteArray &fixed, const QList<QByteArray> &varData, const QByteArray &nullMask) const;

    const JetFormat *m_format;
    TableSchema m_schema;
    QList<ColumnPlace> m_columns;
    int m_fixedBytes = 0;
    int m_varCount = 0;
};

int fixedSizeOf(ColumnType type); // 0 for variable-length types and Bool
bool isLongValue(ColumnType type);

} // namespace jetwriter
