/*
 * Wraps a QLineEdit or a QPlainTextEdit and keeps its own copy of the text, which is the value
 * that Text, SelText and Change compare against. Writes are normalized and stored, then put into
 * the widget with m_updating raised, so that the widget's own change signals are ignored. Typing
 * comes back through textEdited, which trims to MaxLength and raises Change only when the text
 * differs from the copy. Selection positions are read from and written to whichever widget exists.
 */
#include "platform/forms/textbox.h"

#include "platform/system/textrange.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTextBlock>
#include <QTextCursor>

namespace forms {

namespace {
QWidget *makeEditor(bool multiLine)
{
    if (multiLine) {
        auto *edit = new QPlainTextEdit;
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return edit;
    }
    return new QLineEdit;
}

// A line edit in password mode shows its style's mask character (a round dot in Qt's styles); a text box shows
// its own password character instead.
class PasswordCharacterStyle : public QProxyStyle
{
public:
    explicit PasswordCharacterStyle(QChar character)
        : m_character(character)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_character.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_character;
};
} // namespace

TextBox::TextBox(ParentRef parent, bool multiLine)
    : Control(makeEditor(multiLine), parent.widget())
    , m_multiLine(multiLine)
{
    if (multiLine) {
        m_edit = static_cast<QPlainTextEdit *>(widget());
        watch(m_edit->viewport(), MouseRoute::Observe, true);
        watchFocus(m_edit);
        QObject::connect(m_edit, &QPlainTextEdit::textChanged, m_edit, [this] { textEdited(); });
    } else {
        m_line = static_cast<QLineEdit *>(widget());
        watch(m_line, MouseRoute::Observe, true);
        QObject::connect(m_line, &QLineEdit::textChanged, m_line, [this] { textEdited(); });
    }
    setHideSelection(true);
}

QString TextBox::normalized(const QString &text) const
{
    QString out = text;
    if (m_multiLine) {
        // CR LF is replaced first so that it becomes one "\n" and not two: "a\r\nb" becomes
        // "a\nb".
        out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    // A single-line box keeps CR and LF as given; only the length limit applies to it.
    if (m_maxLength > 0 && out.size() > m_maxLength)
        out.truncate(m_maxLength);
    return out;
}

QString TextBox::text() const
{
    return m_text;
}

void TextBox::setWidgetText(const QString &text)
{
    // The count keeps textEdited from taking the widget's change signal for typing; the caller
    // stores m_text itself.
    ++m_updating;
    if (m_edit)
        m_edit->setPlainText(text);
    else
        m_line->setText(text);
    --m_updating;
}

void TextBox::setText(const QString &text)
{
    const QString value = normalized(text);
    // An equal value returns before the widget is touched, so a repeated write raises no Change
    // and leaves the selection where it was.
    if (value == m_text)
        return;
    m_text = value;
    setWidgetText(value);
    select(0, 0);
    raise(Change);
}

void TextBox::textEdited()
{
    if (m_updating)
        return;
    QString now = m_edit ? m_edit->toPlainText() : m_line->text();
    // Only the plain edit is trimmed here, because setMaxLength hands the limit to the line edit
    // itself. With a limit of 5, pasting "xyz" after "abcd" gives "abcdxyz" with the caret at 7.
    // The excess of 2 removes positions 5 to 7, which leaves "abcdx".
    if (m_edit && m_maxLength > 0 && now.size() > m_maxLength) {
        // Typing or pasting past the limit: keep what fits, cutting the excess just before the caret.
        const int excess = int(now.size()) - m_maxLength;
        QTextCursor cursor = m_edit->textCursor();
        const int end = cursor.position();
        ++m_updating;
        cursor.setPosition(qMax(0, end - excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_edit->setTextCursor(cursor);
        --m_updating;
        now = m_edit->toPlainText();
    }
    // QPlainTextEdit also signals formatting-only changes: only a real change of the text counts.
    if (now == m_text)
        return;
    m_text = now;
    raise(Change);
}

int TextBox::selStart() const
{
    // The start is the lower end of the selection whatever direction it was made in; with nothing
    // selected it is the caret.
    if (m_edit)
        return m_edit->textCursor().selectionStart();
    // A line edit reports -1 as the selection start when nothing is selected, so the caret
    // position is used instead.
    return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
}

int TextBox::selLength() const
{
    if (m_edit) {
        const QTextCursor cursor = m_edit->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart();
    }
    return m_line->hasSelectedText() ? int(m_line->selectedText().size()) : 0;
}

void TextBox::select(int start, int length)
{
    const sys::TextRange range = sys::clampedTextRange(start, length, int(m_text.size()));
    start = range.start;
    length = range.length;
    ++m_updating;
    if (m_edit) {
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(cursor);
    } else if (length > 0) {
        m_line->setSelection(start, length);
    } else {
        m_line->deselect();
        m_line->setCursorPosition(start);
    }
    --m_updating;
}

void TextBox::setSelStart(int start)
{
    select(start, 0);
}

void TextBox::setSelLength(int length)
{
    select(selStart(), length);
}

QString TextBox::selText() const
{
    return m_text.mid(selStart(), selLength());
}

void TextBox::setSelText(const QString &text)
{
    const int start = selStart();
    QString replacement = m_multiLine ? normalized(text) : text;
    QString value = m_text;
    value.replace(start, selLength(), replacement);
    if (m_maxLength > 0 && value.size() > m_maxLength) {
        // Room is what the limit leaves once the selection is removed. With a limit of 10, a text
        // of 8 and a selection of 3, the room is 5, so a 7-character replacement is cut to 5.
        const int room = qMax(0, m_maxLength - int(m_text.size() - selLength()));
        replacement.truncate(room);
        value = m_text;
        value.replace(start, selLength(), replacement);
    }
    // Even when nothing changes, the caret moves past the replacement; no Change is raised.
    if (value == m_text) {
        select(start + int(replacement.size()), 0);
        return;
    }
    m_text = value;
    setWidgetText(value);
    select(start + int(replacement.size()), 0);
    raise(Change);
}

void TextBox::setMaxLength(int length)
{
    if (length < 0)
        throw Error(QStringLiteral("Invalid property value: MaxLength %1").arg(length));
    m_maxLength = length;
    // 0 means no limit, which the line edit is given as 32767, its own default maximum.
    if (m_line)
        m_line->setMaxLength(length > 0 ? length : 32767);
}

void TextBox::setLocked(bool locked)
{
    m_locked = locked;
    if (m_edit)
        m_edit->setReadOnly(locked);
    else
        m_line->setReadOnly(locked);
}

void TextBox::setPasswordChar(const QString &character)
{
    if (!m_line)
        return;
    if (character.isEmpty()) {
        m_line->setEchoMode(QLineEdit::Normal);
        return;
    }
    // The line edit reads the character when its style changes and when it enters password mode. The style is
    // the line edit's own and goes with it.
    QStyle *previous = m_line->style();
    auto *style = new PasswordCharacterStyle(character.at(0));
    style->setParent(m_line);
    m_line->setStyle(style);
    // Only a style of this class is deleted here, and the widget has already stopped using it; any
    // other style is left alone.
    if (dynamic_cast<PasswordCharacterStyle *>(previous))
        delete previous;
    m_line->setEchoMode(QLineEdit::Password);
}

void TextBox::setScrollBars(int bars)
{
    if (!m_edit)
        return;
    // Only a multi-line box has scroll bars. A horizontal bar turns wrapping off, so that lines
    // run past the width.
    m_edit->setVerticalScrollBarPolicy((bars & Vertical) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy((bars & Horizontal) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode((bars & Horizontal) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TextBox::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    QPalette palette = widget()->palette();
    if (hide) {
        // When hidden, the inactive highlight takes the base and text colours, so an unfocused box
        // shows no selection; when shown, it copies the active highlight.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
    } else {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
    }
    widget()->setPalette(palette);
}

} // namespace forms
