// Rendering pages with the engine linked in (tests that render pages); the program loads it as a module.
#include "ui/page_view.h"
#include "ui/web_view.h"

void install_web_page_view()
{
    set_page_view_factory(&create_web_page_view);
}
