#include "platform/system/nativenames.h"

#include "platform/system/codepage.h"
#include "platform/system/tempfolder.h"

#include <QFile>

#include <climits>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

struct Alias
{
    QString alias;
    QByteArray native;
};

// Aliases made so far, for the life of the process. A folder's descriptor stays open, so its alias keeps
// naming the folder that was opened. Recursive: a file's link is made in the private temporary folder, which
// is itself named through an alias when the temporary folder's name is not UTF-8.
std::recursive_mutex g_aliasesMutex;
std::vector<Alias> &aliases()
{
    static std::vector<Alias> made;
    return made;
}

bool decodesWhole(const QByteArray &native, QString *text = nullptr)
{
    const QString decoded = QFile::decodeName(native);
    if (QFile::encodeName(decoded) != native)
        return false;
    if (text)
        *text = decoded;
    return true;
}

// Callers hold g_aliasesMutex.
QString knownAlias(const QByteArray &native)
{
    for (const Alias &made : aliases()) {
        if (made.native == native)
            return made.alias;
    }
    return QString();
}

QString folderAlias(const QByteArray &folder)
{
    if (QString known = knownAlias(folder); !known.isEmpty())
        return known;
    // O_PATH: the descriptor only names the folder; it needs no read permission and reads nothing.
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QString();
    const QString alias = QStringLiteral("/proc/self/fd/%1").arg(fd);
    aliases().push_back({alias, folder});
    return alias;
}

// A file's name is reached through a link at a name of our own, so that a file replaced at its name is
// the one opened.
QString linkAlias(const QByteArray &native)
{
    if (QString known = knownAlias(native); !known.isEmpty())
        return known;
    const QString link = privateTempFolder() + QStringLiteral("/.name-%1").arg(aliases().size());
    const QByteArray linkBytes = QFile::encodeName(link);
    ::unlink(linkBytes.constData());
    if (::symlink(native.constData(), linkBytes.constData()) != 0)
        return QString();
    aliases().push_back({link, native});
    return link;
}

// Where the last component that is not UTF-8 ends.
qsizetype endOfLastUndecodable(const QByteArray &native)
{
    qsizetype end = 0;
    qsizetype start = 0;
    while (start <= native.size()) {
        qsizetype slash = native.indexOf('/', start);
        if (slash < 0)
            slash = native.size();
        if (!decodesWhole(native.mid(start, slash - start)))
            end = slash;
        start = slash + 1;
    }
    return end;
}

} // namespace

QString qtPath(const QByteArray &native)
{
    QString text;
    if (decodesWhole(native, &text))
        return text;
    const qsizetype end = endOfLastUndecodable(native);
    const QByteArray head = native.left(end);
    const QByteArray tail = native.mid(end);
    const std::lock_guard<std::recursive_mutex> lock(g_aliasesMutex);
    // Below a folder that Qt cannot name, through that folder's alias; a file that Qt cannot name, through a
    // link of its own.
    const QString folder = folderAlias(head);
    if (!folder.isEmpty())
        return folder + QFile::decodeName(tail);
    if (tail.isEmpty()) {
        const QString link = linkAlias(native);
        if (!link.isEmpty())
            return link;
    }
    return QFile::decodeName(native);
}

QByteArray nativePath(const QString &path)
{
    {
        const std::lock_guard<std::recursive_mutex> lock(g_aliasesMutex);
        for (const Alias &made : aliases()) {
            if (path.startsWith(made.alias)
                && (path.size() == made.alias.size() || path.at(made.alias.size()) == QLatin1Char('/')))
                return made.native + QFile::encodeName(path.mid(made.alias.size()));
        }
    }
    return QFile::encodeName(path);
}

bool isAlias(const QString &path)
{
    return nativePath(path) != QFile::encodeName(path);
}

QString shownPath(const QString &path)
{
    const QByteArray native = nativePath(path);
    QString text;
    if (decodesWhole(native, &text))
        return text;
    QStringList parts;
    for (const QByteArray &part : native.split('/'))
        parts << entryName(part);
    return parts.join(QLatin1Char('/'));
}

QString entryName(const QByteArray &native)
{
    QString text;
    return decodesWhole(native, &text) ? text : fromCp936(native);
}

QString unnamedCurrentFolder()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return QString();
    const QByteArray current(buffer);
    return decodesWhole(current) ? QString() : qtPath(current);
}

QString nearestNamedFolder(const QString &path)
{
    QByteArray native = nativePath(path);
    QString text;
    while (native.size() > 1) {
        if (decodesWhole(native, &text))
            return text;
        const qsizetype slash = native.lastIndexOf('/');
        native = slash > 0 ? native.left(slash) : QByteArray("/");
    }
    return QStringLiteral("/");
}

} // namespace sys
