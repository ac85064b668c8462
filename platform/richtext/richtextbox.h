#pragma once

#include "platform/richtext/rtfreader.h"

#include <QString>
#include <QWidget>

#include <functional>

class QTextCursor;
class QTextDocument;
class QTextEdit;

namespace richtext {

class RichTextEditor;

// The rich text box: shows an RTF document and gives the text, selection and events the
// programs were written against.
//
// Positions: text() holds one unit per character position of the document. Every line
// end (paragraph end or line break) is the single character "\n", so it is one unit in
// text() and one caret step; a picture is one U+FFFC. selStart() is 0-based and
// selText() is always text().mid(selStart(), selLength()). Writes of selStart and
// selLength are clamped to the text. Text written with setText or setSelText may end
// its lines in CR LF, CR or LF: each becomes one line end.
//
// Events are plain callbacks. onChange runs once for every load (also when the document
// equals the one shown, and when a failed load empties the box) and once for every real
// change of the text by setText, setSelText or typing; never for a write of selStart or
// selLength, a change of formatting alone, or setting the text the box already holds.
// onClick runs after a left click has placed the caret; onDblClick after a double-click
// (with no second onClick). Keyboard caret moves raise nothing.
class RichTextBox : public QWidget
{
    Q_OBJECT

public:
    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // Loads an RTF document. A file that is missing or not RTF fails: the box is then
    // empty and errorString() says why. A damaged document is shown as far as it reads
    // (true, with errorString() describing the damage).
    bool loadFile(const QString &path);
    // As loadFile, from bytes.
    bool loadRtf(const QByteArray &bytes);
    // Writes text() in code page 936 with CR LF line ends, pictures left out.
    bool saveFilePlainText(const QString &path);
    QString errorString() const { return m_errorString; }

    QString text() const;
    void setText(const QString &text);

    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    // Replaces the selection; the caret then stands after the inserted text.
    void setSelText(const QString &text);

    // On (the default): the selection shows only while the box has the focus.
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);

    // Mouse pointer codes: 0 default, 1 arrow, 3 I-beam, 7 up-down, 9 left-right, 11 wait.
    int mousePointer() const { return m_mousePointer; }
    void setMousePointer(int code);

    // Gives the box the focus and runs onGotFocus at once when it did not have it; the
    // focus-in that Qt delivers later does not run it again.
    void giveFocus();

    QTextDocument *document() const;
    QTextEdit *editor() const;

    std::function<void()> onChange;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onGotFocus;
    // button: 1 left, 2 right, 4 middle (or-ed); shift: 1 Shift, 2 Ctrl, 4 Alt;
    // x and y in twips from the box's top-left corner.
    std::function<void(int button, int shift, float xTwips, float yTwips)> onMouseMove;

private:
    friend class RichTextEditor;

    void documentContentsChanged();
    void checkTextChanged();
    void emitChange();
    void applySelectionPalette();
    void placeCursor(const QTextCursor &cursor);
    void editorFocusIn();
    void editorFocusOut();
    void editorMouseMove(QPoint posInBox, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    bool finishLoad(const ReadResult &result);
    void clearForFailedLoad(const QString &why);

    RichTextEditor *m_editor;
    QString m_lastText;
    QString m_errorString;
    bool m_updating = false;
    bool m_hideSelection = true;
    bool m_focusReported = false;
    int m_mousePointer = 0;
};

} // namespace richtext
