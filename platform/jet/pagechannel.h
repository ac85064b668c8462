#pragma once

#include <QByteArray>
#include <QString>

#include <list>
#include <unordered_map>

namespace jet {

struct Format;

// Reads individual pages of a database file, undoing the page encoding of
// files with a database key, and keeps a small cache of decoded pages.
// The file is opened once, by name, when the channel is made; reads and the
// one write go through that descriptor only, so a file renamed away or
// replaced at its name meanwhile is never touched in its place.
class PageChannel
{
public:
    // writable: open for reading and writing when the system allows it;
    // otherwise (and when not asked) the channel only reads.
    PageChannel(const QString &path, bool writable);
    // A channel that only reads, on source's descriptor (pread moves no offset the two share), with a cache
    // of its own: reads through it may run on another thread beside source's. source's file must stay open
    // while it is used.
    struct SameDescriptor
    {
    };
    PageChannel(const PageChannel &source, SameDescriptor);
    ~PageChannel();
    PageChannel(const PageChannel &) = delete;
    PageChannel &operator=(const PageChannel &) = delete;

    const QString &path() const { return m_path; }
    qint64 fileSize() const { return m_fileSize; }
    // The size of the file opened as it is now, asked of the descriptor; -1 when it cannot be asked.
    qint64 currentFileSize() const;

    // Bytes from the start of the file as stored, for page 0.
    QByteArray readRaw(qint64 offset, qsizetype length) const;

    void setFormat(const Format *format, quint32 databaseKey);
    const Format &format() const { return *m_format; }
    quint32 pageCount() const { return m_pageCount; }
    bool isEncoded() const { return m_databaseKey != 0; }
    bool isWritable() const { return m_writable; }

    // The decoded page; throws Corrupt when the page lies outside the file.
    QByteArray page(quint32 pageNumber, const char *purpose);
    // Up to count pages from first on (fewer where the file ends), decoded, in one read into buffer (room for
    // count pages); the number of pages read. They are not kept in the cache, which stays with the pages of
    // rows. Throws Corrupt when first lies outside the file or the read fails.
    quint32 readPages(quint32 first, quint32 count, char *buffer, const char *purpose);
    void checkPageNumber(quint32 pageNumber, const char *purpose) const;

    // Replaces bytes of one page with newPlain (same length as the bytes there),
    // refused on a channel that only reads:
    // only the bytes that differ are written, through the page encoding; the
    // file is synced and the written bytes are read back and compared.
    void patch(quint32 pageNumber, int offsetInPage, const QByteArray &newPlain);

private:
    void encodeInPlace(quint32 pageNumber, char *data, qsizetype length) const;

    QString m_path;
    int m_fd = -1;
    bool m_ownsDescriptor = true;
    bool m_writable = false;
    qint64 m_fileSize = 0;
    const Format *m_format = nullptr;
    quint32 m_databaseKey = 0;
    quint32 m_pageCount = 0;

    static constexpr size_t kCachedPages = 64;
    static constexpr quint32 kReadAheadPages = 16;
    // A miss right after the pages the last miss read reads ahead; any other reads its page alone, so that
    // rows spread between other pages do not bring in pages nobody asks for.
    quint32 m_sequentialFrom = 0;
    std::list<std::pair<quint32, QByteArray>> m_lru;
    std::unordered_map<quint32, std::list<std::pair<quint32, QByteArray>>::iterator> m_cache;
};

} // namespace jet
