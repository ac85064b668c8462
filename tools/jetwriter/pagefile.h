#pragma once

#include "tools/jetwriter/jetformat.h"

#include <QFile>

namespace jetwriter {

// Writes whole pages of a Jet file at their places, encoding pages from 1 on when the
// database has a key.
class PageFile
{
public:
    PageFile(const JetFormat &format, quint32 databaseKey);

    bool open(const QString &path);
    // Reserves the next page number; the page is written later.
    quint32 allocatePage() { return m_pageCount++; }
    quint32 pageCount() const { return m_pageCount; }
    // page must be exactly one page long.
    bool writePage(quint32 pageNumber, const QByteArray &page);
    bool close();
    QString errorString() const { return m_file.errorString(); }

private:
    const JetFormat &m_format;
    quint32 m_databaseKey;
    QFile m_file;
    quint32 m_pageCount = 0;
};

} // namespace jetwriter
