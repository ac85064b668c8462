/*
 * Maps paths onto entries of a case-sensitive file system by walking them component by component
 * and matching each against its folder's listing without regard to case, after first trying the
 * exact name with lstat. Paths stay as raw bytes from nativePath throughout, and an entry matches
 * when its name reads equal either through entryName or as code page 936. The public functions
 * resolve a path first and only then stat, unlink or access the result, so a file that differs
 * only in case is found.
 */
#include "platform/system/files.h"

#include "platform/system/codepage.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

bool lexists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Finds the raw name of the entry of folder matching name (a component's bytes) case-insensitively.
QByteArray findRawEntry(const QByteArray &folder, const QByteArray &name)
{
    // The exact name wins without listing the folder; lstat also finds a symlink whose target is
    // gone.
    if (lexists(folder + '/' + name))
        return name;
    const QString wanted = entryName(name);
    QByteArray found;
    // An empty folder stands for the root, since resolveRaw keeps the root as an empty string.
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    // A folder that is missing or cannot be listed gives an empty result, which callers take as no
    // match.
    if (!dir)
        return found;
    while (dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        // Code page 936 bytes may also be valid UTF-8 (图片 is "ͼƬ"): the name matches read either way.
        if (entryName(raw).compare(wanted, Qt::CaseInsensitive) == 0
            || fromCp936(raw).compare(wanted, Qt::CaseInsensitive) == 0) {
            // When several entries differ only in case, the first that readdir returns wins.
            found = raw;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Resolves components case-insensitively; ".." climbs, "." stays. Works on the real bytes throughout, an
// alias given back as the name it stands for.
QByteArray resolveRaw(const QString &path)
{
    const QByteArray native = nativePath(path);
    QByteArray current;
    // A relative path starts from the working directory; a root working directory becomes empty so
    // that appending "/" plus a component never doubles the slash.
    if (!native.startsWith('/')) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer))
            current = QByteArray(buffer);
        if (current == "/")
            current.clear();
    }
    for (const QByteArray &component : native.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..") {
            // "/a/b" has its slash at 2 and becomes "/a"; "/a" has it at 0 and becomes empty, the
            // root, so ".." never climbs above the root.
            const int slash = current.lastIndexOf('/');
            current = slash > 0 ? current.left(slash) : QByteArray();
            continue;
        }
        const QByteArray raw = findRawEntry(current, component);
        // Once a component has no match, the folders below it cannot be listed either, so every
        // later component is kept as given.
        current += '/' + (raw.isEmpty() ? component : raw);
    }
    return current.isEmpty() ? QByteArray("/") : current;
}

bool isRegularNonHidden(const QByteArray &raw)
{
    struct stat st;
    if (::stat(raw.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int slash = raw.lastIndexOf('/');
    // With no slash lastIndexOf gives -1, and mid(0) then tests the whole name.
    return !raw.mid(slash + 1).startsWith('.');
}

} // namespace

QString findInFolder(const QString &folder, const QString &name)
{
    // A name containing a slash would span folders, which a single folder listing cannot match.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QByteArray rawFolder = resolveRaw(folder);
    // The root is passed as empty, so the joined result is "/name" and not "//name".
    const QByteArray raw = findRawEntry(rawFolder == "/" ? QByteArray() : rawFolder, QFile::encodeName(name));
    if (raw.isEmpty())
        return QString();
    return qtPath((rawFolder == "/" ? QByteArray() : rawFolder) + '/' + raw);
}

QString resolvePath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return qtPath(resolveRaw(path));
}

QString mapWindowsPath(const QString &name, const QString &base)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || driveLetter.match(name).hasMatch())
        return QString();
    if (name.startsWith(QLatin1String("\\\\")) || name.startsWith(QLatin1String("//")))
        return QString();
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path = (base.isEmpty() ? programFolder() : base) + QLatin1Char('/') + path;

    QByteArray raw = resolveRaw(path);
    // The ".exe" is dropped only when the mapped path does not exist and the name without it does:
    // "tools\marvolen.exe" becomes base/tools/marvolen; otherwise the unmatched ".exe" path is
    // returned.
    if (!lexists(raw) && path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QByteArray program = resolveRaw(path.left(path.size() - 4));
        if (lexists(program))
            raw = program;
    }
    return qtPath(raw);
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return isRegularNonHidden(resolveRaw(path));
}

bool removeFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray raw = resolveRaw(path);
    struct stat st;
    // lstat, not stat: a symlink is removed itself, even one that points to a folder, while a real
    // folder is refused.
    if (::lstat(raw.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(raw.constData()) == 0;
}

qint64 fileLength(const QString &path)
{
    if (path.isEmpty())
        return -1;
    struct stat st;
    if (::stat(resolveRaw(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_size);
}

bool isWritable(const QString &path)
{
    if (path.isEmpty())
        return false;
    return ::access(resolveRaw(path).constData(), W_OK) == 0;
}

} // namespace sys
