#include "app/WindowActivation.h"

#include "app/ActivationRequest.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <algorithm>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Launchers end the id with "_TIME" and the X server time of the user's click or key press.
xcb_timestamp_t launchTime(const QByteArray& startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return XCB_CURRENT_TIME;
    bool ok = false;
    const uint time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? xcb_timestamp_t(time) : XCB_CURRENT_TIME;
}

// "remove: ID=<id>" in the startup notification protocol, with the id quoted when it needs to be.
QByteArray removeMessage(const QByteArray& startupId)
{
    QByteArray id = startupId;
    if (id.contains(' ') || id.contains('"') || id.contains('\\')) {
        id.replace('\\', "\\\\").replace('"', "\\\"");
        id = '"' + id + '"';
    }
    return QByteArrayLiteral("remove: ID=") + id;
}

// The message goes to the root window in pieces of 20 bytes, the first of type _NET_STARTUP_INFO_BEGIN.
void sendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t sender, QByteArray message)
{
    const xcb_atom_t begin = internAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internAtom(connection, "_NET_STARTUP_INFO");
    message.append('\0');
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + offset,
                    size_t(std::min<qsizetype>(20, message.size() - offset)));
        xcb_send_event(connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

// Whether a window manager that follows the extended hints runs: it names its check window on the root.
bool hasWindowManager(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, false, root, internAtom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    return reply && xcb_get_property_value_length(reply.get()) >= int(sizeof(xcb_window_t));
}

void activateOnX11(xcb_connection_t* connection, xcb_window_t window, const QByteArray& startupId)
{
    const xcb_window_t root = rootOf(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    if (!hasWindowManager(connection, root)) {
        // Nobody else hands out the keyboard. Qt asks with the time of the last event it saw, which the
        // server ignores once another client has taken the focus since.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return;
    }
    if (!startupId.isEmpty()) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_STARTUP_ID"),
                            internAtom(connection, "UTF8_STRING"), 8, uint32_t(startupId.size()),
                            startupId.constData());
    }
    // Asked as a pager asks (source 2), the way desktop shells raise a window the user picked, and with the
    // time of the launch: a window manager's focus-stealing prevention then sees the user's own request.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = launchTime(startupId);
    event.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(connection, false, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    if (!startupId.isEmpty())
        sendStartupMessage(connection, root, window, removeMessage(startupId));
    xcb_flush(connection);
}

#endif

} // namespace

namespace WindowActivation {

void bringToFront(QWidget& window, const ActivationRequest& request)
{
    // Qt's Wayland windows hand this token to the compositor with their next activation request.
    if (!request.activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", request.activationToken);
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
#if QT_CONFIG(xcb)
    // Other platforms may answer for X11 too (offscreen does, without a connection).
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection())
        activateOnX11(x11->connection(), xcb_window_t(window.winId()), request.startupId);
#endif
}

} // namespace WindowActivation
