#include "platform/jet/rowdecoder.h"

#include "platform/jet/bytereader.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/tabledefinition.h"

namespace jet {

namespace {

constexpr int kJet3JumpSegmentBytes = 256;

} // namespace

RowDecoder::RowDecoder(const QByteArray &page, const Format &format, quint32 pageNumber, int rowStart, int rowEnd)
    : m_page(page)
    , m_format(format)
    , m_pageNumber(pageNumber)
    , m_start(rowStart)
    , m_end(rowEnd)
{
    const int length = m_end - m_start;
    if (length < format.rowColumnCountBytes)
        throwCorrupt(QStringLiteral("expected a row, found %1 bytes, at page %2 offset %3").arg(length).arg(pageNumber).arg(rowStart));
    const char *row = page.constData() + m_start;
    m_columnCount = format.rowColumnCountBytes == 1 ? quint8(row[0]) : readU16(row);
    m_nullMaskBytes = (m_columnCount + 7) / 8;
    if (format.rowColumnCountBytes + m_nullMaskBytes > length) {
        throwCorrupt(QStringLiteral("expected a null mask for %1 columns in a row of %2 bytes, at page %3 offset %4")
                         .arg(m_columnCount).arg(length).arg(pageNumber).arg(rowStart));
    }
}

void RowDecoder::readVarOffsets() const
{
    if (m_varOffsetsRead)
        return;
    m_varOffsetsRead = true;
    if (m_format.rowVarOffsetBytes == 1)
        readVarOffsetsJet3();
    else
        readVarOffsetsJet4();
}

void RowDecoder::readVarOffsetsJet4() const
{
    const int length = m_end - m_start;
    const char *row = m_page.constData() + m_start;
    const int varCountAt = length - m_nullMaskBytes - 2;
    if (varCountAt < m_format.rowColumnCountBytes)
        return; // no variable part at all
    m_varColumns = readU16(row + varCountAt);
    // Entries are stored backwards from the count: entry i, then the end-of-data offset.
    const int tableStart = varCountAt - 2 * (m_varColumns + 1);
    if (tableStart < m_format.rowColumnCountBytes) {
        throwCorrupt(QStringLiteral("expected %1 variable offsets in a row of %2 bytes, at page %3 offset %4")
                         .arg(m_varColumns).arg(length).arg(m_pageNumber).arg(m_start));
    }
    m_varOffsets.resize(size_t(m_varColumns) + 1);
    for (int i = 0; i <= m_varColumns; ++i)
        m_varOffsets[size_t(i)] = readU16(row + varCountAt - 2 * (i + 1));
}

void RowDecoder::readVarOffsetsJet3() const
{
    const int length = m_end - m_start;
    const char *row = m_page.constData() + m_start;
    const int last = length - 1; // index of the row's last byte
    const int varCountAt = last - m_nullMaskBytes;
    if (varCountAt < m_format.rowColumnCountBytes)
        return;
    m_varColumns = quint8(row[varCountAt]);

    // Offsets are single bytes; a jump table (one entry per 256 bytes of row)
    // gives the first variable column whose offset lies in each further
    // 256-byte segment. Its size follows from the row length, so its last
    // entry may be a dummy that is not used.
    int jumps = (length - 1) / kJet3JumpSegmentBytes;
    const int tableAt = varCountAt - jumps - 1; // entry 0; entries run backwards, end-of-data last
    if (tableAt - m_varColumns < m_format.rowColumnCountBytes) {
        throwCorrupt(QStringLiteral("expected %1 variable offsets in a row of %2 bytes, at page %3 offset %4")
                         .arg(m_varColumns).arg(length).arg(m_pageNumber).arg(m_start));
    }
    if ((tableAt - m_varColumns) / kJet3JumpSegmentBytes < jumps)
        --jumps;
    m_varOffsets.resize(size_t(m_varColumns) + 1);
    int jumpsUsed = 0;
    for (int i = 0; i <= m_varColumns; ++i) {
        while (jumpsUsed < jumps && i == quint8(row[varCountAt - jumpsUsed - 1]))
            ++jumpsUsed;
        m_varOffsets[size_t(i)] = quint8(row[tableAt - i]) + jumpsUsed * kJet3JumpSegmentBytes;
    }
}

FieldSlice RowDecoder::field(const ColumnDefinition &column) const
{
    FieldSlice slice;
    // Columns added after the row was written lie beyond its column count: Null.
    if (column.number >= m_columnCount)
        return slice;
    const char *nullMask = m_page.constData() + m_end - m_nullMaskBytes;
    const bool present = quint8(nullMask[column.number / 8]) & (1u << (column.number % 8));
    if (column.type == kTypeBool) {
        slice.isNull = false;
        slice.boolValue = present;
        return slice;
    }
    if (!present)
        return slice;

    const int length = m_end - m_start;
    int begin = 0;
    int end = 0;
    if (column.isFixedLength()) {
        begin = m_format.rowColumnCountBytes + column.fixedOffset;
        end = begin + column.fixedSize();
    } else {
        readVarOffsets();
        if (column.varIndex >= m_varColumns)
            return slice;
        begin = m_varOffsets[column.varIndex];
        end = m_varOffsets[size_t(column.varIndex) + 1];
    }
    if (begin < m_format.rowColumnCountBytes || end < begin || end > length - m_nullMaskBytes) {
        throwCorrupt(QStringLiteral("expected column %1 within its row of %2 bytes, found bytes %3..%4, at page %5 offset %6")
                         .arg(column.name).arg(length).arg(begin).arg(end).arg(m_pageNumber).arg(m_start));
    }
    slice.isNull = false;
    slice.offset = m_start + begin;
    slice.length = end - begin;
    return slice;
}

} // namespace jet
