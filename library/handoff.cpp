#include "library/handoff.h"

#include "platform/system/codepage.h"
#include "platform/system/files.h"
#include "platform/system/itemreader.h"
#include "platform/system/nativenames.h"
#include "platform/system/regularfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray Marker = QByteArrayLiteral("go");
// Two short lines; anything much longer is not a hand-off file and is not read into memory.
constexpr qint64 MaxHandOffBytes = 64 * 1024;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The first character of name that the hand-off file cannot carry: one that code page 936 lacks (a character
// outside the Basic Multilingual Plane whole), a double quote or a line end.
std::optional<QString> uncarriedCharacter(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        if (character == QLatin1String("\"") || character == QLatin1String("\r") || character == QLatin1String("\n")
            || !sys::canEncodeCp936(character))
            return character;
        i += length - 1;
    }
    return std::nullopt;
}

QString uncarriedNameMessage(const QString &libraryName, const QString &character)
{
    if (character == QLatin1String("\r") || character == QLatin1String("\n"))
        return QStringLiteral("图库文件名") + libraryName + QStringLiteral("中的换行无法传递，未能打开图库！");
    if (character == QLatin1String("\""))
        return QStringLiteral("图库文件名") + libraryName + QStringLiteral("中的引号无法传递，未能打开图库！");
    return QStringLiteral("图库文件名") + libraryName + QStringLiteral("中的字符“") + character
           + QStringLiteral("”无法用中文代码页(936)传递，未能打开图库！");
}

// The first line as the item reader reads it back into exactly the name, or nothing when no line can.
std::optional<QString> nameLine(const QString &name)
{
    if (uncarriedCharacter(name))
        return std::nullopt;
    const bool needsQuotes = name.contains(QLatin1Char(','))
                             || (!name.isEmpty() && (isBlank(name.front()) || isBlank(name.back())));
    if (needsQuotes)
        return QLatin1Char('"') + name + QLatin1Char('"');
    return name;
}

QString handOffFile(const QString &folder)
{
    const QString found = sys::findInFolder(folder, QString::fromLatin1(HandOffFileName));
    return found.isEmpty() ? QDir(folder).filePath(QString::fromLatin1(HandOffFileName)) : found;
}

bool isOwnFile(const QString &path)
{
    struct stat st;
    return ::lstat(sys::nativePath(path).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

} // namespace

bool writeHandOffFile(const QString &folder, const QString &libraryName)
{
    const QString path = handOffFile(folder);
    const auto line = nameLine(libraryName);
    // A new file replaces the name: a link standing there is replaced, and what it points to is not touched.
    if (line && sys::replaceFile(path, sys::toCp936(*line) + LineEnd + Marker + LineEnd))
        return true;
    // The file is written anew by every writer: a name that cannot be written leaves no earlier one behind.
    if (isOwnFile(path))
        sys::removeFile(path);
    return false;
}

QString handOffFailedMessage(const QString &folder, const QString &libraryName)
{
    return QStringLiteral("无法写入文件") + sys::shownPath(QDir(folder).filePath(QString::fromLatin1(HandOffFileName)))
           + QStringLiteral("，未能打开图库") + libraryName + QStringLiteral("！");
}

bool leadsOutOfFolder(const QString &name)
{
    int depth = 0;
    for (const QString &component : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (--depth < 0)
                return true;
        } else {
            ++depth;
        }
    }
    return false;
}

QString notInFolderMessage(const QString &folder, const QString &libraryName)
{
    return QStringLiteral("文件") + libraryName + QStringLiteral("不在应用软件目录") + sys::shownPath(folder)
           + QStringLiteral("下，未能打开图库！");
}

std::optional<QString> handOver(const QString &folder, const QString &libraryName)
{
    std::optional<QString> refusal;
    if (leadsOutOfFolder(libraryName))
        refusal = notInFolderMessage(folder, libraryName);
    else if (const std::optional<QString> character = uncarriedCharacter(libraryName))
        refusal = uncarriedNameMessage(libraryName, *character);
    if (refusal)
        return refusal;
    if (!writeHandOffFile(folder, libraryName))
        return handOffFailedMessage(folder, libraryName);
    return std::nullopt;
}

void removeHandOffFile(const QString &folder)
{
    const QString path = sys::findInFolder(folder, QString::fromLatin1(HandOffFileName));
    if (!path.isEmpty() && isOwnFile(path))
        sys::removeFile(path);
}

namespace {

HandOffRead readHandOff(const QString &folder, bool removeAfterRead)
{
    HandOffRead result;
    const QString path = sys::findInFolder(folder, QString::fromLatin1(HandOffFileName));
    if (path.isEmpty())
        return result;

    // Only a regular file is read: a link (to /proc/self/environ, say), a FIFO or a device at the name is
    // a hand-off file that cannot be read, and stays where it is. So does a file of another user: in a
    // shared program folder it would choose the library for every later start of ours.
    bool foreign = false;
    const auto bytes = sys::readOwnRegularFile(path, MaxHandOffBytes, &foreign);
    if (foreign) {
        result.status = HandOffRead::Foreign;
        return result;
    }
    sys::ItemReader reader(bytes ? sys::fromCp936(*bytes) : QString());
    const auto name = reader.next();
    const auto marker = reader.next();
    if (!bytes || !name || !marker) {
        result.status = HandOffRead::Failed;
        return result;
    }
    if (removeAfterRead)
        sys::removeFile(path);
    result.status = HandOffRead::Read;
    result.name = *name;
    return result;
}

} // namespace

HandOffRead readHandOffFile(const QString &folder)
{
    return readHandOff(folder, true);
}

HandOffRead peekHandOffFile(const QString &folder)
{
    return readHandOff(folder, false);
}

QString handedOverLibraryFile(const QString &folder, const QString &name)
{
    if (leadsOutOfFolder(name))
        return QString();
    // Joined as the name comes, so that a full path stays below the folder.
    const QString joined = folder + QLatin1Char('/') + name;
    const QString resolved = sys::mapWindowsPath(joined);
    return resolved.isEmpty() ? joined : resolved;
}

} // namespace library
