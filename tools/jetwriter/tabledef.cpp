/*
 * Builds the table definition page and the usage-map rows and bitmap pages that list a table's
 * pages. buildTableDef writes a fixed header, then in turn the real index entries, column entries,
 * column names, index definitions, logical indexes and index names, and ends with an empty
 * long-value map list. Index entries are written with no index pages behind them. Usage maps are
 * either an inline bitmap in a row, or a reference row that lists bitmap pages each covering a
 * fixed range of page numbers.
 */
#include "tools/jetwriter/tabledef.h"

#include "tools/jetwriter/bytes.h"
#include "tools/jetwriter/textcodec.h"

#include <QSet>

namespace jetwriter {

namespace {

constexpr int kJet3TableDefTag = 0x4356; // "VC"
constexpr int kTdefLengthOffset = 8;
constexpr int kTdefFreeSpaceOffset = 2;
constexpr int kIndexColumnSlots = 10;
constexpr quint16 kNoIndexColumn = 0xFFFF;
constexpr quint8 kIndexAscending = 0x01;
constexpr quint8 kIndexTypeNormal = 0x00;
constexpr qint32 kNoRelatedIndex = -1;
constexpr quint16 kEndOfLongValueMaps = 0xFFFF;
constexpr int kUsageMapHeaderBytes = 5; // type, start page
constexpr int kBitmapPageHeaderBytes = 4;

// The name's length, in encoded bytes, comes before it in a field of one or two bytes as the
// format sets.
void appendName(QByteArray &out, const JetFormat &format, const QByteArray &encoded)
{
    if (format.nameLengthBytes == 1)
        appendU8(out, quint8(encoded.size()));
    else
        appendU16(out, quint16(encoded.size()));
    out.append(encoded);
}

quint8 typeCode(ColumnType type)
{
    switch (type) {
    case ColumnType::Bool: return 0x01;
    case ColumnType::Byte: return 0x02;
    case ColumnType::Int16: return 0x03;
    case ColumnType::Int32: return 0x04;
    case ColumnType::Currency: return 0x05;
    case ColumnType::Single: return 0x06;
    case ColumnType::Double: return 0x07;
    case ColumnType::DateTime: return 0x08;
    case ColumnType::Text: return 0x0A;
    case ColumnType::Ole: return 0x0B;
    case ColumnType::Memo: return 0x0C;
    }
    return 0;
}

} // namespace

// Only columns flagged indexed get an index, one each, numbered in column order; every count in
// the header is taken from the layout and from this list.
std::optional<QByteArray> buildTableDef(const JetFormat &format, const TableLayout &layout, const TableDefInfo &info)
{
    const auto &columns = layout.columns();
    QList<int> indexed;
    for (const auto &p : columns)
        if (p.column.indexed)
            indexed.append(p.number);

    QByteArray d(format.tdefFirstEntryOffset, '\0');
    putU8(d, 0, kPageTypeTableDef);
    putU8(d, 1, 0x01);
    // Jet 3 keeps the tag in the free-space field; Jet 4 gets the page's free space there once the
    // size is known, further below.
    if (format.version == JetVersion::Jet3)
        putU16(d, kTdefFreeSpaceOffset, kJet3TableDefTag);
    putU32(d, 4, 0); // no continuation page
    putU32(d, format.tdefRowCountOffset, info.rowCount);
    putU8(d, format.tdefTableTypeOffset, info.systemTable ? kTableTypeSystem : kTableTypeUser);
    putU16(d, format.tdefMaxColumnsOffset, quint16(columns.size()));
    putU16(d, format.tdefVarColumnsOffset, quint16(layout.varColumnCount()));
    putU16(d, format.tdefColumnsOffset, quint16(columns.size()));
    // Each index is both a logical and a real index, so the two counts are equal.
    putU32(d, format.tdefIndexCountOffset, quint32(indexed.size()));
    putU32(d, format.tdefRealIndexCountOffset, quint32(indexed.size()));
    putU32(d, format.tdefUsedPagesOffset, info.usedPagesMap);
    putU32(d, format.tdefFreePagesOffset, info.freePagesMap);

    // Real index entries: the row count each index covers.
    for (int i = 0; i < indexed.size(); ++i) {
        QByteArray e(format.realIndexEntryBytes, '\0');
        putU32(e, 4, info.rowCount);
        d.append(e);
    }

    for (const auto &p : columns) {
        QByteArray e(format.columnEntryBytes, '\0');
        putU8(e, 0, typeCode(p.column.type));
        putU16(e, format.columnNumberOffset, quint16(p.number));
        // Fixed columns take 0 here; variable columns take their place in the variable area.
        putU16(e, format.columnVarIndexOffset, quint16(p.fixed ? 0 : p.varIndex));
        putU16(e, format.columnRowNumberOffset, quint16(p.number));
        // Text and memo get a sort order, and on Jet 3 a code page as well; other types leave
        // these bytes zero.
        const bool textual = p.column.type == ColumnType::Text || p.column.type == ColumnType::Memo;
        if (textual) {
            putU16(e, format.columnMiscOffset, kSortOrderGeneral);
            if (format.version == JetVersion::Jet3)
                putU16(e, format.columnMiscOffset + 2, kCodePage936);
        }
        // Every column is written as nullable; a Bool counts as fixed with zero length, since its
        // value lives in the row's null mask.
        quint8 flags = kColumnNullableFlag;
        if (p.fixed)
            flags |= kColumnFixedFlag;
        putU8(e, format.columnFlagsOffset, flags);
        if (format.version == JetVersion::Jet4 && textual && p.column.compressed)
            putU8(e, format.columnFlagsOffset + 1, kColumnCompressedUnicodeFlag);
        putU16(e, format.columnFixedOffsetOffset, quint16(p.fixedOffset));
        putU16(e, format.columnLengthOffset, quint16(p.lengthBytes));
        d.append(e);
    }
    // All names follow all column entries, in the same column order.
    for (const auto &p : columns) {
        auto name = encodeName(format.version, p.column.name);
        if (!name)
            return std::nullopt;
        appendName(d, format, *name);
    }

    // Index definitions without index pages: one column each, ascending.
    for (int i = 0; i < indexed.size(); ++i) {
        QByteArray e(format.realIndexDefBytes, '\0');
        int at = format.realIndexDefPrefixBytes;
        // Slot 0 holds the indexed column; the other nine hold the no-column marker and no order
        // flag.
        for (int slot = 0; slot < kIndexColumnSlots; ++slot, at += 3) {
            putU16(e, at, slot == 0 ? quint16(indexed[i]) : kNoIndexColumn);
            putU8(e, at + 2, slot == 0 ? kIndexAscending : 0);
        }
        // used_pages and first_dp stay 0: no index pages.
        d.append(e);
    }
    for (int i = 0; i < indexed.size(); ++i) {
        QByteArray e(format.logicalIndexBytes, '\0');
        const int at = format.logicalIndexNumberOffset;
        // Index i names real index i, since each column index has exactly one.
        putU32(e, at, quint32(i));      // index number
        putU32(e, at + 4, quint32(i));  // its real index
        putU32(e, at + 9, quint32(kNoRelatedIndex));
        putU8(e, format.logicalIndexTypeOffset, kIndexTypeNormal);
        d.append(e);
    }
    for (int i = 0; i < indexed.size(); ++i) {
        // Index names are "idx_" plus the column name; columns[indexed[i]] works because a
        // column's number equals its position in the list.
        auto name = encodeName(format.version, QStringLiteral("idx_") + columns[indexed[i]].column.name);
        if (!name)
            return std::nullopt;
        appendName(d, format, *name);
    }
    appendU16(d, kEndOfLongValueMaps);

    // A definition too large for one page fails before its length is written; no continuation page
    // is ever produced.
    if (d.size() > format.pageSize)
        return std::nullopt;
    putU32(d, kTdefLengthOffset, quint32(d.size()));
    if (format.version == JetVersion::Jet4)
        putU16(d, kTdefFreeSpaceOffset, quint16(format.pageSize - d.size()));
    // The length field counts only the definition's bytes; the rest of the page is filled with
    // zeros.
    d.resize(format.pageSize, '\0');
    return d;
}

std::optional<QByteArray> inlineUsageMap(const JetFormat &format, const QList<quint32> &pages)
{
    // With no pages the map is just its type byte followed by zeros.
    QByteArray map(format.usageMapRowBytes, '\0');
    putU8(map, 0, kUsageMapInline);
    if (pages.isEmpty())
        return map;
    // The bitmap starts at the lowest page, so bit n stands for page start + n. Example: pages 10
    // and 12 give start 10 and set bits 0 and 2 of the first bitmap byte.
    const quint32 start = *std::min_element(pages.begin(), pages.end());
    const quint32 bits = quint32(format.usageMapRowBytes - kUsageMapHeaderBytes) * 8;
    putU32(map, 1, start);
    for (quint32 p : pages) {
        const quint32 bit = p - start;
        if (bit >= bits)
            return std::nullopt;
        const int at = kUsageMapHeaderBytes + int(bit / 8);
        map[at] = char(quint8(map[at]) | (1 << (bit % 8)));
    }
    return map;
}

// Example: a 4096-byte page covers 4092 * 8 = 32736 pages.
int pagesPerBitmapPage(const JetFormat &format) { return (format.pageSize - kBitmapPageHeaderBytes) * 8; }

QByteArray referenceUsageMap(const QList<quint32> &bitmapPages)
{
    // A type byte and then each bitmap page as a 4-byte page number; its position in the list is
    // the mapIndex given to bitmapPage.
    QByteArray map;
    appendU8(map, kUsageMapReference);
    for (quint32 p : bitmapPages)
        appendU32(map, p);
    return map;
}

QByteArray bitmapPage(const JetFormat &format, const QList<quint32> &pages, int mapIndex)
{
    QByteArray page(format.pageSize, '\0');
    putU8(page, 0, kPageTypeUsageMap);
    putU8(page, 1, 0x01);
    const quint64 per = quint64(pagesPerBitmapPage(format));
    // Page numbers outside this map's range are skipped. Example: with 32736 pages per map,
    // mapIndex 1 covers 32736 to 65471, and page 32740 sets bit 4 of the first byte after the
    // header.
    const quint64 first = per * quint64(mapIndex);
    for (quint32 p : pages) {
        if (p < first || p >= first + per)
            continue;
        const quint64 bit = p - first;
        const int at = kBitmapPageHeaderBytes + int(bit / 8);
        page[at] = char(quint8(page[at]) | (1 << (bit % 8)));
    }
    return page;
}

} // namespace jetwriter
