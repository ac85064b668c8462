#pragma once

#include <QString>

#include <set>
#include <vector>

namespace jet {

class PageChannel;
class TextCodec;

struct ColumnDefinition
{
    QString name;
    quint8 type = 0;
    quint16 number = 0;   // bit in the row's null mask; counts deleted columns too
    quint16 varIndex = 0; // entry in the row's variable offset table
    quint16 fixedOffset = 0;
    quint16 length = 0;
    quint8 flags = 0;
    quint8 extFlags = 0;
    quint8 precision = 0;
    quint8 scale = 0;

    bool isFixedLength() const;
    bool isLongValue() const;
    int fixedSize() const; // bytes a fixed column takes in the row (0 for booleans)
};

// The columns of a table and where its rows are, read from its table
// definition page chain.
struct TableDefinition
{
    quint32 page = 0;
    quint16 maxColumns = 0;
    std::vector<ColumnDefinition> columns; // in column-number order
    std::set<quint16> indexedColumnNumbers;
    quint8 ownedPagesRow = 0;
    quint32 ownedPagesPage = 0;

    int columnIndex(const QString &name) const; // case-insensitive, -1 when missing
};

TableDefinition readTableDefinition(PageChannel &channel, const TextCodec &codec, quint32 page);

} // namespace jet
