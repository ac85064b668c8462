/*
 * Lists the tables named in the catalogue, whose definition is read from
 * kCatalogTableDefinitionPage. A RowScanner walks every row. For each row, the data page is
 * fetched, the row's bounds are found from the page's row count, and the Type, Id and Name fields
 * are decoded. Only rows whose masked type marks a table, and which have both an id and a name,
 * become entries.
 */
#include "platform/jet/catalog.h"

#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/rowdecoder.h"
#include "platform/jet/rowlocation.h"
#include "platform/jet/rowscanner.h"
#include "platform/jet/tabledefinition.h"
#include "platform/jet/valuedecoder.h"

namespace jet {

namespace {

// Far more objects than any real database has.
constexpr int kMaxCatalogRows = 1000000;
// Only the low 15 bits of Type are compared, so higher flag bits do not stop a row from counting
// as a table.
constexpr int kCatalogTypeMask = 0x7FFF;

} // namespace

std::vector<CatalogEntry> readCatalog(PageChannel &channel, const TextCodec &codec)
{
    const Format &format = channel.format();
    const TableDefinition definition = readTableDefinition(channel, codec, kCatalogTableDefinitionPage);
    const int idColumn = definition.columnIndex(QStringLiteral("Id"));
    const int nameColumn = definition.columnIndex(QStringLiteral("Name"));
    const int typeColumn = definition.columnIndex(QStringLiteral("Type"));
    // A catalogue that lacks any of the three columns is reported as corrupt instead of being read
    // as empty.
    if (idColumn < 0 || nameColumn < 0 || typeColumn < 0)
        throwCorrupt(QStringLiteral("expected the columns Id, Name and Type in the catalogue at page 2, not found"));

    std::vector<CatalogEntry> tables;
    RowScanner scanner(channel, definition);
    RowId row;
    int rows = 0;
    while (scanner.next(&row)) {
        // Caps the scan, so a scanner that keeps producing rows throws instead of growing the list
        // without limit.
        if (++rows > kMaxCatalogRows)
            throwCorrupt(QStringLiteral("expected at most %1 catalogue rows, found more").arg(kMaxCatalogRows));
        const QByteArray page = channel.page(row.dataPage, "a catalogue row");
        const RowBounds bounds = rowBounds(page, format, row.dataPage, row.dataRow, rowCountOnPage(page, format, row.dataPage));
        const RowDecoder decoder(page, format, row.dataPage, bounds.start, bounds.end);
        auto value = [&](int column) {
            const ColumnDefinition &def = definition.columns[size_t(column)];
            return decodeField(channel, codec, def, row.dataPage, page, decoder.field(def));
        };
        // Type is decoded first, so rows that are not tables never have their Id or Name decoded.
        const Value type = value(typeColumn);
        if (type.isNull() || (type.toInteger() & kCatalogTypeMask) != kCatalogTypeTable)
            continue;
        const Value id = value(idColumn);
        const Value name = value(nameColumn);
        // Rows without an id or a name are skipped silently rather than failing the whole
        // catalogue.
        if (id.isNull() || name.isNull())
            continue;
        // The id is masked with kCatalogIdPageMask to give the page of the table's definition.
        tables.push_back({name.toString(), quint32(id.toInteger()) & kCatalogIdPageMask});
    }
    return tables;
}

} // namespace jet
