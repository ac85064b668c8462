#pragma once

#include "platform/jet/bytereader.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"

namespace jet {

// Where one row lies on a data page: rows grow from the end of the page, so
// row n ends where row n-1 starts (row 0 ends at the page end).
struct RowBounds
{
    quint16 rawOffset = 0; // with its flags
    int start = 0;
    int end = 0;
};

inline int rowCountOnPage(const QByteArray &page, const Format &format, quint32 pageNumber)
{
    const int count = readU16(page.constData() + format.dataPageRowCountOffset);
    // Row numbers are single bytes in every pointer to a row.
    constexpr int kMaxRowsOnPage = 255;
    const int maxRows = qMin(kMaxRowsOnPage, (int(format.pageSize) - format.dataPageFirstRowOffset) / 2);
    if (count > maxRows) {
        throwCorrupt(QStringLiteral("expected at most %1 rows, found %2, at page %3").arg(maxRows).arg(count).arg(pageNumber));
    }
    return count;
}

inline RowBounds rowBounds(const QByteArray &page, const Format &format, quint32 pageNumber, int row, int rowCount)
{
    if (row < 0 || row >= rowCount)
        throwCorrupt(QStringLiteral("expected a row number below %1, found %2, at page %3").arg(rowCount).arg(row).arg(pageNumber));
    const char *offsets = page.constData() + format.dataPageFirstRowOffset;
    RowBounds bounds;
    bounds.rawOffset = readU16(offsets + 2 * row);
    bounds.start = bounds.rawOffset & kRowOffsetMask;
    bounds.end = row == 0 ? int(format.pageSize) : (readU16(offsets + 2 * (row - 1)) & kRowOffsetMask);
    const int headerEnd = format.dataPageFirstRowOffset + 2 * rowCount;
    if (bounds.start < headerEnd || bounds.end > int(format.pageSize) || bounds.start > bounds.end) {
        throwCorrupt(QStringLiteral("expected row %1 between offsets %2 and %3, found %4..%5, at page %6")
                         .arg(row).arg(headerEnd).arg(format.pageSize).arg(bounds.start).arg(bounds.end).arg(pageNumber));
    }
    return bounds;
}

} // namespace jet
