#include "platform/jet/pagechannel.h"

#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/rc4.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

namespace {

// pread and pwrite may move fewer bytes than asked, or be interrupted; go on until all are moved.
template <typename Byte, typename Transfer>
bool transferAll(Transfer transfer, int fd, Byte *buffer, qsizetype length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = transfer(fd, buffer, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        length -= n;
        offset += n;
    }
    return true;
}

bool preadAll(int fd, char *buffer, qsizetype length, qint64 offset)
{
    return transferAll(::pread, fd, buffer, length, offset);
}

bool pwriteAll(int fd, const char *buffer, qsizetype length, qint64 offset)
{
    return transferAll(::pwrite, fd, buffer, length, offset);
}

} // namespace

PageChannel::PageChannel(const QString &path, bool writable)
    : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    // What the name stands for is looked at before it is opened: opening a device can do something of its
    // own (a terminal multiplexer hands out a terminal), and a FIFO waits for a writer.
    struct stat named;
    if (::stat(native.constData(), &named) != 0) {
        const int err = errno;
        throw Error(err == ENOENT ? ErrorCode::FileNotFound : ErrorCode::OpenFailed,
                    QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    if (!S_ISREG(named.st_mode))
        throw Error(ErrorCode::OpenFailed, QStringLiteral("%1 is not a regular file").arg(path));
    // The name may be replaced between the look and the open: O_NONBLOCK and O_NOCTTY keep a FIFO or a
    // terminal put there meanwhile from blocking the open or becoming ours, and the descriptor is checked again.
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (writable) {
        m_fd = ::open(native.constData(), O_RDWR | kFlags);
        m_writable = m_fd >= 0;
    }
    if (m_fd < 0)
        m_fd = ::open(native.constData(), O_RDONLY | kFlags);
    if (m_fd < 0) {
        const int err = errno;
        throw Error(err == ENOENT ? ErrorCode::FileNotFound : ErrorCode::OpenFailed,
                    QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw Error(ErrorCode::OpenFailed, QStringLiteral("%1 is not a regular file").arg(path));
    }
    m_fileSize = st.st_size;
}

PageChannel::PageChannel(const PageChannel &source, SameDescriptor)
    : m_path(source.m_path)
    , m_fd(source.m_fd)
    , m_ownsDescriptor(false)
    , m_fileSize(source.m_fileSize)
    , m_format(source.m_format)
    , m_databaseKey(source.m_databaseKey)
    , m_pageCount(source.m_pageCount)
{
}

PageChannel::~PageChannel()
{
    if (m_fd >= 0 && m_ownsDescriptor)
        ::close(m_fd);
}

qint64 PageChannel::currentFileSize() const
{
    struct stat st;
    return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray PageChannel::readRaw(qint64 offset, qsizetype length) const
{
    const qint64 available = qMax<qint64>(0, m_fileSize - offset);
    QByteArray data(qsizetype(qMin<qint64>(length, available)), Qt::Uninitialized);
    if (!data.isEmpty() && !preadAll(m_fd, data.data(), data.size(), offset))
        throw Error(ErrorCode::Corrupt, QStringLiteral("cannot read %1 bytes at offset %2 of %3")
                                            .arg(data.size()).arg(offset).arg(m_path));
    return data;
}

void PageChannel::setFormat(const Format *format, quint32 databaseKey)
{
    m_format = format;
    m_databaseKey = databaseKey;
    // A partial page at the end of the file is not a page.
    m_pageCount = quint32(qMin<qint64>(m_fileSize / format->pageSize, 0xFFFFFFFF));
    m_lru.clear();
    m_cache.clear();
}

void PageChannel::checkPageNumber(quint32 pageNumber, const char *purpose) const
{
    if (pageNumber >= m_pageCount) {
        throwCorrupt(QStringLiteral("expected a page number below %1 for %2, found %3")
                         .arg(m_pageCount).arg(QLatin1String(purpose)).arg(pageNumber));
    }
}

void PageChannel::encodeInPlace(quint32 pageNumber, char *data, qsizetype length) const
{
    // Each page n >= 1 of an encoded file is RC4 with the key (database key XOR n).
    if (m_databaseKey == 0 || pageNumber == 0)
        return;
    const quint32 key = m_databaseKey ^ pageNumber;
    const quint8 keyBytes[4] = {quint8(key), quint8(key >> 8), quint8(key >> 16), quint8(key >> 24)};
    Rc4 rc4(keyBytes, 4);
    rc4.apply(data, length);
}

QByteArray PageChannel::page(quint32 pageNumber, const char *purpose)
{
    checkPageNumber(pageNumber, purpose);
    auto it = m_cache.find(pageNumber);
    if (it != m_cache.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return it->second->second;
    }
    // Tables mostly run through consecutive pages: a miss that follows the last one's pages brings in the
    // pages after it too.
    const qsizetype pageSize = m_format->pageSize;
    const quint32 ahead = pageNumber != 0 && pageNumber == m_sequentialFrom ? kReadAheadPages : 1;
    const quint32 count = qMin<quint32>(ahead, m_pageCount - pageNumber);
    m_sequentialFrom = pageNumber + count;
    QByteArray block(pageSize * count, Qt::Uninitialized);
    if (!preadAll(m_fd, block.data(), block.size(), qint64(pageNumber) * pageSize))
        throwCorrupt(QStringLiteral("cannot read page %1 (%2)").arg(pageNumber).arg(QLatin1String(purpose)));

    QByteArray wanted;
    for (quint32 i = count; i-- > 0;) {
        const quint32 number = pageNumber + i;
        if (i > 0 && m_cache.count(number))
            continue;
        QByteArray data(block.constData() + qsizetype(i) * pageSize, pageSize);
        encodeInPlace(number, data.data(), pageSize);
        if (i == 0)
            wanted = data;
        m_lru.emplace_front(number, data);
        m_cache[number] = m_lru.begin();
        if (m_lru.size() > kCachedPages) {
            m_cache.erase(m_lru.back().first);
            m_lru.pop_back();
        }
    }
    return wanted;
}

quint32 PageChannel::readPages(quint32 first, quint32 count, char *buffer, const char *purpose)
{
    checkPageNumber(first, purpose);
    const qsizetype pageSize = m_format->pageSize;
    count = qMin<quint32>(count, m_pageCount - first);
    if (!preadAll(m_fd, buffer, qsizetype(count) * pageSize, qint64(first) * pageSize))
        throwCorrupt(QStringLiteral("cannot read pages %1 to %2 (%3)").arg(first).arg(first + count - 1).arg(QLatin1String(purpose)));
    for (quint32 i = 0; i < count; ++i)
        encodeInPlace(first + i, buffer + qsizetype(i) * pageSize, pageSize);
    return count;
}

void PageChannel::patch(quint32 pageNumber, int offsetInPage, const QByteArray &newPlain)
{
    if (!m_writable)
        throw Error(ErrorCode::WriteRefused, QStringLiteral("%1 was opened for reading only").arg(m_path));
    checkPageNumber(pageNumber, "the page to write");
    const qsizetype pageSize = m_format->pageSize;
    if (offsetInPage < 0 || newPlain.size() > pageSize - offsetInPage)
        throw Error(ErrorCode::WriteRefused, QStringLiteral("bytes to write lie outside page %1").arg(pageNumber));

    const qint64 pageStart = qint64(pageNumber) * pageSize;
    QByteArray stored(pageSize, Qt::Uninitialized);
    if (!preadAll(m_fd, stored.data(), pageSize, pageStart))
        throw Error(ErrorCode::WriteFailed, QStringLiteral("cannot read page %1 before writing").arg(pageNumber));
    QByteArray plain = stored;
    encodeInPlace(pageNumber, plain.data(), pageSize);

    // RC4 is a byte-wise XOR stream, so a changed plain byte changes only the
    // stored byte at the same position: stored ^ oldPlain ^ newPlain.
    QByteArray wanted = stored;
    for (qsizetype i = 0; i < newPlain.size(); ++i) {
        const qsizetype at = offsetInPage + i;
        wanted[at] = char(quint8(stored[at]) ^ quint8(plain[at]) ^ quint8(newPlain[i]));
    }
    if (wanted == stored)
        return;

    bool ok = true;
    for (qsizetype i = 0; i < pageSize && ok;) {
        if (wanted[i] == stored[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < pageSize && wanted[end] != stored[end])
            ++end;
        ok = pwriteAll(m_fd, wanted.constData() + i, end - i, pageStart + i);
        i = end;
    }
    ok = ok && ::fsync(m_fd) == 0;

    m_cache.erase(pageNumber);
    m_lru.remove_if([pageNumber](const auto &entry) { return entry.first == pageNumber; });

    QByteArray readBack(pageSize, Qt::Uninitialized);
    if (!ok || !preadAll(m_fd, readBack.data(), pageSize, pageStart) || readBack != wanted) {
        throw Error(ErrorCode::WriteFailed,
                    QStringLiteral("writing page %1 of %2 failed or did not read back").arg(pageNumber).arg(m_path));
    }
}

} // namespace jet
