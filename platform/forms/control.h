#pragma once

#include "platform/forms/color.h"
#include "platform/forms/runtime.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QMouseEvent;

namespace forms {

class Control;
class Form;

// Mouse buttons and shift keys as the handlers receive them.
enum MouseButtonMask { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftMask { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

using Handler = std::function<void()>;
// button, shift, x, y: x and y in twips from the control's top-left corner.
using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
using KeyHandler = std::function<void(int &keyCode, int shift)>;
using KeyPressHandler = std::function<void(int &keyAscii)>;

// Where a control is placed: a window, or a container control (picture box, frame).
class ParentRef
{
public:
    ParentRef(Form &form);
    ParentRef(Control &container);
    ParentRef(QWidget *widget);
    QWidget *widget() const { return m_widget; }

private:
    QWidget *m_widget;
};

// A control: a thin object owning one Qt widget, with the old runtime's properties (geometry in
// twips relative to its container, kept as written) and its events as std::function members:
//     Command1.Click = [this] { Command1_Click(); };
// Property writes that the old runtime refused throw forms::Error.
class Control
{
public:
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    QWidget *widget() const { return m_widget; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    virtual void setLeft(float left);
    virtual void setTop(float top);
    virtual void setWidth(float width);
    virtual void setHeight(float height);
    // Move(left, top, width, height); a size not given keeps the current one. A negative width or height
    // fails like setWidth()/setHeight(), and the control keeps its place and size.
    void move(float left, float top, std::optional<float> width = {}, std::optional<float> height = {});

    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible);
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    int mousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    // The picture that the custom pointer (99) shows over the control.
    QImage mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QImage &icon);
    // Colours keep the value written (0x8000000F stays 0x8000000F) and paint its meaning.
    OleColor backColor() const { return m_backColor; }
    virtual void setBackColor(OleColor color);
    OleColor foreColor() const { return m_foreColor; }
    virtual void setForeColor(OleColor color);
    QString fontName() const;
    void setFontName(const QString &name);
    float fontSize() const;
    void setFontSize(float points);
    bool fontBold() const;
    void setFontBold(bool bold);

    // Gives the control the focus and raises its got-focus handler at once (Qt would deliver it in a
    // later drain), and the lost-focus handler of the control that had it.
    void setFocus();
    bool hasFocus() const;
    // The control's widget took the focus in a way of its own that raises its got-focus handler itself (the
    // rich text box): counts it as the focused control, activates its window and raises the lost-focus
    // handler of the control that had the focus.
    void noteFocus();
    // ZOrder: 0 brings the control to the front of its siblings, 1 sends it to the back.
    void zOrder(int position = 0);
    void refresh();

    Handler Click;
    Handler DblClick;
    Handler GotFocus;
    Handler LostFocus;
    MouseHandler MouseDown;
    MouseHandler MouseUp;
    MouseHandler MouseMove;
    KeyHandler KeyDown;
    KeyHandler KeyUp;
    KeyPressHandler KeyPress;

    // Raises the click handler as the old runtime did after a click (used by controls and tests).
    void raiseClick() { raise(Click); }

protected:
    // widget becomes a child of parent's widget (a top-level window when parent is null).
    Control(QWidget *widget, QWidget *parent);

    // Marks a windowless control (label, shape, image): the old runtime had its container paint it, so
    // what a handler does to it shows when the container next paints. Its widget takes the handler's
    // changes of visibility, place and colour together when the handler returns (see
    // applyPendingChanges()), and changes that undo each other within one handler cost Qt nothing. It is
    // clipped to its container's client area (see ClientAreaClip).
    void setWindowless();

    enum class MouseRoute {
        Observe, // the widget handles mouse events itself; handlers only observe them
        Consume, // the control keeps every mouse event (labels, images, shapes): none reaches the parent
    };
    // Delivers mouse, key and focus events of eventWidget to the handlers. clickFromMouse: a release
    // over the control raises Click (controls with their own click signal pass false).
    void watch(QWidget *eventWidget, MouseRoute route, bool clickFromMouse);
    void watchFocus(QWidget *focusWidget);
    // The widget whose mouse events a control that delivers them itself reports (cursor target).
    void setMouseWidget(QWidget *widget) { m_mouseWidget = widget; }

    virtual void applyGeometry();
    virtual void applyColors();
    // Applies the colours now, or when the running handler returns for a windowless control.
    void colorsChanged();
    // After the font's name, size or weight changed.
    virtual void fontChanged() {}
    void setGeometryQuietly(float left, float top, float width, float height);
    // Twips from the control's top-left corner of a point of source.
    QPointF twipsOf(QWidget *source, const QPointF &pixels) const;
    static int buttonOf(Qt::MouseButton button);
    static int buttonsOf(Qt::MouseButtons buttons);
    static int shiftOf(Qt::KeyboardModifiers modifiers);
    void deliverMouse(QWidget *source, QMouseEvent *event, bool clickFromMouse);

private:
    friend class ControlEventFilter;
    friend class Form;
    friend void applyPendingChanges();
    bool handleEvent(QWidget *source, QEvent *event);
    void focusArrived();
    // Takes the focus back when its window is activated: got-focus unless it has it already.
    void regainFocus();

    QPointer<QWidget> m_widget;
    QObject *m_filter = nullptr;
    QString m_name;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    QString m_toolTip;
    int m_mousePointer = 0;
    QImage m_mouseIcon;
    OleColor m_backColor = ButtonFace;
    OleColor m_foreColor = ButtonText;
    bool m_hasBackColor = false;
    bool m_hasForeColor = false;
    QWidget *m_mouseWidget = nullptr;
    MouseRoute m_route = MouseRoute::Observe;
    bool m_clickFromMouse = false;
    bool m_pressedHere = false;
    bool m_inDoubleClick = false;

    // Changes of a windowless control that its widget has yet to take.
    enum PendingChange : unsigned { PendingGeometry = 1, PendingVisibility = 2, PendingColors = 4 };
    bool defers() const;
    void defer(PendingChange change);
    void applyPending();
    // The place and size in pixels.
    QRect pixelGeometry() const;
    bool m_windowless = false;
    unsigned m_pending = 0;
    // The colours the widget was last given: pending colours that come back to them change nothing.
    struct AppliedColors {
        OleColor back = 0;
        OleColor fore = 0;
        bool hasBack = false;
        bool hasFore = false;
        bool operator==(const AppliedColors &) const = default;
    };
    AppliedColors colors() const { return {m_backColor, m_foreColor, m_hasBackColor, m_hasForeColor}; }
    std::optional<AppliedColors> m_appliedColors;
};

// Gives the widgets the changes that running handlers made to windowless controls, and the raises and
// lowers of controls in the order they were asked for (stacking that comes out as it was costs nothing).
// Runs when a handler returns, before the queue is drained, before Qt paints or delivers input, before a
// dialog and when a control is refreshed; nothing waits outside handlers.
void applyPendingChanges();

// The control that has the focus as the handlers know it.
Control *focusedControl();

// Fails (forms::Error) when target lies in a window that a modal window blocks: the old runtime refused
// to move the focus there, and the blocked window is neither activated nor raised.
void checkFocusReachable(const QWidget *target);

} // namespace forms
