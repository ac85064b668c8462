#pragma once

#include "platform/forms/control.h"

class QLineEdit;
class QPlainTextEdit;

namespace forms {

// A text box. Positions follow one rule, shared with the rich text box: every line end is one unit in
// Text ("\n"; CR LF and a lone CR written into a multi-line box become "\n") and one caret step;
// SelText is Text.mid(SelStart, SelLength); writes of SelStart and SelLength are clamped to the text.
// Change is raised once for every real change of the text (typing, Text or SelText writes), never for
// a write of the text it already holds. Click is raised after the caret has been placed.
class TextBox : public Control
{
public:
    enum ScrollBars { NoScrollBars = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    // A multi-line box wraps its text and takes Enter as a line end; a single-line box can hide
    // its text behind a password character.
    explicit TextBox(ParentRef parent, bool multiLine = false);

    bool isMultiLine() const { return m_multiLine; }
    QString text() const;
    void setText(const QString &text);
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString &text);
    // 0 means no limit. Typing stops at the limit, and text written longer is cut to it.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    // A single-line box shows the first character given for every character of its text; empty shows the text.
    void setPasswordChar(const QString &character);
    void setScrollBars(int bars);
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);

    Handler Change;

private:
    QString normalized(const QString &text) const;
    void textEdited();
    void setWidgetText(const QString &text);
    void select(int start, int length);

    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    bool m_multiLine;
    QString m_text;
    int m_maxLength = 0;
    bool m_locked = false;
    bool m_hideSelection = true;
    int m_updating = 0;
};

} // namespace forms
