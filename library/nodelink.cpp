#include "library/nodelink.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace library {

namespace {

const QString NoLinkPrefix = QStringLiteral("nothing");
const QString NoLinkName = QStringLiteral("linkfilename"); // compared exactly: other capitals make a file name
const QString LibrarySuffix = QStringLiteral(".pmt");
const QString RootKey = QStringLiteral("1_");
const QString LineBreak = QStringLiteral("\r\n");

const QString QuestionTitle = QStringLiteral("提示");
const QString BothFirstLine = QStringLiteral("应用软件目录下存在与数据库中相同文件名的文件:");
const QString BothAnswers = QStringLiteral("是：引用目录下文件；否：引用数据库中文件；取消：不打开链接文件");
const QString KeptFirstLine = QStringLiteral("是否打开数据库中链接的文件:");
const QString BesideFirstLine = QStringLiteral("是否打开应用软件目录下链接的文件:");
const QString OpenAnswers = QStringLiteral("是：打开链接文件；否：不打开链接文件");
const QString NotFoundText = QStringLiteral("未找到链接文件");

// Programs, installers, scripts and shortcuts of Windows and Linux. The old shell ran every one of them.
const QStringList CodeSuffixes = {
    "exe", "msi", "msp", "mst", "bat", "cmd", "com", "scr", "pif", "cpl", "vbs", "vbe", "js", "jse",
    "wsf", "wsh", "hta", "ps1", "psm1", "reg", "lnk", "url", "inf", "dll", "ocx", "sys", "msc",
    "application", "gadget", "jar", "jnlp", "sh", "bash", "zsh", "csh", "ksh", "fish", "run", "bin",
    "appimage", "desktop", "py", "pyw", "pl", "rb", "php", "lua", "tcl", "so", "deb", "rpm",
};

// MIME types whose files run code when opened; a type that inherits one of them runs code too (the
// shared MIME database makes scripts and AppImages subclasses of application/x-executable).
const QStringList CodeMimeTypes = {
    "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
    "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
    "application/x-msdownload", "application/x-msi", "application/x-ms-shortcut",
    "application/x-java-archive", "application/x-java-jnlp-file", "application/javascript",
    "text/vbscript", "application/x-php", "text/tcl", "application/x-mswinurl",
    "application/vnd.debian.binary-package", "application/x-rpm",
};

QString questionText(const QString &firstLine, const QString &fullPath, const QString &answers)
{
    return firstLine + LineBreak + fullPath + LineBreak + LineBreak + answers;
}

bool isCodeMimeType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    for (const QString &code : CodeMimeTypes) {
        if (type.inherits(code))
            return true;
    }
    return false;
}

} // namespace

bool isNoLink(const QString &link)
{
    return link.left(NoLinkPrefix.size()).toLower() == NoLinkPrefix || link == NoLinkName;
}

bool isPasswordLink(const QString &nodeKey, bool openedWithFirstPassword)
{
    return nodeKey == RootKey && openedWithFirstPassword;
}

LinkQuestion linkQuestion(bool besideProgram, bool keptInLibrary, const QString &fullPath)
{
    if (besideProgram && keptInLibrary)
        return {QuestionTitle, questionText(BothFirstLine, fullPath, BothAnswers), LinkButtons::YesNoCancel};
    if (keptInLibrary)
        return {QuestionTitle, questionText(KeptFirstLine, fullPath, OpenAnswers), LinkButtons::YesNo};
    if (besideProgram)
        return {QuestionTitle, questionText(BesideFirstLine, fullPath, OpenAnswers), LinkButtons::YesNo};
    return {QuestionTitle, NotFoundText, LinkButtons::Ok};
}

LinkSource linkSource(bool besideProgram, bool keptInLibrary, LinkAnswer answer)
{
    if (besideProgram && keptInLibrary) {
        if (answer == LinkAnswer::Yes)
            return LinkSource::BesideProgram;
        return answer == LinkAnswer::No ? LinkSource::KeptCopy : LinkSource::None;
    }
    if (answer != LinkAnswer::Yes)
        return LinkSource::None;
    if (keptInLibrary)
        return LinkSource::KeptCopy;
    return besideProgram ? LinkSource::BesideProgram : LinkSource::None;
}

bool isLibraryLink(const QString &name)
{
    return name.right(LibrarySuffix.size()).toLower() == LibrarySuffix;
}

bool runsCode(const QString &path)
{
    const QFileInfo info(path);
    if (CodeSuffixes.contains(info.suffix().toLower()))
        return true;
    // What the file is decides, by its name and by its content, both from the MIME database in this
    // process: an execute bit alone (common on files from Windows shares and archives) says nothing.
    QMimeDatabase mimes;
    if (isCodeMimeType(mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension)))
        return true;
    return info.exists() && isCodeMimeType(mimes.mimeTypeForFile(info, QMimeDatabase::MatchContent));
}

LinkOpen linkOpen(const QString &name, const QString &path)
{
    if (isLibraryLink(name))
        return {LinkOpen::HandOff, name};
    if (path.isEmpty() || runsCode(path))
        return {LinkOpen::Refused, path};
    return {LinkOpen::DesktopOpen, path};
}

} // namespace library
