/*
 * Collects one page's rows in memory and lays them out only when bytes() runs, so replaceRow can
 * still patch a row of the same size after every row is placed. Free space is recomputed on each
 * call from the header, one 2-byte offset per row and the summed row lengths.
 */
#include "tools/jetwriter/datapage.h"

#include "tools/jetwriter/bytes.h"

namespace jetwriter {

namespace {
constexpr int kRowOffsetBytes = 2;
constexpr int kOwnerOffset = 4;
constexpr int kFreeSpaceOffset = 2;
}

DataPage::DataPage(const JetFormat &format, quint32 owner, bool longValues)
    : m_format(&format), m_owner(owner), m_longValues(longValues)
{
}

int DataPage::freeBytes() const
{
    // For example, a Jet 4 page (4096 bytes, 14-byte header) holding three rows that total 300
    // bytes has 4096 - 14 - 6 - 300 = 3776 free.
    return m_format->pageSize - m_format->dataHeaderBytes() - kRowOffsetBytes * rowCount() - m_usedBytes;
}

bool DataPage::fits(int rowBytes) const
{
    // The extra two bytes pay for the new row's offset entry.
    return rowCount() < kMaxRowsPerPage && freeBytes() >= rowBytes + kRowOffsetBytes;
}

int DataPage::add(const QByteArray &row, quint16 flags)
{
    Q_ASSERT(fits(int(row.size())));
    m_rows.append(row);
    m_flags.append(flags);
    m_usedBytes += int(row.size());
    return rowCount() - 1;
}

void DataPage::replaceRow(int row, const QByteArray &bytes)
{
    Q_ASSERT(bytes.size() == m_rows[row].size());
    m_rows[row] = bytes;
}

QByteArray DataPage::bytes() const
{
    QByteArray page(m_format->pageSize, '\0');
    putU8(page, 0, kPageTypeData);
    putU8(page, 1, 0x01);
    putU16(page, kFreeSpaceOffset, quint16(freeBytes()));
    if (m_longValues)
        page.replace(kOwnerOffset, 4, kLongValuePageTag, 4);
    else
        putU32(page, kOwnerOffset, m_owner);
    putU16(page, m_format->dataRowCountOffset, quint16(rowCount()));
    int end = m_format->pageSize;
    for (int i = 0; i < rowCount(); ++i) {
        const QByteArray &row = m_rows[i];
        const int start = end - int(row.size());
        page.replace(start, row.size(), row);
        // Row starts stay below pageSize, so the top bits of the 16-bit offset can carry the
        // flags.
        putU16(page, m_format->dataHeaderBytes() + kRowOffsetBytes * i, quint16(start | m_flags[i]));
        end = start;
    }
    return page;
}

} // namespace jetwriter
