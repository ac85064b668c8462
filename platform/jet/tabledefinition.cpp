/*
 * Reads a table's definition. loadDefinitionChain joins the chain of definition pages into one
 * buffer and drops the repeated header of each continuation page. readTableDefinition then walks
 * that buffer in layout order: counts and the owned-pages pointer at fixed offsets, the real-index
 * blocks skipped to reach the column records, the variable-length column names, and finally the
 * index column lists that fill indexedColumnNumbers. Columns are sorted by number only at the end.
 * ColumnDefinition's helpers classify a column by its type and flags.
 */
#include "platform/jet/tabledefinition.h"

#include "platform/jet/bytereader.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/pagechannel.h"
#include "platform/jet/textcodec.h"

#include <algorithm>
#include <unordered_set>

namespace jet {

namespace {

// A definition longer than this is damage, not a table.
constexpr int kMaxTableDefinitionPages = 256;
// This caps both index counts, keeping the offsets derived from them within a small range.
constexpr quint32 kMaxIndexes = 1000;
// This column number marks an empty slot in an index's column list.
constexpr quint16 kUnusedIndexColumn = 0xFFFF;

QByteArray loadDefinitionChain(PageChannel &channel, quint32 firstPage)
{
    const Format &format = channel.format();
    QByteArray buffer;
    std::unordered_set<quint32> visited;
    quint32 page = firstPage;
    // A next-page field of 0 ends the chain.
    while (page != 0) {
        // One set catches loops and also bounds the chain: a 257th distinct page is rejected with
        // the same message.
        if (!visited.insert(page).second || int(visited.size()) > kMaxTableDefinitionPages) {
            throwCorrupt(QStringLiteral("expected a table definition chain without loops, found page %1 again, from page %2")
                             .arg(page).arg(firstPage));
        }
        const QByteArray data = channel.page(page, "a table definition");
        if (quint8(data[0]) != kPageTypeTableDefinition) {
            throwCorrupt(QStringLiteral("expected a table definition page (type 2), found type %1, at page %2")
                             .arg(quint8(data[0])).arg(page));
        }
        // Continuation pages repeat the 8-byte page header; the rest follows on.
        if (buffer.isEmpty())
            buffer = data;
        else
            buffer.append(data.constData() + format.tdefContinuationHeaderBytes, data.size() - format.tdefContinuationHeaderBytes);
        // The next-page pointer is read from the whole page as stored, for the first page and for
        // continuations alike.
        page = readU32(data.constData() + format.tdefNextPageOffset);
    }
    return buffer;
}

} // namespace

bool ColumnDefinition::isFixedLength() const
{
    return flags & kColumnFlagFixed;
}

bool ColumnDefinition::isLongValue() const
{
    return type == kTypeMemo || type == kTypeOle;
}

// Types with a set width ignore the stored length. Any other type falls back to the length read
// from the definition.
int ColumnDefinition::fixedSize() const
{
    switch (type) {
    case kTypeBool: return 0;
    case kTypeByte: return 1;
    case kTypeInt: return 2;
    case kTypeLong: return 4;
    case kTypeMoney: return 8;
    case kTypeFloat: return 4;
    case kTypeDouble: return 8;
    case kTypeDateTime: return 8;
    case kTypeGuid: return 16;
    case kTypeNumeric: return 17;
    default: return length;
    }
}

int TableDefinition::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        // The first match is returned, so among names differing only in case, the column earlier
        // in number order wins.
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

TableDefinition readTableDefinition(PageChannel &channel, const TextCodec &codec, quint32 page)
{
    const Format &format = channel.format();
    // The whole chain is loaded before any field is read, so every offset below counts from the
    // first page's start and can reach into continuation pages.
    const ByteReader in(loadDefinitionChain(channel, page), QStringLiteral("table definition page %1").arg(page));

    TableDefinition table;
    table.page = page;
    table.maxColumns = in.u16(format.tdefMaxColumnsOffset, "the maximum column count");
    const quint16 columnCount = in.u16(format.tdefColumnCountOffset, "the column count");
    const quint32 logicalIndexes = in.u32(format.tdefLogicalIndexCountOffset, "the index count");
    const quint32 realIndexes = in.u32(format.tdefRealIndexCountOffset, "the index data count");
    // The counts are checked before they size anything: too many columns for the format, or either
    // index count above kMaxIndexes, rejects the table.
    if (columnCount > format.maxColumns || realIndexes > kMaxIndexes || logicalIndexes > kMaxIndexes) {
        throwCorrupt(QStringLiteral("expected at most %1 columns and %2 indexes, found %3 columns and %4/%5 indexes, at page %6")
                         .arg(format.maxColumns).arg(kMaxIndexes).arg(columnCount).arg(realIndexes).arg(logicalIndexes).arg(page));
    }
    table.ownedPagesRow = in.u8(format.tdefOwnedPagesOffset, "the owned pages map row");
    // The owned-pages pointer is a one-byte row followed by a three-byte page, the same shape the
    // scanner reads for overflow pointers.
    table.ownedPagesPage = in.u24(format.tdefOwnedPagesOffset + 1, "the owned pages map page");

    // The real-index blocks sit between the fixed header and the column records. For example, with
    // 2 real indexes of 12 bytes each, the columns start 24 bytes past the block offset.
    qsizetype at = format.tdefIndexDefinitionBlockOffset + qsizetype(realIndexes) * format.realIndexDefinitionBytes;
    const qsizetype columnsAt = at;
    at += qsizetype(columnCount) * format.columnDefinitionBytes;
    // The whole column-record range is checked at once. After that, at points at the first column
    // name.
    in.require(columnsAt, at - columnsAt, "the column definitions");

    for (quint16 i = 0; i < columnCount; ++i) {
        const qsizetype c = columnsAt + qsizetype(i) * format.columnDefinitionBytes;
        ColumnDefinition column;
        column.type = in.u8(c + format.columnTypeOffset, "a column type");
        column.number = in.u16(c + format.columnNumberOffset, "a column number");
        column.varIndex = in.u16(c + format.columnVarIndexOffset, "a variable column index");
        column.precision = in.u8(c + format.columnPrecisionOffset, "a column precision");
        column.scale = in.u8(c + format.columnScaleOffset, "a column scale");
        column.flags = in.u8(c + format.columnFlagsOffset, "column flags");
        if (format.columnExtFlagsOffset >= 0)
            column.extFlags = in.u8(c + format.columnExtFlagsOffset, "column flags");
        column.fixedOffset = in.u16(c + format.columnFixedOffsetOffset, "a fixed column offset");
        column.length = in.u16(c + format.columnLengthOffset, "a column length");
        // A column number picks a bit in the row's null mask, so it must stay below maxColumns.
        if (column.number >= table.maxColumns) {
            throwCorrupt(QStringLiteral("expected column numbers below %1, found %2, at page %3")
                             .arg(table.maxColumns).arg(column.number).arg(page));
        }
        table.columns.push_back(column);
    }

    // Names follow in the same order as the column records. Each is a length of nameLengthBytes (1
    // or 2) and then that many encoded bytes. Moving at past each one leaves it at the index
    // column lists.
    for (auto &column : table.columns) {
        const int nameLength = format.nameLengthBytes == 1 ? in.u8(at, "a column name length") : in.u16(at, "a column name length");
        at += format.nameLengthBytes;
        const QByteArray name = in.bytes(at, nameLength, "a column name");
        at += nameLength;
        column.name = codec.decode(name.constData(), name.size());
    }

    // Index column lists: ten slots of (column number, order) per index data.
    for (quint32 i = 0; i < realIndexes; ++i) {
        // Each real index has a block of indexColumnBlockBytes, and its slots begin
        // indexColumnBlockSkipBefore bytes into that block.
        const qsizetype block = at + qsizetype(i) * format.indexColumnBlockBytes + format.indexColumnBlockSkipBefore;
        for (int slot = 0; slot < format.indexColumnSlots; ++slot) {
            const quint16 number = in.u16(block + slot * format.indexColumnSlotBytes, "an index column number");
            // Empty slots are skipped. A column number listed by several indexes is kept once in
            // the set.
            if (number != kUnusedIndexColumn)
                table.indexedColumnNumbers.insert(number);
        }
    }

    // Sorting waits until the names are read, because names pair with columns in definition order.
    // stable_sort keeps that order among equal numbers.
    std::stable_sort(table.columns.begin(), table.columns.end(),
                     [](const ColumnDefinition &a, const ColumnDefinition &b) { return a.number < b.number; });
    return table;
}

} // namespace jet
