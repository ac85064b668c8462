#pragma once

#include "platform/forms/control.h"

#include <QStringList>

class QComboBox;

namespace forms {

// A combo box: style 0 (drop-down combo: a list and an edit field) or 2 (drop-down list).
// Handlers run when the old runtime raised them, not when Qt signals: Click when the user picks an
// item (every pick) or code changes ListIndex; Change when the user types or code writes a different
// Text. Filling or clearing the list raises nothing and leaves the edit text alone (QComboBox would
// select the first item added and signal currentIndexChanged and editTextChanged).
class ComboBox : public Control
{
public:
    enum Style { DropDownCombo = 0, DropDownList = 2 };

    explicit ComboBox(ParentRef parent, int style = DropDownCombo);

    int style() const { return m_style; }
    QString text() const { return m_text; }
    // Style 2 accepts only the text of a list item (compared without regard to case), and selects it.
    void setText(const QString &text);
    void addItem(const QString &item, int index = -1);
    void removeItem(int index);
    void clear();
    int listCount() const { return int(m_items.size()); }
    QString list(int index) const;
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index);
    // Selects item index as setListIndex does, without raising Click: for code that puts back what the list
    // showed before a choice it refused.
    void restoreListIndex(int index);

    Handler Change;

    // The user picks item index from the list (tests drive the control through this).
    void pickItem(int index);

private:
    QComboBox *combo() const;
    void syncWidget();
    void userTyped(const QString &text);

    int m_style;
    QStringList m_items;
    QString m_text;
    int m_listIndex = -1;
    int m_updating = 0;
};

} // namespace forms
