// The note-font controls of the main window (the font button, the size box Combo2 and the font-name box
// Combo3) and the help button.
#include "viewer/window/statement.h"

#include "platform/forms/runtime.h"
#include "platform/system/programfolder.h"
#include "platform/system/shell.h"
#include "viewer/window/notefonts.h"

#include <QDir>

using forms::step;

namespace {

// The main window seen by the note-font handlers: the two combo boxes and the two plain-text notes boxes,
// addressed by name. Each write is one step: a failure is reported as false, never thrown.
class StatementNoteFonts : public viewer::NoteFontTarget
{
public:
    explicit StatementNoteFonts(statement &window)
        : m_window(window)
    {
    }

    QString text(const QString &control) const override
    {
        const forms::ComboBox *combo = comboBox(control);
        return combo ? combo->text() : QString();
    }

    bool setText(const QString &control, const QString &text) override
    {
        forms::ComboBox *combo = comboBox(control);
        return combo && step([&] { combo->setText(text); });
    }

    // A box disabled while it has the focus gets it back when it is enabled again: Qt would leave it on
    // the next control.
    void setEnabled(const QString &control, bool enabled) override
    {
        forms::ComboBox *combo = comboBox(control);
        if (!combo)
            return;
        if (!enabled)
            m_hadFocus = combo->widget()->hasFocus();
        step([&] { combo->setEnabled(enabled); });
        if (enabled && m_hadFocus)
            step([&] { combo->setFocus(); });
    }

    bool setFontName(const QString &control, const QString &family) override
    {
        forms::TextBox *box = notesBox(control);
        return box && step([&] { box->setFontName(family); });
    }

    bool setFontSize(const QString &control, double points) override
    {
        forms::TextBox *box = notesBox(control);
        return box && step([&] { box->setFontSize(static_cast<float>(points)); });
    }

    // The window's one common dialog: the flags stay set for its later open and colour dialogs, and a
    // cancel is always an error (forms::Cancelled), so the handler stops there.
    std::optional<QString> showFontDialog(int flags) override
    {
        forms::CommonDialog &dialog = m_window.CommonDialog1;
        dialog.setFlags(flags);
        if (!step([&] { dialog.showFont(); }))
            return std::nullopt;
        return dialog.fontName();
    }

    bool makeProgramFolderCurrent() override { return QDir::setCurrent(sys::programFolder()); }

private:
    forms::ComboBox *comboBox(const QString &control) const
    {
        if (control == QLatin1String("Combo2"))
            return &m_window.Combo2;
        if (control == QLatin1String("Combo3"))
            return &m_window.Combo3;
        return nullptr;
    }

    forms::TextBox *notesBox(const QString &control) const
    {
        if (control == QLatin1String("Text1"))
            return &m_window.Text1;
        if (control == QLatin1String("Text2"))
            return &m_window.Text2;
        return nullptr;
    }

    statement &m_window;
    bool m_hadFocus = false;
};

// The help button's view of the system: the desktop's shell (or the one a test installed) and an OK-only
// message box.
class StatementHelp : public viewer::HelpTarget
{
public:
    QString programFolder() const override { return sys::programFolder(); }
    int shellOpen(const QString &path) override { return sys::shell().shellOpen(path); }
    void showMessage(const QString &title, const QString &text) override
    {
        forms::msgBox(text, forms::vbOKOnly, title);
    }
};

} // namespace

void statement::Command22_Click()
{
    StatementNoteFonts target(*this);
    viewer::chooseNoteFont(target);
}

void statement::Combo2_Change()
{
    StatementNoteFonts target(*this);
    viewer::applyNoteFontSize(target);
}

void statement::Combo2_Click()
{
    StatementNoteFonts target(*this);
    viewer::pickNoteFontSize(target);
}

void statement::Combo3_Change()
{
    StatementNoteFonts target(*this);
    viewer::applyNoteFontName(target);
}

void statement::Combo3_Click()
{
    StatementNoteFonts target(*this);
    viewer::pickNoteFontName(target);
}

void statement::Command10_Click()
{
    StatementHelp target;
    viewer::openHelpFile(target);
}
