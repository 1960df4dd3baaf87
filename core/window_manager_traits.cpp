// Window manager traits by name.
#include "core/window_manager_traits.h"

namespace zarvik {

WindowManagerTraits window_manager_traits(QStringView name)
{
    WindowManagerTraits traits;
    // GNOME's window manager, alone ("Mutter") or inside its shell, and forks that keep its name in theirs.
    if (name.contains(u"Mutter", Qt::CaseInsensitive) || name.contains(u"GNOME Shell", Qt::CaseInsensitive)) {
        traits.exempts_strut_owner = false;
        traits.tool_bars_have_close_box = false;
        traits.views_rise_over_tool_windows = true;
    } else if (name.compare(u"KWin", Qt::CaseInsensitive) == 0) {
        traits.exempts_strut_owner = false;
        traits.tool_bars_have_close_box = false;
        traits.hides_utilities_of_inactive_applications = true;
        traits.views_rise_over_tool_windows = true;
    }
    return traits;
}

} // namespace zarvik
