// A desktop's panel for the window-manager runs: a dock window along the top or the bottom edge of the screen
// that reserves its band (a strut), as GNOME's top bar and KDE's panel do, so that the work area the program
// lays its windows out in is not the whole screen. Runs until the X server goes away or it is killed.
// Usage: desktop_panel top|bottom HEIGHT
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply); // NOLINT(cppcoreguidelines-no-malloc): xcb allocates replies with malloc
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string_view edge = argv[1]; // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    const int height = std::atoi(argv[2]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if ((edge != "top" && edge != "bottom") || height <= 0)
        return 2;
    const bool top = edge == "top";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t width = screen->width_in_pixels;
    const auto y = int16_t(top ? 0 : screen->height_in_pixels - height);
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t grey = 0x404040;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, y, uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, &grey);
    const std::string_view title = "desktop panel";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(title.size()), title.data());
    // Its place is the program's own (user-specified position and size), not the window manager's choice.
    std::array<uint32_t, 18> size_hints{};
    size_hints.at(0) = 1U | 2U | 4U | 8U; // USPosition, USSize, PPosition, PSize
    size_hints.at(2) = uint32_t(y);
    size_hints.at(3) = width;
    size_hints.at(4) = uint32_t(height);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t(size_hints.size()), size_hints.data());
    const xcb_atom_t dock = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each band along its edge
    std::array<uint32_t, 12> strut{};
    strut.at(top ? 2 : 3) = uint32_t(height);
    strut.at(top ? 9 : 11) = width - 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut.data());
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
        free(event); // NOLINT(cppcoreguidelines-no-malloc)
    xcb_disconnect(connection);
    return 0;
}
