// The language box of the main window: picking "中文" or "English" rewrites the captions and tooltips of
// the window's buttons, frames and labels, the edit texts of the two note-font boxes and the title.
#include "viewer/window/statement.h"

#include "platform/forms/runtime.h"
#include "platform/system/nativenames.h"
#include "viewer/window/language.h"

#include <QHash>

using forms::step;

namespace {

// The main window seen through the controls the language table names. The switch only writes fixed
// texts; a write that fails anyway is skipped and the next one goes on.
class StatementLanguage : public viewer::LanguageTarget
{
public:
    explicit StatementLanguage(statement &window)
        : m_window(window)
        , m_controls{
              {QStringLiteral("Command1"), &window.Command1},   {QStringLiteral("Command2"), &window.Command2},
              {QStringLiteral("Command3"), &window.Command3},   {QStringLiteral("Command4"), &window.Command4},
              {QStringLiteral("Command5"), &window.Command5},   {QStringLiteral("Command6"), &window.Command6},
              {QStringLiteral("Command7"), &window.Command7},   {QStringLiteral("Command8"), &window.Command8},
              {QStringLiteral("Command9"), &window.Command9},   {QStringLiteral("Command10"), &window.Command10},
              {QStringLiteral("Command11"), &window.Command11}, {QStringLiteral("Command12"), &window.Command12},
              {QStringLiteral("Command13"), &window.Command13}, {QStringLiteral("Command14"), &window.Command14},
              {QStringLiteral("Command15"), &window.Command15}, {QStringLiteral("Command16"), &window.Command16},
              {QStringLiteral("Command17"), &window.Command17}, {QStringLiteral("Command18"), &window.Command18},
              {QStringLiteral("Frame1"), &window.Frame1},       {QStringLiteral("Frame2"), &window.Frame2},
              {QStringLiteral("Frame3"), &window.Frame3},       {QStringLiteral("Label1"), &window.Label1},
              {QStringLiteral("Combo2"), &window.Combo2},       {QStringLiteral("Combo3"), &window.Combo3},
          }
    {
    }

    QString languageBoxText() const override { return m_window.Combo1.text(); }
    // Qt moves the focus to the next control at once when the focused box is disabled; the box gets it
    // back when it is enabled again, so that the switch leaves the keyboard where the user had it.
    void setLanguageBoxEnabled(bool enabled) override
    {
        forms::ComboBox &box = m_window.Combo1;
        if (!enabled)
            m_hadFocus = box.widget()->hasFocus();
        step([&] { box.setEnabled(enabled); });
        if (enabled && m_hadFocus)
            step([&] { box.setFocus(); });
    }

    void setCaption(const QString &name, const QString &text) override
    {
        forms::Control *control = m_controls.value(name);
        step([&] {
            if (auto *button = dynamic_cast<forms::CommandButton *>(control))
                button->setCaption(text);
            else if (auto *frame = dynamic_cast<forms::Frame *>(control))
                frame->setCaption(text);
            else if (auto *label = dynamic_cast<forms::Label *>(control))
                label->setCaption(text);
        });
    }

    void setToolTip(const QString &name, const QString &text) override
    {
        if (forms::Control *control = m_controls.value(name))
            step([&] { control->setToolTip(text); });
    }

    // Writing the edit text raises the box's change handler when the text changes, as typing would.
    void setEditText(const QString &name, const QString &text) override
    {
        if (auto *combo = dynamic_cast<forms::ComboBox *>(m_controls.value(name)))
            step([&] { combo->setText(text); });
    }

    void setTitlePrefix(const QString &prefix) override { m_window.TitlePrefix = prefix; }
    // As the caption shows it.
    QString databaseName() const override { return sys::shownPath(m_window.Data1.databaseName()); }
    void setWindowCaption(const QString &caption) override
    {
        step([&] { m_window.setCaption(caption); });
    }

private:
    statement &m_window;
    bool m_hadFocus = false;
    const QHash<QString, forms::Control *> m_controls;
};

} // namespace

void statement::Combo1_Click()
{
    ApplyLanguage();
}

void statement::ApplyLanguage()
{
    StatementLanguage target(*this);
    if (const std::optional<viewer::Language> applied = viewer::ApplyLanguage(target)) {
        m_language = *applied;
        if (m_refusal) {
            step([&] { PictureNotice.setCaption(pictureRefusalText()); });
            placePictureNotice();
        }
    }
}
