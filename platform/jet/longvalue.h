#pragma once

#include <QByteArray>

#include <unordered_set>

namespace jet {

class PageChannel;
struct FieldSlice;

// Reads a memo or OLE value in pieces: the value is stored inline after its
// 12-byte definition, in one row of a long-value page, or in a chain of such
// rows, each starting with a pointer to the next. Only the current piece's
// page is held; a chain that loops (comes to a piece it has already read) or
// leaves the file is an error.
class LongValueReader
{
public:
    // slice: the field's bytes in the row, on page rowPage.
    LongValueReader(PageChannel &channel, quint32 rowPage, const FieldSlice &slice);

    quint64 size() const { return m_size; }

    // Copies up to maxLength bytes from offset into buffer; returns the count
    // (0 at or past the end). Throws Corrupt for a damaged value.
    qint64 read(quint64 offset, char *buffer, qint64 maxLength);

private:
    struct Segment
    {
        quint32 page = 0;
        quint8 row = 0;
        int dataOffset = 0;  // in the page
        int dataLength = 0;
        quint32 nextPage = 0;
        quint8 nextRow = 0;
        QByteArray pageData;
    };

    Segment loadSegment(quint32 page, quint8 row, bool chained);
    void restartChain();
    void advanceChain();

    PageChannel &m_channel;
    quint32 m_kind = 0;
    quint64 m_size = 0;

    // Inline and single-row values: where the bytes are.
    quint32 m_page = 0;
    quint8 m_row = 0;
    int m_inlineOffset = 0;

    // Chained values: the segment that covers [m_segmentStart, +length).
    Segment m_segment;
    bool m_haveSegment = false;
    quint64 m_segmentStart = 0;
    // The pieces read since the chain's start. A piece seen twice is a loop, however late it comes; a chain
    // holds at most one piece per row of the file, so this stays bounded by the file.
    std::unordered_set<quint64> m_seen;
};

} // namespace jet
