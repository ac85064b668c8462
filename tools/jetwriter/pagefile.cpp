#include "tools/jetwriter/pagefile.h"

#include "tools/jetwriter/rc4.h"

namespace jetwriter {

PageFile::PageFile(const JetFormat &format, quint32 databaseKey)
    : m_format(format), m_databaseKey(databaseKey)
{
}

bool PageFile::open(const QString &path)
{
    m_file.setFileName(path);
    m_pageCount = 0;
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool PageFile::writePage(quint32 pageNumber, const QByteArray &page)
{
    Q_ASSERT(page.size() == m_format.pageSize);
    Q_ASSERT(pageNumber < m_pageCount);
    QByteArray out = page;
    // Page 0 has its own mask, applied by the caller; every other page is encoded whole.
    if (m_databaseKey != 0 && pageNumber != 0)
        rc4Apply(pageEncodingKey(m_databaseKey, pageNumber), out.data(), out.size());
    if (!m_file.seek(qint64(pageNumber) * m_format.pageSize))
        return false;
    return m_file.write(out) == out.size();
}

bool PageFile::close()
{
    // Pages reserved but never written (there should be none) read as zeros.
    const bool sized = m_file.resize(qint64(m_pageCount) * m_format.pageSize);
    const bool flushed = m_file.flush();
    m_file.close();
    return sized && flushed;
}

} // namespace jetwriter
