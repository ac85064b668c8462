#pragma once

// The interface language of the library window: the table of every caption, tooltip and edit text that the
// language box rewrites, and the window title. The language box also shows the position of the picture
// (library/positiontext.h); a position text in it is no language and changes nothing.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace viewer {

enum class Language { Chinese, English };

// Which property of a control a row of the language table writes.
enum class LanguageProperty {
    Caption,  // a button's, frame's or label's caption
    ToolTip,
    EditText  // the edit text of an editable combo box; writing it raises the box's change handler
};

// One text of the language table. A null text means the property is left as it is in that language.
struct LanguageRow
{
    const char *control;  // control name on the main window, e.g. "Command1"
    LanguageProperty property;
    const char *chinese;  // UTF-8
    const char *english;  // UTF-8, or nullptr

    QString text(Language language) const;  // null QString when the row leaves the property alone
};

// Every row, in the order the switch writes them.
std::span<const LanguageRow> languageTable();

// The items of the language box's drop-down list, in list order: "中文", "English".
QStringList languageChoices();
// The language an item of the language box stands for; nothing for any other text (a position text).
std::optional<Language> languageForChoice(const QString &languageBoxText);

// The beginning of the window caption: "Ovadex_企业版R_" (also at start-up) or "Ovadex_Pro_R_".
QString titlePrefix(Language language);
// The window caption: the prefix followed directly by the open library's full path (empty when none).
QString windowCaption(const QString &titlePrefix, const QString &databaseName);

// What the language switch needs of the main window. The window implements it over its controls; setting
// an edit text must raise the combo box's change handler as a user's typing would.
class LanguageTarget
{
public:
    virtual ~LanguageTarget() = default;

    virtual QString languageBoxText() const = 0;  // the text of Combo1
    virtual void setLanguageBoxEnabled(bool enabled) = 0;

    virtual void setCaption(const QString &control, const QString &text) = 0;
    virtual void setToolTip(const QString &control, const QString &text) = 0;
    virtual void setEditText(const QString &control, const QString &text) = 0;

    virtual void setTitlePrefix(const QString &prefix) = 0;
    virtual QString databaseName() const = 0;  // the open library's full path, empty when none is open
    virtual void setWindowCaption(const QString &caption) = 0;
};

// Writes one column of the table to the target (no title, no enabling).
void applyLanguageTexts(LanguageTarget &target, Language language);

// The language box's click handler: writes the chosen language's texts, the title prefix and the window
// caption when the box's text is "中文" or "English"; any other text changes nothing. The box is disabled
// while the texts are written. Returns the language applied, if any.
std::optional<Language> ApplyLanguage(LanguageTarget &target);

} // namespace viewer
