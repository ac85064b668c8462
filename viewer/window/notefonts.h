#pragma once

// The fonts of the main window's plain-text notes boxes (the font button, the size box Combo2 and the
// font-name box Combo3) and the help button that opens the program folder's readme.pdf.

#include <QString>
#include <QStringList>

#include <optional>

namespace viewer {

// Common-dialog flags of the font dialog: screen and printer fonts (3) with the effects options (256).
inline constexpr int kFontDialogFlags = 259;

// The sizes a notes box takes. Below one point the text cannot be read; the upper bound is the largest
// font size the old runtime's controls took.
inline constexpr double kMinNoteFontSizePoints = 1.0;
inline constexpr double kMaxNoteFontSizePoints = 2160.0;

// The items of the size box's list: "9" to "12", then "14" to "40" in steps of 2.
QStringList noteFontSizeChoices();
// The font names the two combo handlers accept (also the items of the font-name box's list), compared
// exactly: "宋体", "隶书", "楷体_GB2312".
QStringList noteFontNames();
// The name put into an emptied font-name box: "宋体".
QString defaultNoteFontName();

bool isAcceptedNoteFontName(const QString &name);

// Reads the size box's text as a number of points. Taken: a decimal number in the C locale with optional
// blanks around it, an optional sign, a fraction and an exponent ("12", " 10.5 ", "1e1"), when its value
// lies between kMinNoteFontSizePoints and kMaxNoteFontSizePoints. Refused (nothing): an empty text, words
// ("字大小", "Fontsize"), ranges ("10-12"), a decimal comma, numbers with trailing text, non-finite,
// zero, negative or too large values. A refused text leaves the font alone without a message.
std::optional<double> noteFontSizeFromText(const QString &text);

// What the note-font handlers need of the main window, addressed by control name ("Combo2", "Combo3",
// "Text1", "Text2"). Setting a combo box's text must raise its change handler when the text changes, as
// typing would. A false result is a failed step.
class NoteFontTarget
{
public:
    virtual ~NoteFontTarget() = default;

    virtual QString text(const QString &control) const = 0;
    virtual bool setText(const QString &control, const QString &text) = 0;
    virtual void setEnabled(const QString &control, bool enabled) = 0;
    virtual bool setFontName(const QString &control, const QString &family) = 0;
    virtual bool setFontSize(const QString &control, double points) = 0;

    // The font dialog with the given common-dialog flags: the chosen family, or nothing when it was
    // cancelled or failed (a cancel is always a failure the handler sees).
    virtual std::optional<QString> showFontDialog(int flags) = 0;
    virtual bool makeProgramFolderCurrent() = 0;
};

// Command22_Click: takes only the family from the font dialog; puts it into Combo3 and then sets it on
// Text1 and Text2, listed name or not. A cancelled dialog or a failed step ends it silently; what was set
// before stays. Returns whether it ran to the end.
bool chooseNoteFont(NoteFontTarget &target);
// Combo2_Change and Combo2_Click: the size box's text as the size of Text2, when it is one.
void applyNoteFontSize(NoteFontTarget &target);
void pickNoteFontSize(NoteFontTarget &target);
// Combo3_Change: an emptied box gets "宋体"; an accepted name becomes the font of Text2.
void applyNoteFontName(NoteFontTarget &target);
// Combo3_Click: an accepted name becomes the font of Text2; an empty text is not replaced here.
void pickNoteFontName(NoteFontTarget &target);

// Shell-open results, as the Windows shell gave them: above kShellLastError is success.
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellLastError = 32;

QString helpFileName();  // "readme.pdf"
QString helpFilePath(const QString &programFolder);
QString helpMessageTitle();  // "提示"
// The message for a failed shell open of the help file; nothing when the open succeeded.
std::optional<QString> helpFailureMessage(int shellResult);

// What the help button needs: the shell open (answered by tests) and an OK-only message box.
class HelpTarget
{
public:
    virtual ~HelpTarget() = default;

    virtual QString programFolder() const = 0;
    virtual int shellOpen(const QString &path) = 0;  // the "Open" verb, normal window
    virtual void showMessage(const QString &title, const QString &text) = 0;
};

// Command10_Click: opens readme.pdf of the program folder, or shows why it could not. Returns whether
// the shell took the file.
bool openHelpFile(HelpTarget &target);

} // namespace viewer
