#include "library/nodelink.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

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

const QStringList RunnerCategories = {"TerminalEmulator", "PackageManager", "Emulator"};

// Exec programs that run what they are given. An entry ending in "*" matches any name with that beginning
// (python3.11, wine64-stable).
const QStringList RunnerPrograms = {
    "sh", "bash", "dash", "zsh", "ksh", "csh", "tcsh", "fish", "python*", "perl*", "ruby*", "node",
    "nodejs", "php*", "lua*", "tclsh*", "wish*", "java", "javaws", "jexec", "mono", "wine*", "msiexec",
    "dosbox", "x-terminal-emulator", "xterm", "gnome-terminal", "konsole", "xfce4-terminal", "lxterminal",
    "gdebi*", "apturl", "pkexec", "sudo", "gtk-launch",
};

constexpr int MimeQueryTimeoutMs = 5000;

QString questionText(const QString &firstLine, const QString &fullPath, const QString &answers)
{
    return firstLine + LineBreak + fullPath + LineBreak + LineBreak + answers;
}

// Splits an Exec line into its arguments: blanks separate them, double quotes group them and a backslash
// escapes the next character inside quotes.
QStringList execArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == '\\' && i + 1 < exec.size())
                current += exec.at(++i);
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            inQuotes = true;
            started = true;
        } else if (c.isSpace()) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

// The program an Exec line starts, past "env" with its options and VAR=value settings.
QString execProgram(const QString &exec)
{
    const QStringList arguments = execArguments(exec);
    qsizetype i = 0;
    if (i < arguments.size() && QFileInfo(arguments.at(i)).fileName() == QLatin1String("env")) {
        ++i;
        while (i < arguments.size() && (arguments.at(i).startsWith('-') || arguments.at(i).contains('=')))
            ++i;
    }
    return i < arguments.size() ? QFileInfo(arguments.at(i)).fileName() : QString();
}

bool isRunnerProgram(const QString &program)
{
    for (const QString &runner : RunnerPrograms) {
        if (runner.endsWith('*') ? program.startsWith(runner.chopped(1)) : program == runner)
            return true;
    }
    return false;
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

bool hasExecuteBit(const QFileInfo &info)
{
    return info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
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

std::optional<DesktopApplication> XdgDesktopApplications::defaultFor(const QString &mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // xdg-mime answers at once; a hung one must not hang the program.
    if (!query.waitForFinished(MimeQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    const QString id = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (id.isEmpty() || id.contains('/'))
        return std::nullopt;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (path.isEmpty()) {
        // An id the desktop names but no entry describes: nothing tells what it runs.
        DesktopApplication unknown;
        unknown.id = id;
        return unknown;
    }
    auto application = readDesktopEntry(path);
    if (application)
        application->id = id;
    return application;
}

std::optional<DesktopApplication> readDesktopEntry(const QString &path)
{
    QFile file(path);
    // A desktop entry is a few kilobytes; a huge file is not one.
    constexpr qint64 MaxEntryBytes = 1 << 20;
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEntryBytes)
        return std::nullopt;
    DesktopApplication application;
    application.id = QFileInfo(path).fileName();
    bool inEntry = false;
    bool sawEntry = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec"))
            application.exec = value;
        else if (key == QLatin1String("Terminal"))
            application.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("Categories"))
            application.categories = value.split(';', Qt::SkipEmptyParts);
    }
    if (!sawEntry)
        return std::nullopt;
    return application;
}

bool isCodeRunner(const DesktopApplication &application)
{
    if (application.terminal)
        return true;
    for (const QString &category : application.categories) {
        if (RunnerCategories.contains(category))
            return true;
    }
    return isRunnerProgram(execProgram(application.exec));
}

bool runsCode(const QString &path, DesktopApplications &applications)
{
    const QFileInfo info(path);
    if (CodeSuffixes.contains(info.suffix().toLower()))
        return true;
    if (info.exists() && hasExecuteBit(info))
        return true;

    // xdg-open may decide by the name or by the content: both must be safe.
    QMimeDatabase mimes;
    QList<QMimeType> types{mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension)};
    if (info.exists())
        types << mimes.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    QStringList asked;
    for (const QMimeType &type : types) {
        if (isCodeMimeType(type))
            return true;
        if (!type.isValid() || asked.contains(type.name()))
            continue;
        asked << type.name();
        const auto application = applications.defaultFor(type.name());
        if (application && isCodeRunner(*application))
            return true;
    }
    return false;
}

LinkOpen linkOpen(const QString &name, const QString &path, DesktopApplications &applications)
{
    if (isLibraryLink(name))
        return {LinkOpen::HandOff, name};
    if (path.isEmpty() || runsCode(path, applications))
        return {LinkOpen::Refused, path};
    return {LinkOpen::DesktopOpen, path};
}

} // namespace library
