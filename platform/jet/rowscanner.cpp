/*
 * Walks a table's rows page by page. The constructor takes the list of pages the table owns from
 * its usage map, and loadNextPage steps through that list, keeping only pages that are data pages
 * of this table. next then hands out each row number of the current page in turn and skips deleted
 * rows. A row flagged as overflow goes through followOverflow, which chases pointers across data
 * pages and fills only the data half of the RowId. The scan state (m_pageIndex, m_page,
 * m_pageData, m_rowCount, m_nextRow) only moves forward and is never rewound.
 */
#include "platform/jet/rowscanner.h"

#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/pagechannel.h"
#include "platform/jet/rowlocation.h"
#include "platform/jet/tabledefinition.h"
#include "platform/jet/usagemap.h"

namespace jet {

namespace {

// Jet moves a row at most once; a longer chain of pointers is damage.
constexpr int kMaxOverflowHops = 4;

} // namespace

bool isDataPageOf(const QByteArray &page, quint32 tablePage, int tdefOffset)
{
    // Both the page type byte and the table-definition page number stored at tdefOffset must
    // match, so a freed page or a page reused by another table is rejected.
    return quint8(page[0]) == kPageTypeData && readU32(page.constData() + tdefOffset) == tablePage;
}

RowScanner::RowScanner(PageChannel &channel, const TableDefinition &table)
    : m_channel(channel)
    , m_tablePage(table.page)
{
    // The page list is read once here, so the scan covers only the pages listed at construction.
    m_pages = readUsageMap(channel, table.ownedPagesRow, table.ownedPagesPage);
}

bool RowScanner::loadNextPage()
{
    const Format &format = m_channel.format();
    // Pages that fail the ownership check are skipped, so one call may read several pages.
    // m_pageIndex advances before the check, so a rejected page is never looked at again.
    while (m_pageIndex < m_pages.size()) {
        m_page = m_pages[m_pageIndex++];
        m_pageData = m_channel.page(m_page, "a data page");
        // The usage map may still list pages that were freed or reused.
        if (!isDataPageOf(m_pageData, m_tablePage, format.dataPageTableDefinitionOffset))
            continue;
        m_rowCount = rowCountOnPage(m_pageData, format, m_page);
        m_nextRow = 0;
        return true;
    }
    // On exhaustion the state is cleared so that every later next() comes back here and returns
    // false, since m_pageIndex already stands past the end.
    m_pageData.clear();
    m_rowCount = 0;
    m_nextRow = 0;
    return false;
}

// Hop 0 always reads a pointer because the caller saw the overflow flag. Each later hop stops at
// the first row that lacks the flag. A pointer is a one-byte row number followed by a three-byte
// page number at the row's start.
void RowScanner::followOverflow(RowId *row)
{
    const Format &format = m_channel.format();
    quint32 page = m_page;
    // This works on local copies, so m_page and m_pageData still describe the scan position when
    // next() resumes.
    QByteArray data = m_pageData;
    int rowNumber = row->headerRow;
    for (int hop = 0; hop < kMaxOverflowHops; ++hop) {
        const int rowCount = rowCountOnPage(data, format, page);
        const RowBounds bounds = rowBounds(data, format, page, rowNumber, rowCount);
        // Only rows reached through a pointer can be the data. The header row itself is known to
        // carry the overflow flag.
        if (hop > 0 && !(bounds.rawOffset & kOverflowRowFlag)) {
            // The moved data, flagged deleted so that a scan skips it where it lies.
            row->dataPage = page;
            row->dataRow = quint8(rowNumber);
            return;
        }
        if (bounds.end - bounds.start < kOverflowPointerBytes) {
            throwCorrupt(QStringLiteral("expected a 4-byte overflow pointer, found %1 bytes, at page %2 row %3")
                             .arg(bounds.end - bounds.start).arg(page).arg(rowNumber));
        }
        const int targetRow = quint8(data[bounds.start]);
        const quint32 targetPage = readU24(data.constData() + bounds.start + 1);
        m_channel.checkPageNumber(targetPage, "an overflow row");
        QByteArray target = m_channel.page(targetPage, "an overflow row");
        // A target that is not a data page of this same table is refused, so decoded bytes always
        // come from this table.
        if (!isDataPageOf(target, m_tablePage, format.dataPageTableDefinitionOffset)) {
            throwCorrupt(QStringLiteral("expected the overflow row's data page of table page %1, found another page, at page %2 (from page %3 row %4)")
                             .arg(m_tablePage).arg(targetPage).arg(page).arg(rowNumber));
        }
        page = targetPage;
        data = target;
        rowNumber = targetRow;
    }
    // This is reached once kMaxOverflowHops pointers have been read without an earlier stop at an
    // unflagged row.
    throwCorrupt(QStringLiteral("expected an overflow row to lead to its data within %1 hops, from page %2 row %3")
                     .arg(kMaxOverflowHops).arg(row->headerPage).arg(row->headerRow));
}

bool RowScanner::next(RowId *row)
{
    const Format &format = m_channel.format();
    while (true) {
        // An empty m_pageData means either the first call or the end of all pages, and
        // loadNextPage decides which. A page with zero rows also falls straight through to the
        // next page.
        if (m_pageData.isEmpty() || m_nextRow >= m_rowCount) {
            if (!loadNextPage())
                return false;
            continue;
        }
        const int rowNumber = m_nextRow++;
        // A deleted row's offset may point anywhere: look at its flags first.
        const quint16 rawOffset = readU16(m_pageData.constData() + format.dataPageFirstRowOffset + 2 * rowNumber);
        if (rawOffset & kDeletedRowFlag)
            continue;
        // Bounds are checked only for live rows. A row's end is its predecessor's start even when
        // that predecessor is deleted.
        const RowBounds bounds = rowBounds(m_pageData, format, m_page, rowNumber, m_rowCount);
        // Both halves start at the scanned position and followOverflow replaces only the data
        // half, so table order follows header positions.
        row->headerPage = m_page;
        row->headerRow = quint8(rowNumber);
        row->dataPage = m_page;
        row->dataRow = quint8(rowNumber);
        if (bounds.rawOffset & kOverflowRowFlag)
            followOverflow(row);
        return true;
    }
}

} // namespace jet
