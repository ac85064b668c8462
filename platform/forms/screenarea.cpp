/*
 * Finds the screen area left for windows, in device pixels, when the X display is not scaled,
 * using XCB; without XCB it gives no value. It also gives no value when a Qt scaling or platform
 * variable is set, DISPLAY is empty, the connection fails or Xft.dpi is set to anything but 96.
 * Otherwise the root window's size is cut to the first desktop's _NET_WORKAREA rectangle, or used
 * whole when that is missing or empty.
 */
#include "platform/forms/screenarea.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <cstdlib>
#include <memory>

#if TESSAN_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace forms {

namespace {

constexpr int kUnscaledDpi = 96;

bool scaledByEnvironment()
{
    // Any one of these set means Qt's geometry may differ from the X screen's, so no value is
    // given.
    for (const char *name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI", "QT_QPA_PLATFORM"}) {
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

#if TESSAN_HAS_XCB
struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // Passing 1 for only_if_exists means an atom that no client has made yields XCB_ATOM_NONE
    // instead of being created.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The property's bytes; empty when it is missing or not of the type.
QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                    uint32_t longs)
{
    if (name == XCB_ATOM_NONE)
        return {};
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, name, type, 0, longs);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A missing property comes back with type NONE, so the type check also covers absence.
    if (!reply || reply->type != type)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Xft.dpi from the resources on the root window; 0 when it is not set.
int xftDpi(xcb_connection_t *connection, xcb_window_t root)
{
    // The length is in 32-bit units: at most 64 KiB of the resource string is read.
    const QByteArray resources = property(connection, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 16384);
    for (const QByteArray &line : resources.split('\n')) {
        if (line.startsWith("Xft.dpi:"))
            return int(line.mid(8).trimmed().toDouble());
    }
    return 0;
}
#endif

} // namespace

std::optional<QSize> unscaledAvailableScreenArea()
{
#if TESSAN_HAS_XCB
    if (scaledByEnvironment() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()))
        return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // xcb_connect sets screenNumber from DISPLAY (":0.1" gives 1), and the iterator is stepped to
    // that screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0 || !screens.data)
        return std::nullopt;
    const xcb_screen_t &screen = *screens.data;
    const int dpi = xftDpi(connection.get(), screen.root);
    // An unset Xft.dpi (0) counts as unscaled, like 96.
    if (dpi != 0 && dpi != kUnscaledDpi)
        return std::nullopt;
    const QRect whole(0, 0, screen.width_in_pixels, screen.height_in_pixels);
    // The first desktop's work area: x, y, width, height.
    const QByteArray workArea = property(connection.get(), screen.root, atom(connection.get(), "_NET_WORKAREA"),
                                         XCB_ATOM_CARDINAL, 4);
    // Four longs were asked for, so exactly 16 bytes means a full x, y, width, height.
    if (workArea.size() == 4 * int(sizeof(uint32_t))) {
        const auto *area = reinterpret_cast<const uint32_t *>(workArea.constData());
        // The intersection clips a work area that reaches past the screen; with a 1920x1080 screen
        // and area (0, 32, 1920, 1048) the result is 1920x1048.
        const QRect available = whole & QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
        if (!available.isEmpty())
            return available.size();
    }
    return whole.size();
#else
    return std::nullopt;
#endif
}

} // namespace forms
