/*
 * Wraps each Qt widget in a Control that keeps the old runtime's properties (geometry in twips,
 * OLE colours, font, pointer) and turns the widget's mouse, key and focus events into calls of its
 * std::function handlers. A ControlEventFilter owned by the widget sends the watched events into
 * handleEvent. While handlers run, windowless controls queue their geometry, visibility and colour
 * changes in g_pendingControls, and non-window raises and lowers queue in g_pendingZOrders.
 * applyPendingChanges empties both queues, and an application-wide filter runs it before
 * spontaneous events and update requests. Focus is tracked in g_focused apart from Qt, and
 * g_quietFocus marks focus moves the code causes itself.
 */
#include "platform/forms/control.h"

#include "platform/forms/clientareaclip.h"
#include "platform/forms/form.h"
#include "platform/forms/mousepointer.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <utility>
#include <vector>

namespace forms {

namespace {
// The control the handlers treat as focused. focusArrived, noteFocus and a quiet FocusIn set it,
// and the destructor clears it when its control goes.
Control *g_focused = nullptr;
// Set while a control disables or hides itself: Qt then moves the focus to the next widget at once,
// which the old runtime did not report as that widget's got-focus event.
int g_quietFocus = 0;

// Windows virtual-key codes of the keys handlers look at.
int virtualKey(int qtKey)
{
    // Qt's codes for A–Z and 0–9 are their ASCII values, which the virtual-key codes share, so
    // they pass unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // F1–F24 are contiguous in both schemes: F3 gives 0x70 + 2 = 0x72.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    // Any other key keeps only the low 16 bits of its Qt code.
    default: return qtKey & 0xFFFF;
    }
}
// The palette of a widget of this kind with every colour set on the widget itself. Qt hands a
// parent's palette colours down to children that did not set them; the old runtime never did, so each
// control holds all its colours and a container's fore or back colour stays its own.
QPalette ownPalette(const QWidget *widget)
{
    // The application palette for this widget's class is taken, not one inherited from a parent.
    // Writing every brush back with setBrush marks each role as set on the palette, so setPalette
    // keeps the parent's colours from flowing in later.
    const QPalette natural = QApplication::palette(widget);
    QPalette own = natural;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole names no colour, so it is skipped.
            if (role == QPalette::NoRole)
                continue;
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            own.setBrush(g, r, natural.brush(g, r));
        }
    }
    return own;
}

// Windowless controls whose widget has yet to take a handler's changes, and the raises and lowers asked
// for while handlers run, in order (true: to the front).
std::vector<Control *> g_pendingControls;
// The QPointer reads null if the widget is deleted before the replay, and such entries are
// skipped.
struct ZOrderChange {
    QPointer<QWidget> widget;
    bool toFront;
};
std::vector<ZOrderChange> g_pendingZOrders;

// True while either queue holds work; the application filter and applyPendingChanges test it
// before doing anything.
bool anyPending()
{
    return !g_pendingControls.empty() || !g_pendingZOrders.empty();
}

// The widget children of parent, back to front.
QList<QWidget *> stackingOf(const QWidget *parent)
{
    QList<QWidget *> order;
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            order << static_cast<QWidget *>(child);
    }
    return order;
}

// The raises and lowers are replayed only in containers where they leave another order than the present
// one: a handler that raises the same controls in the same order at every call restacks nothing.
void applyPendingZOrders()
{
    // The queue is taken whole, so raises asked for during the replay go into a fresh queue. Each
    // parent's present order is copied once, and every change is simulated on the copy. For
    // example, children A,B,C with "raise A" then "raise B" become C,A,B.
    const std::vector<ZOrderChange> changes = std::exchange(g_pendingZOrders, {});
    std::vector<std::pair<QWidget *, QList<QWidget *>>> orders;
    for (const ZOrderChange &change : changes) {
        QWidget *parent = change.widget ? change.widget->parentWidget() : nullptr;
        if (!parent)
            continue;
        auto it = std::find_if(orders.begin(), orders.end(), [&](const auto &entry) { return entry.first == parent; });
        if (it == orders.end())
            it = orders.insert(orders.end(), {parent, stackingOf(parent)});
        it->second.removeOne(change.widget.data());
        if (change.toFront)
            it->second.append(change.widget.data());
        else
            it->second.prepend(change.widget.data());
    }
    for (const auto &[parent, order] : orders) {
        // If the simulation matches the present stacking, the container is left alone.
        if (order == stackingOf(parent))
            continue;
        // Otherwise that container's changes are replayed on the real widgets in the order they
        // were asked for, which reaches the simulated order.
        for (const ZOrderChange &change : changes) {
            if (!change.widget || change.widget->parentWidget() != parent)
                continue;
            if (change.toFront)
                change.widget->raise();
            else
                change.widget->lower();
        }
    }
}

// Before Qt paints a window or delivers what the window system sends (input, exposure), the widgets take
// what is pending, whichever event loop runs.
class PendingChangesFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Spontaneous events come from the window system, and UpdateRequest precedes a window's
        // paint. Returning false lets the event go on as normal.
        if (anyPending() && (event->spontaneous() || event->type() == QEvent::UpdateRequest))
            applyPendingChanges();
        return false;
    }
};

void watchPendingChanges()
{
    // The filter is a child of the application object, so it dies with it. The QPointer then reads
    // null, and a later application gets a new filter. With no application, nothing is installed.
    static QPointer<QObject> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new PendingChangesFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

void applyPendingChanges()
{
    // This guard stops re-entry, for example from the application filter when a widget call inside
    // the loop delivers events. The nested call returns at once, and the outer loop picks up what
    // it queued.
    static bool applying = false;
    if (applying)
        return;
    applying = true;
    // The loop repeats until both queues are empty, so changes queued while applying are taken
    // too.
    while (anyPending()) {
        // The list is taken before iterating. applyPending clears each control's bits, so a
        // control that defers again is queued anew rather than lost.
        const std::vector<Control *> controls = std::exchange(g_pendingControls, {});
        for (Control *control : controls)
            control->applyPending();
        applyPendingZOrders();
    }
    applying = false;
}

// A child of the watched widget, so it is deleted with the widget. The bool that handleEvent
// returns decides whether Qt stops the event there.
class ControlEventFilter : public QObject
{
public:
    ControlEventFilter(Control *control, QObject *parent)
        : QObject(parent)
        , m_control(control)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_control->handleEvent(static_cast<QWidget *>(watched), event);
    }

private:
    Control *m_control;
};

Control *focusedControl()
{
    return g_focused;
}

// A form places controls on its client widget, not on its outer window.
ParentRef::ParentRef(Form &form)
    : m_widget(form.clientWidget())
{
}

// A container places controls on its own widget.
ParentRef::ParentRef(Control &container)
    : m_widget(container.widget())
{
}

ParentRef::ParentRef(QWidget *widget)
    : m_widget(widget)
{
}

Control::Control(QWidget *widget, QWidget *parent)
    : m_widget(widget)
{
    // Raises asked for before this control existed stack the controls that were there then.
    if (!g_pendingZOrders.empty())
        applyPendingZOrders();
    // The full palette is set before reparenting, so the widget never takes colours from its new
    // parent.
    widget->setPalette(ownPalette(widget));
    if (parent)
        widget->setParent(parent);
    m_filter = new ControlEventFilter(this, widget);
    // Closing must not delete the widget: the destructor deletes it, and m_widget relies on that
    // ownership.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
}

// The control is removed from the pending list so applyPendingChanges never calls a destroyed
// object, and its global and per-form focus entries are cleared. A form destroying itself skips
// its own entry.
Control::~Control()
{
    if (m_pending)
        g_pendingControls.erase(std::remove(g_pendingControls.begin(), g_pendingControls.end(), this),
                                g_pendingControls.end());
    if (g_focused == this)
        g_focused = nullptr;
    if (Form *form = Form::formOf(m_widget); form && form != this && form->m_focusControl == this)
        form->m_focusControl = nullptr;
    // m_widget is null here if Qt already deleted the widget, for instance with its parent.
    if (m_widget) {
        // The event filter belongs to the widget; stop it before this object goes.
        m_widget->removeEventFilter(m_filter);
        if (m_mouseWidget)
            m_mouseWidget->removeEventFilter(m_filter);
        // Deleting the widget also deletes its child filter and child widgets.
        delete m_widget.data();
    }
}

// Mouse tracking makes MouseMove arrive with no button held. Mouse events from any widget other
// than m_mouseWidget are ignored in handleEvent.
void Control::watch(QWidget *eventWidget, MouseRoute route, bool clickFromMouse)
{
    m_mouseWidget = eventWidget;
    m_route = route;
    m_clickFromMouse = clickFromMouse;
    eventWidget->setMouseTracking(true);
    eventWidget->installEventFilter(m_filter);
}

void Control::watchFocus(QWidget *focusWidget)
{
    // The mouse widget already carries the filter from watch().
    if (focusWidget != m_mouseWidget)
        focusWidget->installEventFilter(m_filter);
}

// The value is kept in twips as written, and applyGeometry converts it to pixels, now or when the
// handler returns.
void Control::setLeft(float left)
{
    m_left = left;
    applyGeometry();
}

void Control::setTop(float top)
{
    m_top = top;
    applyGeometry();
}

namespace {
// The old runtime refused a negative size (Qt would clamp it to 0 silently).
void checkSize(const char *what, float size)
{
    // The check throws before any field changes, so the control keeps its size. A width of -1
    // gives "Invalid property value: width -1".
    if (size < 0)
        throw Error(QStringLiteral("Invalid property value: %1 %2").arg(QLatin1String(what)).arg(size));
}
} // namespace

void Control::setWidth(float width)
{
    checkSize("width", width);
    m_width = width;
    applyGeometry();
}

void Control::setHeight(float height)
{
    checkSize("height", height);
    m_height = height;
    applyGeometry();
}

void Control::move(float left, float top, std::optional<float> width, std::optional<float> height)
{
    // Both sizes are checked before any field is written, so a bad height leaves left and top
    // unchanged too.
    if (width)
        checkSize("width", *width);
    if (height)
        checkSize("height", *height);
    m_left = left;
    m_top = top;
    if (width)
        m_width = *width;
    if (height)
        m_height = *height;
    applyGeometry();
}

// This records the geometry without calling applyGeometry, so neither the widget nor the pending
// list changes.
void Control::setGeometryQuietly(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void Control::applyGeometry()
{
    // A windowless control inside a handler only marks its geometry pending, so several moves in
    // one handler reach the widget once.
    if (defers()) {
        defer(PendingGeometry);
        return;
    }
    if (m_widget)
        m_widget->setGeometry(pixelGeometry());
}

QRect Control::pixelGeometry() const
{
    // Each value is converted on its own by toPixels.
    return QRect(toPixels(m_left), toPixels(m_top), toPixels(m_width), toPixels(m_height));
}

bool Control::defers() const
{
    // Only windowless controls that still have a widget defer, and only while at least one handler
    // runs.
    return m_windowless && m_widget && runningHandlers() > 0;
}

void Control::defer(PendingChange change)
{
    // A non-zero m_pending means the control is already queued, so it is added once. Bits
    // accumulate: geometry then colours gives 1 | 4 = 5.
    if (!m_pending)
        g_pendingControls.push_back(this);
    m_pending |= change;
    watchPendingChanges();
}

void Control::applyPending()
{
    // The bits are cleared first, so a control that defers again while this runs is queued again.
    const unsigned pending = std::exchange(m_pending, 0u);
    if (!m_widget)
        return;
    if (pending & PendingGeometry) {
        const QRect place = pixelGeometry();
        // setGeometry runs only when the place differs, so a move out and back within one handler
        // costs nothing.
        if (m_widget->geometry() != place)
            m_widget->setGeometry(place);
    }
    // The colours are repainted only if they differ from those last applied.
    if ((pending & PendingColors) && m_appliedColors != colors())
        applyColors();
    // Qt itself does nothing when the widget shows already as asked.
    if (pending & PendingVisibility)
        m_widget->setVisible(m_visible);
}

void Control::setVisible(bool visible)
{
    m_visible = visible;
    if (!m_widget)
        return;
    if (defers()) {
        defer(PendingVisibility);
        return;
    }
    // Hiding the focused widget moves Qt's focus at once. The counter makes that FocusIn only
    // record the new control, without raising GotFocus.
    ++g_quietFocus;
    m_widget->setVisible(visible);
    --g_quietFocus;
}

void Control::setEnabled(bool enabled)
{
    // Unlike visibility, enabling is never deferred, even for windowless controls.
    m_enabled = enabled;
    if (!m_widget)
        return;
    ++g_quietFocus;
    m_widget->setEnabled(enabled);
    --g_quietFocus;
}

void Control::setToolTip(const QString &text)
{
    m_toolTip = text;
    if (m_widget)
        m_widget->setToolTip(text);
}

void Control::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    if (!m_widget)
        return;
    // The cursor goes on the widget that reports mouse events when there is one. A custom pointer
    // puts its hot spot at the icon's centre, so a 32×32 icon gives (16,16). A custom pointer with
    // no icon falls back to cursorShape.
    QWidget *target = m_mouseWidget ? m_mouseWidget : m_widget.data();
    if (pointer == DefaultPointer)
        target->unsetCursor();
    else if (pointer == CustomPointer && !m_mouseIcon.isNull())
        target->setCursor(QCursor(QPixmap::fromImage(m_mouseIcon), m_mouseIcon.width() / 2, m_mouseIcon.height() / 2));
    else
        target->setCursor(cursorShape(pointer));
}

void Control::setMouseIcon(const QImage &icon)
{
    m_mouseIcon = icon;
    // A new icon matters only while the custom pointer is chosen, so only then is the cursor
    // rebuilt.
    if (m_mousePointer == CustomPointer)
        setMousePointer(m_mousePointer);
}

void Control::setBackColor(OleColor color)
{
    m_backColor = color;
    // The flag makes applyColors paint the colour. Colours never written leave the widget's own
    // palette in place.
    m_hasBackColor = true;
    colorsChanged();
}

void Control::setForeColor(OleColor color)
{
    m_foreColor = color;
    m_hasForeColor = true;
    colorsChanged();
}

void Control::colorsChanged()
{
    if (defers())
        defer(PendingColors);
    else
        applyColors();
}

void Control::applyColors()
{
    if (!m_widget)
        return;
    // The palette starts from the widget's present one, so roles not written here keep their
    // values. Auto-fill makes widgets that do not fill their own background paint the Window
    // colour.
    m_appliedColors = colors();
    QPalette palette = m_widget->palette();
    if (m_hasBackColor) {
        const QColor back = toQColor(m_backColor);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, back);
        m_widget->setAutoFillBackground(true);
    }
    if (m_hasForeColor) {
        const QColor fore = toQColor(m_foreColor);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, fore);
    }
    m_widget->setPalette(palette);
}

QString Control::fontName() const
{
    return m_widget ? m_widget->font().family() : QString();
}

// Without a widget, the name is dropped and fontName() returns an empty string.
void Control::setFontName(const QString &name)
{
    if (!m_widget)
        return;
    QFont font = m_widget->font();
    font.setFamilies({name});
    m_widget->setFont(font);
    fontChanged();
}

float Control::fontSize() const
{
    return m_widget ? static_cast<float>(m_widget->font().pointSizeF()) : 0.0f;
}

void Control::setFontSize(float points)
{
    // Zero or a negative size throws, even for a control without a widget.
    if (points <= 0)
        throw Error(QStringLiteral("Invalid property value: font size %1").arg(points));
    if (!m_widget)
        return;
    QFont font = m_widget->font();
    font.setPointSizeF(points);
    m_widget->setFont(font);
    fontChanged();
}

bool Control::fontBold() const
{
    return m_widget && m_widget->font().bold();
}

void Control::setFontBold(bool bold)
{
    if (!m_widget)
        return;
    QFont font = m_widget->font();
    font.setBold(bold);
    m_widget->setFont(font);
    fontChanged();
}

void checkFocusReachable(const QWidget *target)
{
    const QWidget *modal = QApplication::activeModalWidget();
    // The check passes when there is no target, no modal window, or the target sits in the modal
    // window or inside it.
    if (!target || !modal || modal == target->window() || modal->isAncestorOf(target))
        return;
    throw Error(QStringLiteral("Can't move focus to a control in a window that a modal window blocks"));
}

void Control::setWindowless()
{
    m_windowless = true;
    if (m_widget)
        new ClientAreaClip(m_widget);
}

// The order is: refuse a hidden or disabled control, refuse a blocked window, activate the form,
// then raise LostFocus and GotFocus. Qt's focus is set last, under the quiet counter, so its
// FocusIn does not raise GotFocus a second time.
void Control::setFocus()
{
    if (!m_widget || !m_enabled || !m_visible)
        throw Error(QStringLiteral("Invalid procedure call: %1 cannot take the focus").arg(m_name));
    checkFocusReachable(m_widget);
    // Its window becomes the active window first, and only then does the control get the focus.
    if (Form *form = Form::formOf(m_widget); form && form != this)
        form->activateNow();
    if (g_focused != this)
        focusArrived();
    ++g_quietFocus;
    m_widget->setFocus(Qt::OtherFocusReason);
    --g_quietFocus;
}

// This does not raise GotFocus, since the widget raises it itself. It does activate the form and
// raises the previous control's LostFocus.
void Control::noteFocus()
{
    if (Form *form = Form::formOf(m_widget); form && form != this)
        form->activateNow();
    Control *previous = g_focused;
    g_focused = this;
    if (Form *form = Form::formOf(m_widget))
        form->m_focusControl = this;
    if (previous && previous != this)
        raise(previous->LostFocus);
}

void Control::regainFocus()
{
    // This returns silently where setFocus throws, because it runs on window activation, not at a
    // handler's request.
    if (!m_widget || !m_enabled || !m_visible)
        return;
    if (g_focused != this)
        focusArrived();
    ++g_quietFocus;
    m_widget->setFocus(Qt::OtherFocusReason);
    --g_quietFocus;
}

bool Control::hasFocus() const
{
    return g_focused == this;
}

void Control::focusArrived()
{
    // g_focused is set before the handlers run, so a LostFocus or GotFocus handler that asks for
    // the focused control sees this one.
    Control *previous = g_focused;
    g_focused = this;
    if (Form *form = Form::formOf(m_widget); form && form != this)
        form->m_focusControl = this;
    if (previous && previous != this)
        raise(previous->LostFocus);
    raise(GotFocus);
}

void Control::zOrder(int position)
{
    if (!m_widget)
        return;
    // While handlers run, any control's raise or lower is queued, except for top-level windows.
    // Position 0 means front, and any other value means back.
    if (runningHandlers() > 0 && !m_widget->isWindow()) {
        g_pendingZOrders.push_back({m_widget, position == 0});
        watchPendingChanges();
        return;
    }
    if (position == 0)
        m_widget->raise();
    else
        m_widget->lower();
}

void Control::refresh()
{
    // Pending changes are flushed first, so the synchronous repaint shows what handlers did.
    applyPendingChanges();
    if (m_widget)
        m_widget->repaint();
}

QPointF Control::twipsOf(QWidget *source, const QPointF &pixels) const
{
    QPointF local = pixels;
    // The source's origin is mapped into the control's widget and the point is added. If the
    // source sits at (5,3) inside it, pixel (10,10) becomes (15,13) before toTwips.
    if (source != m_widget && m_widget)
        local = QPointF(source->mapTo(m_widget.data(), QPoint(0, 0))) + pixels;
    return QPointF(toTwips(local.x()), toTwips(local.y()));
}

int Control::buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    // Buttons other than left, right and middle report 0.
    default: return 0;
    }
}

int Control::buttonsOf(Qt::MouseButtons buttons)
{
    int mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= LeftButton;
    if (buttons & Qt::RightButton)
        mask |= RightButton;
    if (buttons & Qt::MiddleButton)
        mask |= MiddleButton;
    return mask;
}

int Control::shiftOf(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftKey;
    if (modifiers & Qt::ControlModifier)
        mask |= CtrlKey;
    if (modifiers & Qt::AltModifier)
        mask |= AltKey;
    return mask;
}

void Control::deliverMouse(QWidget *source, QMouseEvent *event, bool clickFromMouse)
{
    const QPointF at = twipsOf(source, event->position());
    const float x = static_cast<float>(at.x());
    const float y = static_cast<float>(at.y());
    const int shift = shiftOf(event->modifiers());
    switch (event->type()) {
    // m_pressedHere marks that the press happened on this control, so a release that follows a
    // press elsewhere never clicks.
    case QEvent::MouseButtonPress:
        m_pressedHere = true;
        m_inDoubleClick = false;
        raise(MouseDown, buttonOf(event->button()), shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        m_pressedHere = true;
        // The double click's release must not raise a second Click.
        m_inDoubleClick = true;
        raise(DblClick);
        break;
    case QEvent::MouseButtonRelease: {
        const bool wasDouble = m_inDoubleClick;
        const bool pressed = m_pressedHere;
        m_pressedHere = false;
        m_inDoubleClick = false;
        raise(MouseUp, buttonOf(event->button()), shift, x, y);
        // Click needs all of these: a control that clicks from the mouse, a press here, no double
        // click, the left button, and the release point inside the widget. A press, a drag outside
        // and a release give MouseUp but no Click.
        if (clickFromMouse && pressed && !wasDouble && event->button() == Qt::LeftButton && m_widget
            && m_widget->rect().contains(source->mapTo(m_widget.data(), event->position().toPoint())))
            raise(Click);
        break;
    }
    case QEvent::MouseMove:
        raise(MouseMove, buttonsOf(event->buttons()), shift, x, y);
        break;
    default:
        break;
    }
}

bool Control::handleEvent(QWidget *source, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Only the widget registered by watch() reports mouse events. For Consume the event stops
        // here, so the parent never sees it.
        if (source != m_mouseWidget)
            return false;
        deliverMouse(source, static_cast<QMouseEvent *>(event), m_clickFromMouse);
        return m_route == MouseRoute::Consume;
    case QEvent::FocusIn:
        // When the focus move was caused by the code itself, only the focused control is recorded.
        if (g_quietFocus > 0) {
            g_focused = this;
        } else if (g_focused != this) {
            // Focus arriving in a window other than the active one is the window system catching up with
            // what code did before: it was raised then.
            Form *form = Form::formOf(m_widget);
            // Focus arriving in a form other than the active one raises nothing.
            if (form && form != this && Form::activeForm() && Form::activeForm() != form)
                return false;
            focusArrived();
        }
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = virtualKey(key->key());
        raise(KeyDown, code, shiftOf(key->modifiers()));
        // If the code is 0 after KeyDown is raised, the key is swallowed and KeyPress is skipped.
        if (code == 0)
            return true;
        // KeyPress is raised only for keys that produce text and only when a handler is set. Its
        // code is the first UTF-16 unit of the text, and 0 swallows the key.
        if (!key->text().isEmpty() && KeyPress) {
            int ascii = key->text().at(0).unicode();
            raise(KeyPress, ascii);
            if (ascii == 0)
                return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = virtualKey(key->key());
        raise(KeyUp, code, shiftOf(key->modifiers()));
        return false;
    }
    default:
        return false;
    }
}

} // namespace forms
