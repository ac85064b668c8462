/*
 * Writes a whole database through JetWriter in a fixed order. open reserves pages 0 to 2 and
 * registers the catalogue as table 0, and addTable reserves one definition page per table.
 * Appended rows are encoded immediately, with long values going through the shared
 * LongValueWriter, but are kept in memory. finish flushes long values, queues a catalogue row per
 * table, packs each table onto newly allocated data pages, then writes the usage maps, the
 * definitions, page 1 and finally the header. writeDatabase runs this sequence for a list of
 * tables and stops at the first failure.
 */
#include "tools/jetwriter/jetwriter.h"

#include "tools/jetwriter/bytes.h"
#include "tools/jetwriter/datapage.h"
#include "tools/jetwriter/headerpage.h"
#include "tools/jetwriter/longvalues.h"
#include "tools/jetwriter/pagefile.h"
#include "tools/jetwriter/tabledef.h"
#include "tools/jetwriter/tablelayout.h"

#include <optional>

namespace jetwriter {

namespace {

constexpr int kCatalogueNameChars = 128;
// Page 1 is a single data page that holds two usage-map rows per table, one for used pages and one
// for free pages.
constexpr quint32 kUsageMapPage = 1;

// Live rows are stored in place. Moved rows leave a pointer row in their slot and put their data
// on an overflow page. Deleted rows keep either their stale bytes or no bytes under the deleted
// and pointer flags.
struct PendingRow
{
    enum class Kind { Live, Moved, Deleted };
    Kind kind;
    QByteArray bytes;
};

// liveRows counts Live and Moved rows and becomes the definition's row count. dataPages is filled
// by layOutTable.
struct TableState
{
    TableLayout layout;
    quint32 tdefPage;
    bool system;
    QList<PendingRow> rows;
    quint32 liveRows = 0;
    QList<quint32> dataPages;
};

// The column order here must match the Row that catalogueRow builds in finish.
TableSchema catalogueSchema()
{
    return {QStringLiteral("MSysObjects"),
            {Column::int32(QStringLiteral("Id")), Column::int32(QStringLiteral("ParentId")),
             Column::text(QStringLiteral("Name"), kCatalogueNameChars), Column::int16(QStringLiteral("Type")),
             Column::dateTime(QStringLiteral("DateCreate")), Column::dateTime(QStringLiteral("DateUpdate")),
             Column::int32(QStringLiteral("Flags")), Column::ole(QStringLiteral("LvProp"))}};
}

} // namespace

class WriterPrivate
{
public:
    explicit WriterPrivate(const WriterOptions &o)
        : options(o), format(JetFormat::forVersion(o.version)), file(format, o.databaseKey), longValues(format, file)
    {
    }

    // Keeps the message for errorString and returns false, so callers can write return fail(...).
    bool fail(const QString &message)
    {
        error = message;
        return false;
    }
    bool checkTable(int table)
    {
        if (!opened || finished)
            return fail(QStringLiteral("the writer is not open"));
        // System tables, such as the catalogue at index 0, cannot be reached through the public
        // row calls.
        if (table < 0 || table >= tables.size() || tables[table].system)
            return fail(QStringLiteral("no table number %1").arg(table));
        return true;
    }
    bool append(int table, const Row &row, PendingRow::Kind kind);
    bool layOutTable(TableState &t);
    std::optional<quint32> placeUsageMap(DataPage &mapPage, const QList<quint32> &pages, bool empty);
    bool finish();

    WriterOptions options;
    const JetFormat &format;
    PageFile file;
    LongValueWriter longValues;
    QList<TableState> tables; // the catalogue first
    QString error;
    bool opened = false;
    bool finished = false;
};

bool WriterPrivate::append(int table, const Row &row, PendingRow::Kind kind)
{
    if (!checkTable(table))
        return false;
    TableState &t = tables[table];
    QByteArray bytes;
    // A deleted row appended without values keeps empty bytes, so on its page it costs only its
    // 2-byte offset.
    if (!(kind == PendingRow::Kind::Deleted && row.isEmpty())) {
        // error is passed for encodeRow to fill, so a plain false is returned here.
        auto encoded = t.layout.encodeRow(row, &longValues, &error);
        if (!encoded)
            return false;
        bytes = *encoded;
    }
    t.rows.append({kind, bytes});
    if (kind != PendingRow::Kind::Deleted)
        ++t.liveRows;
    return true;
}

// Packs a table's rows into data pages in table order; moved rows leave a pointer row in
// their place and their data goes to pages after the others.
bool WriterPrivate::layOutTable(TableState &t)
{
    QList<DataPage> pages;
    struct Pointer
    {
        int pageIndex;
        int row;
    };
    QList<Pointer> pointers;
    QList<const QByteArray *> movedData;
    // Opens a new page when the list is empty or its last page cannot take the row, which keeps
    // rows in the order given. Returns the page's index within that list and the row's number on
    // the page.
    auto place = [&](QList<DataPage> &list, const QByteArray &bytes, quint16 flags) {
        if (list.isEmpty() || !list.last().fits(int(bytes.size())))
            list.append(DataPage(format, t.tdefPage));
        return Pointer{int(list.size() - 1), list.last().add(bytes, flags)};
    };
    for (const PendingRow &r : t.rows) {
        switch (r.kind) {
        case PendingRow::Kind::Live:
            place(pages, r.bytes, 0);
            break;
        case PendingRow::Kind::Deleted:
            place(pages, r.bytes, kRowDeletedFlag | kRowPointerFlag);
            break;
        case PendingRow::Kind::Moved:
            // A zeroed 4-byte placeholder holds the slot, because the target page number is
            // unknown until pages are allocated.
            pointers.append(place(pages, QByteArray(kPointerRowBytes, '\0'), kRowPointerFlag));
            movedData.append(&r.bytes);
            break;
        }
    }
    // Overflow pages are appended after the normal ones, so index normalPages + k refers to
    // overflow page k.
    const int normalPages = int(pages.size());
    QList<DataPage> overflow;
    QList<Pointer> targets;
    for (const QByteArray *bytes : movedData)
        targets.append(place(overflow, *bytes, kRowDeletedFlag));
    pages.append(overflow);

    QList<quint32> numbers;
    // Page numbers are allocated only after packing, once the total page count is known.
    for (int i = 0; i < pages.size(); ++i)
        numbers.append(file.allocatePage());
    for (int i = 0; i < pointers.size(); ++i) {
        QByteArray pointer(kPointerRowBytes, '\0');
        const quint32 targetPage = numbers[normalPages + targets[i].pageIndex];
        // Byte 0 holds the row number and bytes 1 to 3 hold the page. For example, row 2 on page
        // 0x000123 becomes 02 23 01 00.
        putU8(pointer, 0, quint8(targets[i].row));
        putU24(pointer, 1, targetPage);
        pages[pointers[i].pageIndex].replaceRow(pointers[i].row, pointer);
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (!file.writePage(numbers[i], pages[i].bytes()))
            return fail(QStringLiteral("cannot write data page %1: %2").arg(numbers[i]).arg(file.errorString()));
    }
    t.dataPages = numbers;
    // The pending bytes are dropped once the pages are written.
    t.rows.clear();
    return true;
}

// Appends one usage-map row to mapPage and returns its pg_row on page 1. When an inline map is
// available it is used. Otherwise one bitmap page is written for each pagesPerBitmapPage-sized
// range that contains a listed page (0 stands for an empty range), and a reference map names those
// bitmap pages.
std::optional<quint32> WriterPrivate::placeUsageMap(DataPage &mapPage, const QList<quint32> &pages, bool empty)
{
    QByteArray map;
    if (auto inlineMap = inlineUsageMap(format, empty ? QList<quint32>{} : pages)) {
        map = *inlineMap;
        // The free-page map is requested empty but still records the table's first data page at
        // offset 1.
        if (empty && !pages.isEmpty())
            putU32(map, 1, pages.first());
    } else {
        const quint32 last = *std::max_element(pages.begin(), pages.end());
        // For example, if pagesPerBitmapPage were 1000 and the highest page 2500, count would be 2
        // + 1 = 3 ranges.
        const int count = int(last / quint32(pagesPerBitmapPage(format))) + 1;
        QList<quint32> bitmapPages;
        for (int i = 0; i < count; ++i) {
            const bool used = std::any_of(pages.begin(), pages.end(), [&](quint32 p) {
                return p / quint32(pagesPerBitmapPage(format)) == quint32(i);
            });
            if (!used) {
                bitmapPages.append(0);
                continue;
            }
            const quint32 n = file.allocatePage();
            if (!file.writePage(n, bitmapPage(format, pages, i))) {
                fail(QStringLiteral("cannot write usage map page %1").arg(n));
                return std::nullopt;
            }
            bitmapPages.append(n);
        }
        map = referenceUsageMap(bitmapPages);
    }
    if (!mapPage.fits(int(map.size()))) {
        fail(QStringLiteral("too many tables for one usage map page"));
        return std::nullopt;
    }
    const int row = mapPage.add(map);
    // For example, row 4 on page 1 yields (1 << 8) | 4 = 0x104.
    return pageRow(kUsageMapPage, row);
}

bool WriterPrivate::finish()
{
    if (!opened || finished)
        return fail(QStringLiteral("the writer is not open"));
    // Set before any work, so a finish that fails cannot be repeated.
    finished = true;
    if (!longValues.flush())
        return fail(longValues.errorString());

    // The catalogue: one row for itself and one per table, named by their definition pages.
    TableState &catalogue = tables[0];
    // Whole days of creationDate counted from 1899-12-30, at midnight. For example, 2.5 gives
    // 1900-01-01.
    const QDateTime created = QDateTime(QDate(1899, 12, 30).addDays(qint64(options.creationDate)), QTime(0, 0));
    auto catalogueRow = [&](quint32 page, const QString &name, quint32 flags) {
        // Id holds the table's definition page. Flags goes through qint32, so 0x80000002 is stored
        // as a negative 32-bit value.
        return Row{qint64(page), qint64(0), name, qint64(kObjectTypeTable), created, created,
                   qint64(qint32(flags)), Value::null()};
    };
    // Index 0 is included, so the catalogue lists itself along with every user table.
    for (int i = 0; i < tables.size(); ++i) {
        const TableState &t = tables[i];
        const Row row = catalogueRow(t.tdefPage, t.layout.schema().name, t.system ? kSystemObjectFlags : 0);
        auto bytes = catalogue.layout.encodeRow(row, &longValues, &error);
        if (!bytes)
            return false;
        catalogue.rows.append({PendingRow::Kind::Live, *bytes});
        ++catalogue.liveRows;
    }

    // Runs after the catalogue rows are queued, so the catalogue's own data pages include them.
    for (TableState &t : tables)
        if (!layOutTable(t))
            return false;

    // Owner 0, because this page belongs to no table.
    DataPage mapPage(format, 0);
    for (TableState &t : tables) {
        // Each table adds two rows to page 1, so the number of tables is limited by that page's
        // space.
        auto used = placeUsageMap(mapPage, t.dataPages, false);
        auto free = placeUsageMap(mapPage, t.dataPages, true);
        if (!used || !free)
            return false;
        TableDefInfo info;
        info.rowCount = t.liveRows;
        info.usedPagesMap = *used;
        info.freePagesMap = *free;
        info.systemTable = t.system;
        auto tdef = buildTableDef(format, t.layout, info);
        if (!tdef)
            return fail(QStringLiteral("the definition of table %1 does not fit one page").arg(t.layout.schema().name));
        if (!file.writePage(t.tdefPage, *tdef))
            return fail(QStringLiteral("cannot write table definition page %1").arg(t.tdefPage));
    }
    // Written only after every table has added its map rows.
    if (!file.writePage(kUsageMapPage, mapPage.bytes()))
        return fail(QStringLiteral("cannot write the usage map page"));

    // The header is built last. A password that is too long is only detected here, after every
    // other page has been written.
    auto header = buildHeaderPage(format, options);
    if (!header)
        return fail(QStringLiteral("the password cannot be stored (at most %1 characters of this version's encoding)")
                        .arg(kPasswordMaxChars));
    if (!file.writePage(0, *header))
        return fail(QStringLiteral("cannot write the header page"));
    if (!file.close())
        return fail(QStringLiteral("cannot complete the file: %1").arg(file.errorString()));
    return true;
}

JetWriter::JetWriter(const WriterOptions &options) : d(std::make_unique<WriterPrivate>(options)) {}

JetWriter::~JetWriter() = default;

bool JetWriter::open(const QString &path)
{
    if (d->opened)
        return d->fail(QStringLiteral("the writer was opened before"));
    if (!d->file.open(path))
        return d->fail(QStringLiteral("cannot create %1: %2").arg(path, d->file.errorString()));
    d->opened = true;
    // Page 0 header, page 1 usage maps, page 2 the catalogue's definition: fixed places.
    d->file.allocatePage();
    // Allocation order must yield pages 0, 1 and 2, and the assert checks the last of them.
    d->file.allocatePage();
    const quint32 cataloguePage = d->file.allocatePage();
    Q_ASSERT(cataloguePage == kCatalogueTableDefPage);
    // The catalogue is table 0: a system table with no rows yet.
    d->tables.append({TableLayout(d->format, catalogueSchema()), cataloguePage, true, {}, 0, {}});
    return true;
}

int JetWriter::addTable(const TableSchema &schema)
{
    if (!d->opened || d->finished) {
        d->fail(QStringLiteral("the writer is not open"));
        return -1;
    }
    TableLayout layout(d->format, schema);
    if (const QString problem = layout.validate(); !problem.isEmpty()) {
        d->fail(problem);
        return -1;
    }
    for (const TableState &t : d->tables) {
        // Names are compared case-insensitively, including against the catalogue's own name.
        if (t.layout.schema().name.compare(schema.name, Qt::CaseInsensitive) == 0) {
            d->fail(QStringLiteral("table %1 exists").arg(schema.name));
            return -1;
        }
    }
    // The definition page is reserved now but written only in finish. Table numbers start at 1.
    d->tables.append({layout, d->file.allocatePage(), false, {}, 0, {}});
    return int(d->tables.size() - 1);
}

bool JetWriter::appendRow(int table, const Row &row) { return d->append(table, row, PendingRow::Kind::Live); }

bool JetWriter::appendMovedRow(int table, const Row &row) { return d->append(table, row, PendingRow::Kind::Moved); }

bool JetWriter::appendDeletedRow(int table, const Row &staleRow, DeletedRowStyle style)
{
    // With KeepBytes the stale row is encoded and kept. Any other style stores an empty deleted
    // row.
    return d->append(table, style == DeletedRowStyle::KeepBytes ? staleRow : Row{}, PendingRow::Kind::Deleted);
}

bool JetWriter::finish() { return d->finish(); }

QString JetWriter::errorString() const { return d->error; }

// On failure, copies the writer's message into errorString when one is given, and returns false.
bool writeDatabase(const QString &path, const WriterOptions &options, const QList<TableData> &tables, QString *errorString)
{
    JetWriter writer(options);
    auto failed = [&]() {
        if (errorString)
            *errorString = writer.errorString();
        return false;
    };
    if (!writer.open(path))
        return failed();
    for (const TableData &t : tables) {
        const int id = writer.addTable(t.schema);
        if (id < 0)
            return failed();
        for (const Row &row : t.rows)
            if (!writer.appendRow(id, row))
                return failed();
    }
    if (!writer.finish())
        return failed();
    return true;
}

} // namespace jetwriter
