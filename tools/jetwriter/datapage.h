#pragma once

#include "tools/jetwriter/jetformat.h"

#include <QList>

namespace jetwriter {

// One data or long-value page being filled: rows grow from the end of the page towards the
// header, their offsets (with flags) follow the header in row order.
class DataPage
{
public:
    // owner: the table definition page, or 0 with longValues set for an LVAL page.
    DataPage(const JetFormat &format, quint32 owner, bool longValues = false);

    bool fits(int rowBytes) const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    int rowCount() const { return int(m_rows.size()); }
    int freeBytes() const;
    // Returns the new row's number.
    int add(const QByteArray &row, quint16 flags = 0);
    void replaceRow(int row, const QByteArray &bytes);
    QByteArray bytes() const;

private:
    const JetFormat *m_format;
    quint32 m_owner;
    bool m_longValues;
    QList<QByteArray> m_rows;
    QList<quint16> m_flags;
    int m_usedBytes = 0;
};

} // namespace jetwriter
