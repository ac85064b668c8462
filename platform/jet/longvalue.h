#pragma once

#include <QByteArray>

#include <unordered_set>
#include <vector>

namespace jet {

class PageChannel;
struct FieldSlice;

// Reads a memo or OLE value in pieces: the value is stored inline after its
// 12-byte definition, in one row of a long-value page, or in a chain of such
// rows, each starting with a pointer to the next. A chain's pages are read in
// runs of consecutive pages, as many as the rest of the value can fill up to
// kRunPages, in one read each; only the current run is held. A chain that
// loops (comes to a piece it has already read) or leaves the file is an error.
class LongValueReader
{
public:
    // slice: the field's bytes in the row, on page rowPage.
    LongValueReader(PageChannel &channel, quint32 rowPage, const FieldSlice &slice);

    quint64 size() const { return m_size; }

    // Copies up to maxLength bytes from offset into buffer; returns the count
    // (0 at or past the end). Throws Corrupt for a damaged value.
    qint64 read(quint64 offset, char *buffer, qint64 maxLength);

    // The most pages one read of a chain brings in.
    static constexpr quint32 kRunPages = 64;

private:
    struct Segment
    {
        quint32 page = 0;
        quint8 row = 0;
        int dataOffset = 0;  // in the page
        int dataLength = 0;
        quint32 nextPage = 0;
        quint8 nextRow = 0;
        QByteArray pageData; // of a chain: a view of the run held
    };

    // bytesLeft: of the value from this segment on, for a chained one.
    Segment loadSegment(quint32 page, quint8 row, bool chained, quint64 bytesLeft = 0);
    // The chain's page, from the run held or a new run that starts at it; bytesLeft of the value decide how
    // many pages the new run reads.
    QByteArray runPage(quint32 page, quint64 bytesLeft);
    void restartChain();
    void advanceChain();

    PageChannel &m_channel;
    quint32 m_kind = 0;
    quint64 m_size = 0;

    // Inline and single-row values: where the bytes are.
    quint32 m_page = 0;
    quint8 m_row = 0;
    int m_inlineOffset = 0;

    // Chained values: the pages of the current run, and the segment that covers [m_segmentStart, +length).
    std::vector<char> m_run; // views of it are valid until the next run is read
    quint32 m_runFirst = 0;
    quint32 m_runPages = 0;
    Segment m_segment;
    bool m_haveSegment = false;
    quint64 m_segmentStart = 0;
    // The pieces read since the chain's start. A piece seen twice is a loop, however late it comes; a chain
    // holds at most one piece per row of the file, so this stays bounded by the file.
    std::unordered_set<quint64> m_seen;
};

} // namespace jet
