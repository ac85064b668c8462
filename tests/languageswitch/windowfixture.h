#pragma once

// A main window started in a temporary program folder, with or without a sample library handed over,
// and a way to read and type into its controls by name.

#include "platform/forms/scripteddialogs.h"
#include "viewer/window/statement.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace languageswitch_test {

// What a control shows: every property the language switch and the font handlers could touch.
struct ControlState
{
    QString caption; // buttons, frames, labels; null for other controls
    QString toolTip;
    QString text;    // combo boxes and text boxes; null for other controls
    QString fontName;
    float fontSize = 0;
    bool enabled = false;

    bool operator==(const ControlState &) const = default;
};

void PrintTo(const ControlState &state, std::ostream *out);

class WindowTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the window; with a library, a three-picture sample library is handed over and opened.
    void start(bool withLibrary);
    // Writes the three-picture sample library lib.pmt into the program folder.
    void makeLibrary();
    QString libraryPath() const { return m_dir.filePath(QStringLiteral("lib.pmt")); }
    QString programFolder() const { return m_dir.path(); }

    forms::Control *control(const QString &name) const;
    ControlState state(const QString &name) const;
    QMap<QString, ControlState> states() const; // every named control of the window

    // A user's pick of the list item with that text (the platform raises the click handler).
    void pick(forms::ComboBox &combo, const QString &item);
    // The user replaces the whole edit text of a combo box at once (select all, then type or delete).
    void typeInto(forms::ComboBox &combo, const QString &text);

    std::unique_ptr<statement> w;
    forms::ScriptedDialogs dialogs;
    QList<int> exitCodes;

private:
    QTemporaryDir m_dir;
    QString m_startFolder;
};

} // namespace languageswitch_test
