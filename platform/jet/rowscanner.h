#pragma once

#include <QByteArray>

#include <vector>

namespace jet {

class PageChannel;
struct TableDefinition;

// A row of a table: where its offset entry is (the header row) and where its
// bytes are (the same row, or the moved data an overflow row points to).
struct RowId
{
    quint32 headerPage = 0;
    quint8 headerRow = 0;
    quint32 dataPage = 0;
    quint8 dataRow = 0;
};

// Visits a table's rows in table order: its pages in ascending order, each
// page's rows in row-number order; deleted rows are skipped and overflow
// rows are followed to their data, keeping their place in the order.
class RowScanner
{
public:
    RowScanner(PageChannel &channel, const TableDefinition &table);

    bool next(RowId *row);

private:
    bool loadNextPage();
    void followOverflow(RowId *row);

    PageChannel &m_channel;
    quint32 m_tablePage;
    std::vector<quint32> m_pages;
    size_t m_pageIndex = 0;
    quint32 m_page = 0;
    QByteArray m_pageData;
    int m_rowCount = 0;
    int m_nextRow = 0;
};

// The page's rows and bounds, checked: a data page of the given table.
bool isDataPageOf(const QByteArray &page, quint32 tablePage, int tdefOffset);

} // namespace jet
