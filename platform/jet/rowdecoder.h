#pragma once

#include <QByteArray>

#include <vector>

namespace jet {

struct ColumnDefinition;
struct Format;

// Where a column's bytes lie in one row.
struct FieldSlice
{
    bool isNull = true;
    bool boolValue = false; // booleans live in the null mask
    int offset = 0;         // from the start of the page
    int length = 0;
};

// Takes one row apart: the column count at its start, the null mask at its
// end, and before that the variable offset table (Jet3: one byte per entry
// plus a jump table for rows longer than 256 bytes; Jet4: two bytes).
class RowDecoder
{
public:
    RowDecoder(const QByteArray &page, const Format &format, quint32 pageNumber, int rowStart, int rowEnd);

    FieldSlice field(const ColumnDefinition &column) const;

private:
    // A table without variable columns stores no offset table at all, so it
    // is read only when a variable column is asked for.
    void readVarOffsets() const;
    void readVarOffsetsJet3() const;
    void readVarOffsetsJet4() const;

    const QByteArray &m_page;
    const Format &m_format;
    quint32 m_pageNumber;
    int m_start;
    int m_end;
    int m_columnCount = 0;
    int m_nullMaskBytes = 0;
    mutable bool m_varOffsetsRead = false;
    mutable int m_varColumns = 0;
    mutable std::vector<int> m_varOffsets; // var column i: [m_varOffsets[i], m_varOffsets[i+1]) from row start
};

} // namespace jet
