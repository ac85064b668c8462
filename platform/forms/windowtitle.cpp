#include "platform/forms/windowtitle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if TESSAN_HAS_XCB
#include "platform/forms/x11connection.h"

#include <cstdlib>
#endif

namespace forms {

namespace {

#if TESSAN_HAS_XCB
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}
#endif

// Qt writes _NET_WM_NAME, the name window managers show, as the application's name when the title is
// empty (WM_NAME it writes as the title is). An empty title is written over it.
void writeEmptyTitle(QWidget *window)
{
#if TESSAN_HAS_XCB
    if (!window->windowTitle().isEmpty() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), name, utf8, 8, 0, "");
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

// Writes the empty title again after Qt made the native window, which writes the name anew.
class TitleKeeper : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            writeEmptyTitle(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void keepTitleAsSet(QWidget *window)
{
    static const char kKept[] = "tessanTitleKept";
    if (!window->property(kKept).toBool()) {
        window->setProperty(kKept, true);
        window->installEventFilter(new TitleKeeper(window));
    }
    writeEmptyTitle(window);
}

} // namespace forms
