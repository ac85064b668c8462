/*
 * Reaches the main window only through NoteFontTarget and HelpTarget, naming its controls by the
 * strings below, so every handler can also run against a test target. Size text passes
 * noteFontSizeFromText before it reaches Text2, and names pass isAcceptedNoteFontName, except in
 * chooseNoteFont, which sets whatever family the dialog gives. Writing Combo3's text can re-enter
 * applyNoteFontName through the box's change handler. The help button joins the program folder
 * with readme.pdf, shell-opens it and maps the shell's result to a message.
 */
#include "viewer/window/notefonts.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace viewer {

namespace {

const char kSizeBox[] = "Combo2";
const char kNameBox[] = "Combo3";
const char kFirstNotesBox[] = "Text1";
const char kSecondNotesBox[] = "Text2";

// The size list: the small sizes one by one, then every second size up to the largest.
constexpr int kFirstSmallSize = 9;
constexpr int kLastSmallSize = 12;
constexpr int kFirstLargeSize = 14;
constexpr int kLastLargeSize = 40;
constexpr int kLargeSizeStep = 2;

QString control(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

// Four single sizes, then (40 - 14) / 2 + 1 = 14 even sizes: 18 items, "9" through "40".
QStringList noteFontSizeChoices()
{
    QStringList sizes;
    for (int size = kFirstSmallSize; size <= kLastSmallSize; ++size)
        sizes << QString::number(size);
    for (int size = kFirstLargeSize; size <= kLastLargeSize; size += kLargeSizeStep)
        sizes << QString::number(size);
    return sizes;
}

QStringList noteFontNames()
{
    return {QStringLiteral("宋体"), QStringLiteral("隶书"), QStringLiteral("楷体_GB2312")};
}

QString defaultNoteFontName()
{
    return QStringLiteral("宋体");
}

bool isAcceptedNoteFontName(const QString &name)
{
    return noteFontNames().contains(name, Qt::CaseSensitive);
}

std::optional<double> noteFontSizeFromText(const QString &text)
{
    // QLocale::toDouble alone would also take "inf", "nan" and group separators; the pattern keeps to
    // plain decimal numbers.
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \\t]*$"));
    // Example: " 10.5 " matches and captures "10.5"; "10,5" and "12pt" do not match.
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double points = QLocale::c().toDouble(match.capturedView(1), &ok);
    // The pattern still lets through values out of range: "0" and "1e4" match but fall outside 1
    // to 2160, and a huge exponent such as "1e999" is refused through ok or isfinite.
    if (!ok || !std::isfinite(points) || points < kMinNoteFontSizePoints || points > kMaxNoteFontSizePoints)
        return std::nullopt;
    return points;
}

bool chooseNoteFont(NoteFontTarget &target)
{
    const std::optional<QString> family = target.showFontDialog(kFontDialogFlags);
    if (!family)
        return false;
    // Writing Combo3 first raises its change handler, which already sets Text2 when the family is
    // listed; the steps below then set both boxes whatever the name.
    if (!target.setText(control(kNameBox), *family))
        return false;
    if (!target.makeProgramFolderCurrent())
        return false;
    // An empty family from the dialog leaves Text1 and Text2 with a name all the same, the
    // default.
    if (target.text(control(kNameBox)).isEmpty() && !target.setText(control(kNameBox), defaultNoteFontName()))
        return false;
    const QString name = target.text(control(kNameBox));
    // The && stops at a failed Text1, so Text2 is then left unchanged.
    return target.setFontName(control(kFirstNotesBox), name) && target.setFontName(control(kSecondNotesBox), name);
}

void applyNoteFontSize(NoteFontTarget &target)
{
    // Only Text2 takes the size; Text1 keeps its own. A refused text changes nothing.
    if (const std::optional<double> points = noteFontSizeFromText(target.text(control(kSizeBox))))
        target.setFontSize(control(kSecondNotesBox), *points);
}

void pickNoteFontSize(NoteFontTarget &target)
{
    // The box is disabled around the write; the target gives it the focus back afterwards if it
    // had it.
    target.setEnabled(control(kSizeBox), false);
    applyNoteFontSize(target);
    target.setEnabled(control(kSizeBox), true);
}

namespace {

void applyAcceptedFontName(NoteFontTarget &target)
{
    const QString name = target.text(control(kNameBox));
    // A typed name that is not in the list leaves Text2's font as it was.
    if (isAcceptedNoteFontName(name))
        target.setFontName(control(kSecondNotesBox), name);
}

} // namespace

void applyNoteFontName(NoteFontTarget &target)
{
    // Writing the default name raises this handler once more, which already applies it; the second
    // application below is the same font again.
    if (target.text(control(kNameBox)).isEmpty())
        target.setText(control(kNameBox), defaultNoteFontName());
    applyAcceptedFontName(target);
}

void pickNoteFontName(NoteFontTarget &target)
{
    target.setEnabled(control(kNameBox), false);
    applyAcceptedFontName(target);
    target.setEnabled(control(kNameBox), true);
}

QString helpFileName()
{
    return QStringLiteral("readme.pdf");
}

QString helpFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(helpFileName());
}

QString helpMessageTitle()
{
    return QStringLiteral("提示");
}

std::optional<QString> helpFailureMessage(int shellResult)
{
    // kShellLastError itself counts as a failure: 32 gives a message, 33 gives nothing.
    if (shellResult > kShellLastError)
        return std::nullopt;
    // Only 2 picks the not-found text; any other failure code, 0 included, picks the second text.
    const QString reason = shellResult == kShellFileNotFound
                               ? QStringLiteral("readme.pdf帮助文件没有找到。")
                               : QStringLiteral("请安装Acorbat Reader 4.0软件，它是*.pdf文件阅读器。");
    // Line feed before carriage return, twice: the message box shows the two line breaks.
    return reason + QStringLiteral("\n\r\n\r") + QStringLiteral("您拥有的光盘中含有此软件！");
}

bool openHelpFile(HelpTarget &target)
{
    const int result = target.shellOpen(helpFilePath(target.programFolder()));
    if (const std::optional<QString> message = helpFailureMessage(result)) {
        target.showMessage(helpMessageTitle(), *message);
        return false;
    }
    return true;
}

} // namespace viewer
