// X11 properties of windows through Qt's X connection.
#include "ui/x11_properties.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

xcb_connection_t *x11_connection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t intern_atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply); // NOLINT(cppcoreguidelines-no-malloc): xcb allocates replies with malloc
    return atom;
}

QByteArray window_property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t atom,
                           xcb_atom_t type)
{
    // 4096 units of 32 bits: more than any property read here holds (a long client list included).
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, atom, type, 0, 4096);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply); // NOLINT(cppcoreguidelines-no-malloc): xcb allocates replies with malloc
    return value;
}
