#pragma once

#include "tools/jetwriter/tablelayout.h"

#include <optional>

namespace jetwriter {

struct TableDefInfo
{
    quint32 rowCount = 0;
    quint32 usedPagesMap = 0; // pg_row of the usage map of the table's data pages
    quint32 freePagesMap = 0; // pg_row of the map of its pages with free space
    bool systemTable = false;
};

// Builds the table definition page of a table; nullopt when it does not fit one page.
std::optional<QByteArray> buildTableDef(const JetFormat &format, const TableLayout &layout, const TableDefInfo &info);

// Usage map rows. An inline map (type 0) holds a start page and a bitmap; returns nullopt
// when the pages span more than its bitmap covers.
std::optional<QByteArray> inlineUsageMap(const JetFormat &format, const QList<quint32> &pages);
// A reference map (type 1) lists pages of type 0x05, each a bitmap of (pageSize - 4) * 8
// pages, the n-th covering pages from n times that on.
QByteArray referenceUsageMap(const QList<quint32> &bitmapPages);
int pagesPerBitmapPage(const JetFormat &format);
QByteArray bitmapPage(const JetFormat &format, const QList<quint32> &pages, int mapIndex);

} // namespace jetwriter
