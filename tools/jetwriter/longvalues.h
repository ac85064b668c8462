#pragma once

#include "tools/jetwriter/datapage.h"
#include "tools/jetwriter/pagefile.h"

#include <optional>

namespace jetwriter {

// Stores memo and OLE values: builds the 12-byte field header that goes into the row, and
// writes long-value (LVAL) rows to the file as it goes, one page in memory at a time.
class LongValueWriter
{
public:
    LongValueWriter(const JetFormat &format, PageFile &file);

    // Returns the field's bytes in the row (header, and the data itself when inline).
    std::optional<QByteArray> store(const QByteArray &data, LongStorage storage, int chainPieceBytes);
    bool flush();
    QString errorString() const { return m_error; }

    // Values up to this size stay in the row when the caller lets the writer choose.
    static constexpr int kAutoInlineMaxBytes = 64;

private:
    struct Slot
    {
        quint32 page;
        int row;
    };
    // Where the long-value pages stand; copied to foresee where a chain's next piece lands.
    struct Placement
    {
        bool hasPage = false;
        quint32 page = 0;
        int freeBytes = 0;
        int rows = 0;
    };
    Slot placeIn(Placement &placement, int rowBytes, quint32 &nextPage) const;
    bool put(const QByteArray &row, Slot expected);
    QByteArray header(quint32 lengthAndFlags, quint32 pointer) const;

    const JetFormat &m_format;
    PageFile &m_file;
    Placement m_placement;
    DataPage m_page;
    quint32 m_currentPageNumber = 0;
    QString m_error;
};

} // namespace jetwriter
