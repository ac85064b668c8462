/*
 * Makes richtext::RichTextBox a forms::Control: the constructor builds the box as the control's
 * widget and turns each of its callbacks into a raise of the matching handler member, and most
 * other methods pass straight through to the box.
 */
#include "viewer/window/richtextcontrol.h"

#include "platform/richtext/richtextbox.h"

namespace viewer {

namespace {

richtext::RichTextBox *newBox(forms::ParentRef parent)
{
    return new richtext::RichTextBox(parent.widget());
}

} // namespace

RichTextControl::RichTextControl(forms::ParentRef parent)
    : forms::Control(newBox(parent), parent.widget())
    , m_box(static_cast<richtext::RichTextBox *>(widget()))
{
    // Each callback captures this, so the handlers run on this control for as long as the box can
    // call them.
    m_box->onChange = [this] { forms::raise(Change); };
    m_box->onClick = [this] { forms::raise(Click); };
    m_box->onDblClick = [this] { forms::raise(DblClick); };
    m_box->onGotFocus = [this] { forms::raise(GotFocus); };
    m_box->onMouseMove = [this](int button, int shift, float x, float y) { forms::raise(MouseMove, button, shift, x, y); };
}

richtext::RichTextBox &RichTextControl::box() const
{
    return *m_box;
}

bool RichTextControl::loadFile(const QString &path)
{
    return m_box->loadFile(path);
}

bool RichTextControl::loadRtf(const QByteArray &bytes)
{
    return m_box->loadRtf(bytes);
}

QString RichTextControl::text() const
{
    return m_box->text();
}

void RichTextControl::setText(const QString &text)
{
    m_box->setText(text);
}

int RichTextControl::selStart() const
{
    return m_box->selStart();
}

void RichTextControl::setSelStart(int start)
{
    m_box->setSelStart(start);
}

int RichTextControl::selLength() const
{
    return m_box->selLength();
}

void RichTextControl::setSelLength(int length)
{
    m_box->setSelLength(length);
}

QString RichTextControl::selText() const
{
    return m_box->selText();
}

void RichTextControl::setSelText(const QString &text)
{
    m_box->setSelText(text);
}

void RichTextControl::setHideSelection(bool hide)
{
    m_box->setHideSelection(hide);
}

void RichTextControl::setMousePointer(int pointer)
{
    m_box->setMousePointer(pointer);
}

void RichTextControl::giveFocus()
{
    // Reachability is checked before anything changes, so a refused focus leaves the active window
    // alone.
    forms::checkFocusReachable(widget());
    // The main window becomes the active window before the box's own got-focus runs.
    noteFocus();
    m_box->giveFocus();
}

} // namespace viewer
