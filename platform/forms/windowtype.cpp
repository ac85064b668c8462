#include "platform/forms/windowtype.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if TESSAN_HAS_XCB
#include "platform/forms/x11connection.h"

#include <cstdlib>
#include <cstring>
#endif

namespace forms {

namespace {

// Qt's xcb window takes the window type from this property each time the window's flags are applied; the
// value is its toolbar type. openbox leaves the minimize and maximize buttons off a toolbar window only; other
// window managers keep its title bar, close button and taskbar entry.
constexpr char kXcbWindowTypeProperty[] = "_q_xcb_wm_window_type";
constexpr int kXcbToolbarType = 0x8;

#if TESSAN_HAS_XCB
// WM_HINTS: nine 32-bit fields, the flags first and the window group last.
constexpr int kWmHintsFields = 9;
constexpr int kWmHintsGroupField = 8;
constexpr quint32 kWindowGroupHint = 1u << 6;

void leaveWindowGroup(QWidget *w)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto window = xcb_window_t(w->winId());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kWmHintsFields);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    quint32 hints[kWmHintsFields] = {};
    const int length = xcb_get_property_value_length(reply);
    if (reply->format == 32 && length == int(sizeof(hints))) {
        std::memcpy(hints, xcb_get_property_value(reply), sizeof(hints));
        if (hints[0] & kWindowGroupHint) {
            hints[0] &= ~kWindowGroupHint;
            hints[kWmHintsGroupField] = 0;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                                kWmHintsFields, hints);
            xcb_flush(connection);
        }
    }
    std::free(reply);
}
#endif

} // namespace

void typeWithoutMinMaxButtons(QWidget *w, bool coverable)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    w->createWinId();
    QWindow *window = w->windowHandle();
    if (!window)
        return;
    if (window->property(kXcbWindowTypeProperty).toInt() != kXcbToolbarType) {
        window->setProperty(kXcbWindowTypeProperty, kXcbToolbarType);
        // Applying the same flags again is skipped: a passing change makes the window read the type.
        const Qt::WindowFlags flags = window->flags();
        window->setFlags(flags ^ Qt::WindowContextHelpButtonHint);
        window->setFlags(flags);
    }
#if TESSAN_HAS_XCB
    if (coverable)
        leaveWindowGroup(w);
#else
    Q_UNUSED(coverable);
#endif
}

} // namespace forms
