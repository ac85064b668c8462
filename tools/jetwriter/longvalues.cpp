/*
 * Turns memo and OLE data into the field bytes kept in a row, writing long-value rows to the file
 * as they come. placeIn predicts where a row will land, put places it for real and checks that the
 * two agree, and store picks inline, single-row or chain storage. Only the page being filled is
 * held in memory, in m_page. Page numbers come from PageFile::pageCount, so a page started here
 * takes the next file page even when data pages were reserved in between.
 */
#include "tools/jetwriter/longvalues.h"

#include "tools/jetwriter/bytes.h"

namespace jetwriter {

LongValueWriter::LongValueWriter(const JetFormat &format, PageFile &file)
    : m_format(format), m_file(file), m_page(format, 0, true)
{
}

QByteArray LongValueWriter::header(quint32 lengthAndFlags, quint32 pointer) const
{
    // The length and flags take bytes 0 to 3 and the page-and-row pointer bytes 4 to 7; the other
    // header bytes stay zero.
    QByteArray h(kLongValueHeaderBytes, '\0');
    putU32(h, 0, lengthAndFlags);
    putU32(h, 4, pointer);
    return h;
}

// This is const and works on whatever Placement it is given, so callers can probe a copy without
// moving the real one. A page takes the row only while it has fewer than kMaxRowsPerPage rows and
// room for the row plus its 2-byte offset entry; otherwise a new page is started under nextPage,
// which is then incremented.
LongValueWriter::Slot LongValueWriter::placeIn(Placement &placement, int rowBytes, quint32 &nextPage) const
{
    const int offsetBytes = 2;
    const bool fits = placement.hasPage && placement.rows < kMaxRowsPerPage
        && placement.freeBytes >= rowBytes + offsetBytes;
    if (!fits) {
        placement.hasPage = true;
        placement.page = nextPage++;
        placement.freeBytes = m_format.pageSize - m_format.dataHeaderBytes();
        placement.rows = 0;
    }
    placement.freeBytes -= rowBytes + offsetBytes;
    return {placement.page, placement.rows++};
}

bool LongValueWriter::put(const QByteArray &row, Slot expected)
{
    // The same prediction as the caller's probe, now made on the real placement; row 0 means a new
    // page was begun.
    quint32 nextPage = m_file.pageCount();
    const Slot slot = placeIn(m_placement, int(row.size()), nextPage);
    if (slot.row == 0) {
        // A new page was started: write out the one before it.
        if (!flush())
            return false;
        m_page = DataPage(m_format, 0, true);
        // allocatePage hands out pageCount, the very number placeIn used, so the assertion holds
        // as long as nothing reserves a page between the probe and this call.
        const quint32 allocated = m_file.allocatePage();
        Q_ASSERT(allocated == slot.page);
        Q_UNUSED(allocated);
    }
    Q_ASSERT(slot.page == expected.page && slot.row == expected.row);
    Q_UNUSED(expected);
    m_page.add(row);
    m_currentPageNumber = slot.page;
    return true;
}

bool LongValueWriter::flush()
{
    // Nothing to write when no row has been added since the last flush, so calling flush twice is
    // harmless.
    if (m_page.isEmpty())
        return true;
    if (!m_file.writePage(m_currentPageNumber, m_page.bytes())) {
        m_error = QStringLiteral("cannot write long-value page %1: %2").arg(m_currentPageNumber).arg(m_file.errorString());
        return false;
    }
    m_page = DataPage(m_format, 0, true);
    return true;
}

std::optional<QByteArray> LongValueWriter::store(const QByteArray &data, LongStorage storage, int chainPieceBytes)
{
    const qint64 length = data.size();
    // The limit is checked before any row is written, so a value that is too long leaves the file
    // untouched.
    if (quint64(length) > kLongValueMaxBytes) {
        m_error = QStringLiteral("long value of %1 bytes is over the format's limit").arg(length);
        return std::nullopt;
    }
    const int maxSingle = m_format.maxRowBytes();
    // A chain row spends its first bytes on the pointer to the next row, so a piece holds that
    // much less than a single row.
    const int maxPiece = maxSingle - kLongValueNextPointerBytes;
    if (storage == LongStorage::Auto) {
        // Auto example: 64 bytes stay inline, 65 bytes up to maxRowBytes take one long-value row,
        // and anything larger becomes a chain.
        if (length <= kAutoInlineMaxBytes)
            storage = LongStorage::Inline;
        else if (length <= maxSingle)
            storage = LongStorage::SingleRow;
        else
            storage = LongStorage::Chain;
    }

    switch (storage) {
    case LongStorage::Inline:
        // Inline returns the header followed by the data itself; no page is touched.
        return header(kLongValueInlineFlag | quint32(length), 0) + data;
    case LongStorage::SingleRow: {
        if (length > maxSingle) {
            m_error = QStringLiteral("long value of %1 bytes does not fit one row (at most %2)").arg(length).arg(maxSingle);
            return std::nullopt;
        }
        quint32 nextPage = m_file.pageCount();
        // The slot is predicted on a copy so the returned pointer can be built; put then repeats
        // the prediction on the real placement and asserts that the two match.
        Placement probe = m_placement;
        const Slot slot = placeIn(probe, int(length), nextPage);
        if (!put(data, slot))
            return std::nullopt;
        return header(kLongValueSingleRowFlag | quint32(length), pageRow(slot.page, slot.row));
    }
    case LongStorage::Chain:
    case LongStorage::Auto:
        break;
    }

    // A requested piece size above what a row holds is clamped. Example: 5000 bytes in pieces of
    // 2000 give three rows of 2000, 2000 and 1000 data bytes.
    const int piece = chainPieceBytes > 0 ? qMin(chainPieceBytes, maxPiece) : maxPiece;
    // At least one piece, so an empty value still gets one chain row with no data.
    const qint64 pieceCount = qMax<qint64>(1, (length + piece - 1) / piece);
    auto pieceLength = [&](qint64 k) { return int(qMin<qint64>(piece, length - k * piece)); };

    // Each row of a chain names the next; foresee where the next piece will land so that
    // every row is written once, in order.
    quint32 firstPointer = 0;
    for (qint64 k = 0; k < pieceCount; ++k) {
        // The probe restarts from the real placement on every pass, so the "next" slot foreseen
        // for piece k is exactly the "here" slot found for piece k + 1.
        Placement probe = m_placement;
        quint32 nextPage = m_file.pageCount();
        const Slot here = placeIn(probe, kLongValueNextPointerBytes + pieceLength(k), nextPage);
        // The last piece keeps a next pointer of 0, which ends the chain.
        quint32 nextPointer = 0;
        if (k + 1 < pieceCount) {
            const Slot next = placeIn(probe, kLongValueNextPointerBytes + pieceLength(k + 1), nextPage);
            nextPointer = pageRow(next.page, next.row);
        }
        QByteArray row(kLongValueNextPointerBytes, '\0');
        putU32(row, 0, nextPointer);
        row.append(data.constData() + k * piece, pieceLength(k));
        if (!put(row, here))
            return std::nullopt;
        if (k == 0)
            firstPointer = pageRow(here.page, here.row);
    }
    // A chain's header carries no storage flag, only the length, and points to the first piece.
    return header(quint32(length), firstPointer);
}

} // namespace jetwriter
