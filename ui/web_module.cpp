// Entry of the browser-engine module, which the program loads on its first page so that start-up never
// pays for the engine.
#include "ui/page_view.h"
#include "ui/web_view.h"

extern "C" Q_DECL_EXPORT PageView *zarvik_create_page_view(QWidget *parent)
{
    static const bool registered = (register_page_scheme(), true);
    Q_UNUSED(registered);
    return create_web_page_view(parent);
}
