/*
 * Reads a usage map row and expands its bitmap into the page numbers whose bits are set. The row's
 * first byte picks the layout. An inline map holds a start page and its bitmap in the row itself.
 * A reference map holds a list of pointers to whole bitmap pages, each covering a fixed run of
 * page numbers set by its slot in the list. Every set bit is checked against the channel's page
 * count, and a bit naming a page beyond the file is reported as corruption.
 */
#include "platform/jet/usagemap.h"

#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/pagechannel.h"
#include "platform/jet/rowlocation.h"

namespace jet {

namespace {

// Bit b of byte n stands for page firstPage + 8n + b, least significant bit first; e.g. with
// firstPage 100, byte 2 holding 0x05 yields pages 116 and 118. Pages are appended in scan order,
// ascending within one bitmap; mapPage only feeds the error text.
void addBits(const char *bitmap, qsizetype length, quint64 firstPage, quint32 pageCount, quint32 mapPage,
             std::vector<quint32> &pages)
{
    for (qsizetype byte = 0; byte < length; ++byte) {
        const quint8 bits = quint8(bitmap[byte]);
        if (!bits)
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(bits & (1u << bit)))
                continue;
            // Computed in 64 bits so the sum cannot wrap before it is compared with the page
            // count.
            const quint64 page = firstPage + quint64(byte) * 8 + bit;
            if (page >= pageCount) {
                throwCorrupt(QStringLiteral("expected usage map pages below %1, found page %2, at page %3")
                                 .arg(pageCount).arg(page).arg(mapPage));
            }
            pages.push_back(quint32(page));
        }
    }
}

} // namespace

std::vector<quint32> readUsageMap(PageChannel &channel, quint8 rowNumber, quint32 pageNumber)
{
    const Format &format = channel.format();
    const QByteArray page = channel.page(pageNumber, "a usage map");
    const int rowCount = rowCountOnPage(page, format, pageNumber);
    const RowBounds bounds = rowBounds(page, format, pageNumber, rowNumber, rowCount);
    const char *row = page.constData() + bounds.start;
    const int rowLength = bounds.end - bounds.start;
    // The type byte must exist before row[0] is read.
    if (rowLength < 1)
        throwCorrupt(QStringLiteral("expected a usage map row, found an empty row %1 at page %2").arg(rowNumber).arg(pageNumber));

    std::vector<quint32> pages;
    const quint8 mapType = quint8(row[0]);
    if (mapType == kUsageMapInline) {
        // The row must reach the bitmap offset so the start page can be read; a row ending exactly
        // there yields no pages.
        if (rowLength < kInlineMapBitmapOffset)
            throwCorrupt(QStringLiteral("expected an inline usage map of at least 5 bytes, found %1, at page %2").arg(rowLength).arg(pageNumber));
        const quint32 firstPage = readU32(row + kInlineMapStartPageOffset);
        addBits(row + kInlineMapBitmapOffset, rowLength - kInlineMapBitmapOffset, firstPage, channel.pageCount(),
                pageNumber, pages);
    } else if (mapType == kUsageMapReference) {
        // Each bitmap page covers as many pages as its bitmap has bits, so slot i starts at i
        // times this count; a zero pointer still uses up its slot's range.
        const quint64 pagesPerMapPage = quint64(format.pageSize - kReferenceMapPageBitmapOffset) * 8;
        // Integer division drops trailing bytes that do not make a whole 4-byte pointer; a row
        // shorter than the pointer offset gives zero or less, so the loop never runs.
        const int pointers = (rowLength - kReferenceMapPointersOffset) / 4;
        for (int i = 0; i < pointers; ++i) {
            const quint32 mapPage = readU32(row + kReferenceMapPointersOffset + 4 * i);
            if (mapPage == 0)
                continue;
            const QByteArray bitmapPage = channel.page(mapPage, "a usage map page");
            // A pointed-to page of any other type is refused rather than read as a bitmap.
            if (quint8(bitmapPage[0]) != kPageTypeUsageMap) {
                throwCorrupt(QStringLiteral("expected a usage map page (type 5), found type %1, at page %2")
                                 .arg(quint8(bitmapPage[0])).arg(mapPage));
            }
            addBits(bitmapPage.constData() + kReferenceMapPageBitmapOffset,
                    bitmapPage.size() - kReferenceMapPageBitmapOffset, pagesPerMapPage * i, channel.pageCount(), mapPage,
                    pages);
        }
    } else {
        throwCorrupt(QStringLiteral("expected usage map type 0 or 1, found %1, at page %2").arg(mapType).arg(pageNumber));
    }
    return pages;
}

} // namespace jet
