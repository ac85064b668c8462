#include "platform/system/regularfile.h"

#include "platform/system/nativenames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, Links links, bool ownOnly, bool *foreign)
{
    if (foreign)
        *foreign = false;
    // O_NOFOLLOW refuses a link at the name; O_NONBLOCK keeps a FIFO from blocking the open, O_NOCTTY keeps a
    // terminal from becoming ours.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const Descriptor fd(::open(nativePath(path).constData(), flags));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The owner is that of the file opened, not of whatever stood at the name a moment before.
    if (ownOnly && st.st_uid != ::geteuid()) {
        if (foreign)
            *foreign = true;
        return std::nullopt;
    }
    if (st.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.size() + n > maxBytes) // the file grew while it was read
            return std::nullopt;
        bytes.append(buffer, qsizetype(n));
    }
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, Links links)
{
    return readRegular(path, maxBytes, links, false, nullptr);
}

std::optional<QByteArray> readOwnRegularFile(const QString &path, qint64 maxBytes, bool *foreign)
{
    return readRegular(path, maxBytes, Links::Refuse, true, foreign);
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    // The new file is made beside the name, as a hidden file of its own.
    const QByteArray target = nativePath(path);
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray pattern = target.left(slash + 1) + '.' + target.mid(slash + 1) + ".XXXXXX";
    const Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = ::fchmod(fd.get(), newFileMode()) == 0;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd.get(), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        data += n;
        left -= n;
    }
    ok = ok && ::fsync(fd.get()) == 0;
    // rename() replaces the name itself: a link standing there is replaced, never followed.
    if (ok && ::rename(pattern.constData(), target.constData()) == 0)
        return true;
    ::unlink(pattern.constData());
    return false;
}

} // namespace sys
