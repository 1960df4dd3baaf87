// X11 properties of windows, read and named through the X connection Qt holds; nothing outside X11.
#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

// The X connection of the application, or null on another platform.
xcb_connection_t *x11_connection();

// The atom named `name`, XCB_ATOM_NONE when the server has none.
xcb_atom_t intern_atom(xcb_connection_t *connection, const char *name);

// The property `atom` of `window` as bytes, empty when it is not there or is not of `type`.
QByteArray window_property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t atom,
                           xcb_atom_t type);
