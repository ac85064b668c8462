#include "platform/system/files.h"

#include "platform/system/codepage.h"
#include "platform/system/programfolder.h"
#include "platform/system/tempfolder.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// Raw names that do not survive QString -> local 8-bit (code page 936 bytes are not UTF-8) are reached
// through a symbolic link in the private temporary folder; this maps each link back to its target.
QHash<QString, QByteArray> &rawLinks()
{
    static QHash<QString, QByteArray> links;
    return links;
}

QString decodeEntryName(const QByteArray &raw)
{
    const QString asLocal = QFile::decodeName(raw);
    if (QFile::encodeName(asLocal) == raw)
        return asLocal;
    return fromCp936(raw);
}

bool lexists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Finds the raw name of the entry of folder matching name case-insensitively.
QByteArray findRawEntry(const QByteArray &folder, const QString &name)
{
    const QByteArray exact = QFile::encodeName(name);
    if (lexists(folder + '/' + exact))
        return exact;
    QByteArray found;
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return found;
    while (dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        if (decodeEntryName(raw).compare(name, Qt::CaseInsensitive) == 0) {
            found = raw;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QStringList splitComponents(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Resolves components case-insensitively; ".." climbs, "." stays. Works on raw bytes throughout.
QByteArray resolveRaw(const QString &path)
{
    if (rawLinks().contains(path))
        return rawLinks().value(path);
    QByteArray current;
    QString rest = path;
    if (!path.startsWith(QLatin1Char('/'))) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer))
            current = QByteArray(buffer);
        if (current == "/")
            current.clear();
    }
    for (const QString &component : splitComponents(rest)) {
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            const int slash = current.lastIndexOf('/');
            current = slash > 0 ? current.left(slash) : QByteArray();
            continue;
        }
        const QByteArray raw = findRawEntry(current, component);
        current += '/' + (raw.isEmpty() ? QFile::encodeName(component) : raw);
    }
    return current.isEmpty() ? QByteArray("/") : current;
}

QString openablePath(const QByteArray &raw)
{
    const QString decoded = QFile::decodeName(raw);
    if (QFile::encodeName(decoded) == raw)
        return decoded;
    for (auto it = rawLinks().cbegin(); it != rawLinks().cend(); ++it) {
        if (it.value() == raw)
            return it.key();
    }
    const QString link = privateTempFolder() + QStringLiteral("/.name-%1").arg(rawLinks().size());
    ::unlink(QFile::encodeName(link).constData());
    if (::symlink(raw.constData(), QFile::encodeName(link).constData()) != 0)
        return decoded;
    rawLinks().insert(link, raw);
    return link;
}

bool isRegularNonHidden(const QByteArray &raw)
{
    struct stat st;
    if (::stat(raw.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int slash = raw.lastIndexOf('/');
    return !raw.mid(slash + 1).startsWith('.');
}

} // namespace

QString findInFolder(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QByteArray rawFolder = resolveRaw(folder);
    const QByteArray raw = findRawEntry(rawFolder == "/" ? QByteArray() : rawFolder, name);
    if (raw.isEmpty())
        return QString();
    return openablePath((rawFolder == "/" ? QByteArray() : rawFolder) + '/' + raw);
}

QString resolvePath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return openablePath(resolveRaw(path));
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
    if (!lexists(raw) && path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QByteArray program = resolveRaw(path.left(path.size() - 4));
        if (lexists(program))
            raw = program;
    }
    return openablePath(raw);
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
