#include "platform/jet/longvalue.h"

#include "platform/jet/bytereader.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/pagechannel.h"
#include "platform/jet/rowdecoder.h"
#include "platform/jet/rowlocation.h"

#include <cstring>

namespace jet {

namespace {

constexpr char kLongValuePageTag[] = "LVAL";
constexpr quint32 kLongValueSizeMask = ~kLongValueTypeMask;

quint64 segmentKey(quint32 page, quint8 row)
{
    return (quint64(page) << 8) | row;
}

} // namespace

LongValueReader::LongValueReader(PageChannel &channel, quint32 rowPage, const FieldSlice &slice)
    : m_channel(channel)
{
    if (slice.isNull)
        return;
    if (slice.length < kLongValueDefinitionBytes) {
        throwCorrupt(QStringLiteral("expected a long value definition of %1 bytes, found %2, at page %3 offset %4")
                         .arg(kLongValueDefinitionBytes).arg(slice.length).arg(rowPage).arg(slice.offset));
    }
    const QByteArray page = channel.page(rowPage, "a row");
    const char *definition = page.constData() + slice.offset;
    const quint32 sizeAndKind = readU32(definition);
    m_kind = sizeAndKind & kLongValueTypeMask;
    m_size = sizeAndKind & kLongValueSizeMask;
    m_row = quint8(definition[4]);
    m_page = readU24(definition + 5);
    // No value can hold more bytes than the file; this bounds what callers allocate.
    if (m_size > quint64(channel.fileSize())) {
        throwCorrupt(QStringLiteral("expected a long value of at most the file's %1 bytes, found %2, at page %3 offset %4")
                         .arg(channel.fileSize()).arg(m_size).arg(rowPage).arg(slice.offset));
    }

    if (m_kind == kLongValueInline) {
        const int available = slice.length - kLongValueDefinitionBytes;
        if (m_size > quint64(available)) {
            throwCorrupt(QStringLiteral("expected %1 inline long value bytes, found %2, at page %3 offset %4")
                             .arg(m_size).arg(available).arg(rowPage).arg(slice.offset));
        }
        m_page = rowPage;
        m_inlineOffset = slice.offset + kLongValueDefinitionBytes;
    } else if (m_kind == kLongValueSingleRow) {
        const Segment segment = loadSegment(m_page, m_row, false);
        if (m_size > quint64(segment.dataLength)) {
            throwCorrupt(QStringLiteral("expected %1 long value bytes, found a row of %2, at page %3 row %4")
                             .arg(m_size).arg(segment.dataLength).arg(m_page).arg(m_row));
        }
        m_inlineOffset = segment.dataOffset;
    } else if (m_kind != kLongValueChained) {
        throwCorrupt(QStringLiteral("expected a long value kind, found flags 0x%1, at page %2 offset %3")
                         .arg(m_kind >> 24, 2, 16, QLatin1Char('0')).arg(rowPage).arg(slice.offset));
    }
}

QByteArray LongValueReader::runPage(quint32 pageNumber, quint64 bytesLeft)
{
    const qsizetype pageSize = m_channel.format().pageSize;
    if (pageNumber < m_runFirst || pageNumber - m_runFirst >= m_runPages) {
        // Enough pages for the rest of the value were each page only half full of it, and one more; a chain
        // that leaves the run is read again from where it goes.
        const quint64 perPage = quint64(pageSize) / 2;
        const quint32 wanted = quint32(qBound<quint64>(1, bytesLeft / perPage + 1, kRunPages));
        // The run grows to what a value needs; only the segment being replaced has a view of it then.
        if (m_run.size() < size_t(wanted) * size_t(pageSize))
            m_run.resize(size_t(wanted) * size_t(pageSize));
        m_runPages = 0;
        m_runPages = m_channel.readPages(pageNumber, wanted, m_run.data(), "a long value page");
        m_runFirst = pageNumber;
    }
    return QByteArray::fromRawData(m_run.data() + qsizetype(pageNumber - m_runFirst) * pageSize, pageSize);
}

LongValueReader::Segment LongValueReader::loadSegment(quint32 pageNumber, quint8 row, bool chained, quint64 bytesLeft)
{
    const Format &format = m_channel.format();
    const QByteArray page = chained ? runPage(pageNumber, bytesLeft) : m_channel.page(pageNumber, "a long value page");
    if (quint8(page[0]) != kPageTypeData
        || std::memcmp(page.constData() + format.dataPageTableDefinitionOffset, kLongValuePageTag, 4) != 0) {
        throwCorrupt(QStringLiteral("expected a long value page, found page type %1, at page %2").arg(quint8(page[0])).arg(pageNumber));
    }
    const int rowCount = rowCountOnPage(page, format, pageNumber);
    const RowBounds bounds = rowBounds(page, format, pageNumber, row, rowCount);
    Segment segment;
    segment.page = pageNumber;
    segment.row = row;
    segment.dataOffset = bounds.start;
    segment.dataLength = bounds.end - bounds.start;
    segment.pageData = page;
    if (chained) {
        if (segment.dataLength < kLongValueChainPointerBytes) {
            throwCorrupt(QStringLiteral("expected a long value chain row of at least 4 bytes, found %1, at page %2 row %3")
                             .arg(segment.dataLength).arg(pageNumber).arg(row));
        }
        segment.nextRow = quint8(page[bounds.start]);
        segment.nextPage = readU24(page.constData() + bounds.start + 1);
        segment.dataOffset += kLongValueChainPointerBytes;
        segment.dataLength -= kLongValueChainPointerBytes;
    }
    return segment;
}

void LongValueReader::restartChain()
{
    m_segment = loadSegment(m_page, m_row, true, m_size);
    m_haveSegment = true;
    m_segmentStart = 0;
    m_seen.clear();
    m_seen.insert(segmentKey(m_page, m_row));
}

void LongValueReader::advanceChain()
{
    const quint64 consumed = m_segmentStart + quint64(m_segment.dataLength);
    if (m_segment.nextPage == 0) {
        throwCorrupt(QStringLiteral("expected %1 long value bytes, the chain ended after %2, at page %3 row %4")
                         .arg(m_size).arg(consumed).arg(m_segment.page).arg(m_segment.row));
    }
    if (!m_seen.insert(segmentKey(m_segment.nextPage, m_segment.nextRow)).second) {
        throwCorrupt(QStringLiteral("expected a long value chain without loops, found page %1 row %2 again")
                         .arg(m_segment.nextPage).arg(m_segment.nextRow));
    }
    m_segment = loadSegment(m_segment.nextPage, m_segment.nextRow, true, m_size - consumed);
    m_segmentStart = consumed;
}

qint64 LongValueReader::read(quint64 offset, char *buffer, qint64 maxLength)
{
    if (offset >= m_size || maxLength <= 0)
        return 0;
    const qint64 wanted = qint64(qMin<quint64>(quint64(maxLength), m_size - offset));

    if (m_kind != kLongValueChained) {
        const QByteArray page = m_channel.page(m_page, "a long value");
        std::memcpy(buffer, page.constData() + m_inlineOffset + offset, size_t(wanted));
        return wanted;
    }

    if (!m_haveSegment || offset < m_segmentStart)
        restartChain();
    qint64 copied = 0;
    while (copied < wanted) {
        const quint64 at = offset + quint64(copied);
        while (at >= m_segmentStart + quint64(m_segment.dataLength))
            advanceChain();
        const quint64 inSegment = at - m_segmentStart;
        const qint64 n = qMin<qint64>(wanted - copied, qint64(quint64(m_segment.dataLength) - inSegment));
        std::memcpy(buffer + copied, m_segment.pageData.constData() + m_segment.dataOffset + inSegment, size_t(n));
        copied += n;
    }
    return copied;
}

} // namespace jet
