/*
 * Wraps a QTextEdit in a widget that shows an RTF document and exposes it as plain text with caret
 * positions, selection access and callback events. The inner RichTextEditor handles mouse and
 * focus events in Qt first, then passes them to the box, which turns them into onClick,
 * onDblClick, onMouseMove and onGotFocus. Every load and text write runs with m_updating set, so
 * the document's contentsChanged signals are ignored. Afterwards a single emitChange or
 * checkTextChanged compares the text with m_lastText and runs onChange. m_lastText must be
 * refreshed on each emitChange, or the next comparison would report a change that was already
 * reported.
 */
#include "platform/richtext/richtextbox.h"

#include "platform/richtext/plaintext.h"
#include "platform/richtext/richtexteditor_p.h"
#include "platform/system/regularfile.h"
#include "platform/system/textrange.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace richtext {

namespace {

// Converts pixel positions into twips for onMouseMove: at 96 dpi one pixel is 15 twips.
constexpr double kTwipsPerInch = 1440.0;

// CR LF is replaced first and lone CR second, so "a\r\nb" becomes "a\nb" and not "a\n\nb"; each
// line end then becomes one document line end.
QString normalizeLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Maps the box's mousePointer codes to Qt shapes; 0, 4 and any code not listed fall to the I-beam.
Qt::CursorShape cursorForPointer(int code)
{
    switch (code) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    default: return Qt::IBeamCursor;  // a text box's own pointer
    }
}

} // namespace

RichTextEditor::RichTextEditor(RichTextBox *box)
    : QTextEdit(box)
    , m_box(box)
{
    // Pasted HTML would bring tables and frames, whose positions are no characters.
    setAcceptRichText(false);
    // Tracking on both the editor and its viewport makes mouseMoveEvent arrive with no button
    // held, so onMouseMove runs while the mouse only hovers.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so the caret is already placed when onClick reads the
    // selection.
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends one more release after the double-click event; this flag swallows it, so a
    // double-click gives onDblClick and no second onClick.
    if (m_suppressNextClick) {
        m_suppressNextClick = false;
        return;
    }
    if (m_box->onClick)
        m_box->onClick();
}

void RichTextEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Only a left double-click sets the flag, so a right double-click leaves the next left release
    // reported as usual.
    m_suppressNextClick = true;
    if (m_box->onDblClick)
        m_box->onDblClick();
}

void RichTextEditor::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    // Event positions are in viewport coordinates; mapping them to the box puts onMouseMove's
    // origin at the box's top-left corner, outside the editor's frame.
    const QPoint inBox = viewport()->mapTo(m_box, event->position().toPoint());
    m_box->editorMouseMove(inBox, event->buttons(), event->modifiers());
}

void RichTextEditor::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    m_box->editorFocusIn();
}

void RichTextEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_box->editorFocusOut();
}

RichTextBox::RichTextBox(QWidget *parent)
    : QWidget(parent)
    , m_editor(new RichTextEditor(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    // With the editor as focus proxy, focus given to the box goes to the editor, whose focus
    // events drive onGotFocus.
    setFocusProxy(m_editor);
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, &RichTextBox::documentContentsChanged);
    // When focus moves to any other widget, the reported flag is cleared so the next focus-in
    // reports again; a null new focus is ignored here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != m_editor)
            m_focusReported = false;
    });
    // hideSelection starts on, so an unfocused box shows no selection.
    applySelectionPalette();
    // Code 0 gives the I-beam of a text box.
    setMousePointer(0);
}

RichTextBox::~RichTextBox() = default;

QTextDocument *RichTextBox::document() const
{
    return m_editor->document();
}

QTextEdit *RichTextBox::editor() const
{
    return m_editor;
}

QString RichTextBox::text() const
{
    return documentText(m_editor->document());
}

void RichTextBox::emitChange()
{
    // m_lastText is set before the callback, so a callback that writes the text is compared
    // against the new text, and a load that ends on the same text still counts once.
    m_lastText = text();
    if (onChange)
        onChange();
}

void RichTextBox::documentContentsChanged()
{
    // The box's own writes run with m_updating set and report once when they finish; typing and
    // other edits in the editor arrive here with it clear.
    if (m_updating)
        return;
    checkTextChanged();
}

void RichTextBox::checkTextChanged()
{
    // QTextDocument reports formatting changes and rewrites of equal text too; only a
    // different text is a change.
    if (text() == m_lastText)
        return;
    emitChange();
}

bool RichTextBox::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        clearForFailedLoad(QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        clearForFailedLoad(QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    const bool ok = loadRtf(bytes);
    // loadRtf leaves a message both for a failure and for damage it read past; the path is added
    // only then, and an empty message stays empty.
    if (!m_errorString.isEmpty())
        m_errorString = QStringLiteral("%1: %2").arg(path, m_errorString);
    return ok;
}

bool RichTextBox::loadRtf(const QByteArray &bytes)
{
    ReadResult result;
    {
        // The rollback guard restores m_updating when the block ends, so the many contentsChanged
        // signals of the read are ignored and finishLoad raises one onChange.
        QScopedValueRollback<bool> guard(m_updating, true);
        result = readRtf(bytes, m_editor->document());
        // Undo must not return to the previous document, and the caret is put at position 0.
        m_editor->document()->clearUndoRedoStacks();
        m_editor->setTextCursor(QTextCursor(m_editor->document()));
    }
    return finishLoad(result);
}

bool RichTextBox::finishLoad(const ReadResult &result)
{
    m_errorString = result.message;
    // Runs onChange even when the loaded text equals the text shown, because every load reports.
    emitChange();
    return result.isLoaded();
}

void RichTextBox::clearForFailedLoad(const QString &why)
{
    {
        QScopedValueRollback<bool> guard(m_updating, true);
        // The old document is emptied rather than kept, so a failed load shows no earlier text;
        // onChange still runs.
        m_editor->document()->clear();
        m_editor->setTextCursor(QTextCursor(m_editor->document()));
    }
    m_errorString = why;
    emitChange();
}

bool RichTextBox::saveFilePlainText(const QString &path)
{
    // A new file replaces the name: a link standing there is replaced, and what it points to is not touched.
    if (!sys::replaceFile(path, encodePlainText936(text()))) {
        m_errorString = QStringLiteral("cannot write \"%1\"").arg(path);
        return false;
    }
    return true;
}

void RichTextBox::setText(const QString &value)
{
    const QString normalized = normalizeLineEnds(value);
    // Comparing after normalizing makes setText("a\r\nb") on a box that holds "a\nb" do nothing
    // and raise no onChange.
    if (normalized == text())
        return;
    {
        QScopedValueRollback<bool> guard(m_updating, true);
        // setPlainText drops all formatting along with the old text.
        m_editor->setPlainText(normalized);
        m_editor->setTextCursor(QTextCursor(m_editor->document()));
    }
    // Reports the whole replacement once and updates m_lastText.
    checkTextChanged();
}

int RichTextBox::selStart() const
{
    return m_editor->textCursor().selectionStart();
}

int RichTextBox::selLength() const
{
    const QTextCursor c = m_editor->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelStart(int start)
{
    // characterCount counts a final paragraph end that text() leaves out, so the last caret
    // position is one less; an empty document gives 0.
    const int length = m_editor->document()->characterCount() - 1;
    QTextCursor c = m_editor->textCursor();
    // setPosition without KeepAnchor drops any selection, so setting a new start leaves the length
    // at 0.
    c.setPosition(sys::clampedTextRange(start, 0, length).start);
    placeCursor(c);
}

void RichTextBox::setSelLength(int selectionLength)
{
    const int length = m_editor->document()->characterCount() - 1;
    QTextCursor c = m_editor->textCursor();
    // The new length is measured from the current selection start, and the helper clamps the range
    // to the text.
    const sys::TextRange range = sys::clampedTextRange(c.selectionStart(), selectionLength, length);
    c.setPosition(range.start);
    // KeepAnchor leaves the anchor at the start, so the caret ends at the far end of the
    // selection.
    c.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
    placeCursor(c);
}

void RichTextBox::placeCursor(const QTextCursor &cursor)
{
    // A selection written as it stands (the marks reset it at every zoom step) only scrolls the caret into
    // view; setting it again would repaint the caret and the selection for nothing.
    const QTextCursor present = m_editor->textCursor();
    if (cursor.position() == present.position() && cursor.anchor() == present.anchor())
        m_editor->ensureCursorVisible();
    else
        m_editor->setTextCursor(cursor);
}

QString RichTextBox::selText() const
{
    // selectedText marks paragraph ends with U+2029 and line breaks with U+2028; changing both to
    // "\n" keeps selText equal to the same span of text().
    QString selected = m_editor->textCursor().selectedText();
    for (QChar &ch : selected) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QChar(u'\n');
    }
    return selected;
}

void RichTextBox::setSelText(const QString &value)
{
    {
        QScopedValueRollback<bool> guard(m_updating, true);
        QTextCursor c = m_editor->textCursor();
        // insertText replaces the selection and leaves the caret after the new text; CR LF and CR
        // line ends are turned into LF first.
        c.insertText(normalizeLineEnds(value));
        // The cursor is a copy, so it has to be set back on the editor to move the caret.
        m_editor->setTextCursor(c);
    }
    checkTextChanged();
}

void RichTextBox::setHideSelection(bool hide)
{
    // The selection colours set for the present setting stay in the editor's palette.
    if (hide == m_hideSelection)
        return;
    m_hideSelection = hide;
    applySelectionPalette();
}

void RichTextBox::applySelectionPalette()
{
    // QTextEdit paints the selection of an unfocused box with the palette's inactive
    // highlight. Hiding it means painting it as the background.
    QPalette palette = m_editor->palette();
    // Brushes come from the application palette and not from the editor's own, so repeated calls
    // never build on earlier overrides.
    const QPalette base = QApplication::palette(m_editor);
    if (m_hideSelection) {
        palette.setBrush(QPalette::Inactive, QPalette::Highlight, base.brush(QPalette::Inactive, QPalette::Base));
        palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, base.brush(QPalette::Inactive, QPalette::Text));
    } else {
        // When shown, the unfocused box uses the active highlight colours, so the selection looks
        // the same with or without focus.
        palette.setBrush(QPalette::Inactive, QPalette::Highlight, base.brush(QPalette::Active, QPalette::Highlight));
        palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, base.brush(QPalette::Active, QPalette::HighlightedText));
    }
    m_editor->setPalette(palette);
}

void RichTextBox::setMousePointer(int code)
{
    m_mousePointer = code;
    m_editor->viewport()->setCursor(cursorForPointer(code));
}

void RichTextBox::giveFocus()
{
    // had is read before setFocus; when it was false, onGotFocus runs here and the flag is set, so
    // a focus-in that arrives later returns early.
    const bool had = m_focusReported;
    m_editor->setFocus(Qt::OtherFocusReason);
    if (!had) {
        m_focusReported = true;
        if (onGotFocus)
            onGotFocus();
    }
}

void RichTextBox::editorFocusIn()
{
    // A focus-in that giveFocus has already reported runs nothing.
    if (m_focusReported)
        return;
    m_focusReported = true;
    if (onGotFocus)
        onGotFocus();
}

void RichTextBox::editorFocusOut()
{
    // Cleared on focus out, so the next focus-in is reported.
    m_focusReported = false;
}

void RichTextBox::editorMouseMove(QPoint posInBox, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The editor may set its own pointer over links; the box's pointer wins.
    if (m_editor->viewport()->cursor().shape() != cursorForPointer(m_mousePointer))
        m_editor->viewport()->setCursor(cursorForPointer(m_mousePointer));
    // The pointer is restored even when no callback is set.
    if (!onMouseMove)
        return;
    // Buttons and modifiers are packed as bit flags: a left drag with Ctrl held gives button 1 and
    // shift 2.
    int button = 0;
    if (buttons & Qt::LeftButton)
        button |= 1;
    if (buttons & Qt::RightButton)
        button |= 2;
    if (buttons & Qt::MiddleButton)
        button |= 4;
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    // A logical dpi of zero falls back to 96 instead of being used as a divisor.
    const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // At 96 dpi, a point 48 pixels right of the corner gives 48 × 1440 / 96 = 720 twips.
    onMouseMove(button, shift, float(posInBox.x() * kTwipsPerInch / dpiX), float(posInBox.y() * kTwipsPerInch / dpiY));
}

} // namespace richtext
