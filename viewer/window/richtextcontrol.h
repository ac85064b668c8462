#pragma once

#include "platform/forms/control.h"

namespace richtext {
class RichTextBox;
}

namespace viewer {

// The rich text box as a control of a window: twips geometry and handler members like the other
// controls, over richtext::RichTextBox, whose own callbacks it forwards.
class RichTextControl : public forms::Control
{
public:
    explicit RichTextControl(forms::ParentRef parent);

    richtext::RichTextBox &box() const;

    bool loadFile(const QString &path);
    bool loadRtf(const QByteArray &bytes);
    QString text() const;
    void setText(const QString &text);
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString &text);
    void setHideSelection(bool hide);
    // The box's own pointer codes (the I-beam over text by default).
    void setMousePointer(int pointer);
    // Gives the box the focus; GotFocus runs at once when it did not have it.
    void giveFocus();

    forms::Handler Change;

private:
    richtext::RichTextBox *m_box;
};

} // namespace viewer
