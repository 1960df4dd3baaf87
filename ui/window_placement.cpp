// Outer-rectangle placement of top-level windows.
#include "ui/window_placement.h"

#include "core/layout.h"
#include "ui/window_manager.h"
#include "ui/x11_properties.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

QMargins frame_margins(const QWidget *window)
{
    if (!window->isVisible())
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

QSize outer_size(const QWidget *window)
{
    return window->frameGeometry().size();
}

void place_outer(QWidget *window, const QRect &outer, bool fixed, const QWidget *framed_like)
{
    const QMargins margins =
        !window->isVisible() && framed_like ? frame_margins(framed_like) : frame_margins(window);
    const QSize client = outer.marginsRemoved(margins).size();
    if (fixed)
        window->setFixedSize(client);
    else
        window->resize(client);
    window->move(outer.topLeft()); // a top-level window's position is its frame's
}

void place_if_known(const QWidget *window, const std::function<void()> &place)
{
    if (window->windowState() != Qt::WindowNoState)
        return;
    const bool known = window->isVisible() ? window->frameGeometry() != window->geometry()
                                           : !window->testAttribute(Qt::WA_WState_Created);
    if (known)
        place();
}

void place_outer_keep_height(QWidget *window, const QRect &outer)
{
    const QMargins margins = frame_margins(window);
    window->setFixedWidth(outer.width() - margins.left() - margins.right());
    window->move(outer.topLeft());
}

namespace {

// The frame the window manager will give `window`: its own once framed, else that of a shown window of ours
// of the same kind (tool windows share one frame).
QMargins expected_frame(const QWidget *window)
{
    if (window->frameGeometry() != window->geometry())
        return frame_margins(window);
    const auto kind = window->windowFlags() & Qt::WindowType_Mask;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && (other->windowFlags() & Qt::WindowType_Mask) == kind &&
            other->frameGeometry() != other->geometry())
            return frame_margins(other);
    return {};
}

} // namespace

void keep_inside_work_area(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = expected_frame(window);
    // Until it is framed, the place a window was moved to is where its frame is to stand.
    const QRect outer(window->pos(), window->size().grownBy(frame));
    const auto whole = [screen](QRect area) {
        return QRect(area.topLeft(), zarvik::whole_logical_size(area.size(), screen->devicePixelRatio()));
    };
    // A window taller than the work area goes over the strip's band rather than lose its buttons.
    const QPoint place =
        zarvik::fit_inside(outer, whole(screen->availableGeometry()), whole(screen->geometry()));
    if (place == outer.topLeft())
        return;
    if (window->frameGeometry() != window->geometry()) {
        window->move(place); // a framed window's position is its frame's
    } else {
        // Not framed yet, Qt takes a move for the client's place: the frame would end up above the place by
        // its title bar (the find window 20 pixels too high at 800 x 600).
        window->move(place + QPoint(frame.left(), frame.top()));
    }
}

void show_normal(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        window->setWindowState(Qt::WindowNoState);
    window->show();
}

namespace {

// Writes the strut of the band `band` (logical pixels along the top of the screen) on `window`, or removes
// it when `band` is null.
void write_top_strut(QWidget *window, const QRect &band)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // left, right, top, bottom, then the start and end of each band along its edge.
    std::array<uint32_t, 12> strut{};
    // The window manager counts device pixels: at 200 % the strip is twice as many as Qt's logical ones.
    const zarvik::ReservedBand device =
        zarvik::reserved_top_band(band, band.height(), window->devicePixelRatio());
    strut[2] = uint32_t(device.bottom);
    strut[8] = uint32_t(device.start_x);
    strut[9] = uint32_t(device.end_x);
    const auto id = xcb_window_t(window->winId());
    for (const char *name : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"}) {
        const xcb_atom_t atom = intern_atom(connection, name);
        if (atom == XCB_ATOM_NONE)
            continue;
        if (band.isNull()) {
            xcb_delete_property(connection, id, atom);
            continue;
        }
        const uint32_t values = std::strcmp(name, "_NET_WM_STRUT") == 0 ? 4 : 12;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_CARDINAL, 32, values,
                            strut.data());
    }
    xcb_flush(connection);
}

// The property `atom` of `window` as 32-bit values, empty when it is not there.
QList<uint32_t> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t atom, xcb_atom_t type)
{
    const QByteArray bytes = window_property(connection, window, atom, type);
    QList<uint32_t> values(bytes.size() / qsizetype(sizeof(uint32_t)));
    std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * sizeof(uint32_t));
    return values;
}

QByteArray window_class(xcb_connection_t *connection, xcb_window_t window)
{
    return window_property(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
}

// The deepest band along the top of the screen (device pixels) that the managed windows reserve: of those
// of this program (their class is the strip's), and of all the others.
struct TopStruts
{
    uint32_t ours = 0;
    uint32_t others = 0;
};

TopStruts top_struts(const QWidget *strip)
{
    xcb_connection_t *connection = x11_connection();
    TopStruts struts;
    if (!connection || !strip->testAttribute(Qt::WA_WState_Created))
        return struts;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QByteArray ours = window_class(connection, xcb_window_t(strip->winId()));
    const xcb_atom_t partial = intern_atom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t plain = intern_atom(connection, "_NET_WM_STRUT");
    for (const uint32_t client :
         cardinals(connection, root, intern_atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        QList<uint32_t> strut = cardinals(connection, client, partial, XCB_ATOM_CARDINAL);
        if (strut.size() < 4)
            strut = cardinals(connection, client, plain, XCB_ATOM_CARDINAL);
        if (strut.size() < 4 || strut.at(2) == 0)
            continue;
        uint32_t &deepest = window_class(connection, client) == ours ? struts.ours : struts.others;
        deepest = std::max(deepest, strut.at(2));
    }
    return struts;
}

} // namespace

QRect StripBand::work_area(const QWidget *strip, const QScreen *screen)
{
    QRect area = screen->availableGeometry();
    // Only where the window manager leaves the owner in its band do strips keep bands.
    if (!running_window_manager().exempts_strut_owner)
        return area;
    const TopStruts struts = top_struts(strip);
    if (struts.ours == 0)
        return area;
    // A strip stands where the area begins without the strips' bands: below the other windows' bands only.
    const double ratio = std::max(1.0, screen->devicePixelRatio());
    const int top = std::max(screen->geometry().top(), int(std::ceil(struts.others / ratio - 1e-9)));
    if (area.top() > top)
        area.setTop(top);
    return area;
}

void StripBand::reserve(QWidget *window, const QRect &outer)
{
    if (refused_ || !running_window_manager().exempts_strut_owner || !x11_connection()) {
        release(window);
        return;
    }
    write_top_strut(window, outer);
    bottom_ = outer.bottom() + 1;
}

bool StripBand::release_if_owner_kept_out(QWidget *window)
{
    if (bottom_ == 0 || !window->isVisible() || window->frameGeometry().top() < bottom_)
        return false;
    refused_ = true;
    release(window);
    return true;
}

void StripBand::release(QWidget *window)
{
    if (bottom_ == 0)
        return;
    write_top_strut(window, {});
    bottom_ = 0;
}

void present_as_tool_palette(QWidget *window)
{
    // Where a tool bar window would lose its frame or its close box, Qt's utility type stands alone.
    if (!running_window_manager().tool_bars_have_close_box)
        return;
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return;
    const xcb_atom_t type = intern_atom(connection, "_NET_WM_WINDOW_TYPE");
    const std::array<xcb_atom_t, 2> types{intern_atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                          intern_atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY")};
    if (type == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), type, XCB_ATOM_ATOM,
                        32, uint32_t(types.size()), types.data());
    xcb_flush(connection);
}
