#pragma once

#include <QTextEdit>

namespace richtext {

class RichTextBox;

// The QTextEdit inside the rich text box: hands its mouse and focus events to the box,
// after Qt has placed the caret.
class RichTextEditor : public QTextEdit
{
public:
    explicit RichTextEditor(RichTextBox *box);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    RichTextBox *m_box;
    bool m_suppressNextClick = false;
};

} // namespace richtext
