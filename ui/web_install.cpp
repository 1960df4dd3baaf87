// Rendering pages with the engine linked in (tests that render pages); the program loads it as a module.
#include "ui/page_view.h"
#include "ui/web_loader.h"
#include "ui/web_view.h"

#include <QCoreApplication>

void prepare_web_engine()
{
    prepare_web_sandbox();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    register_page_scheme();
}

void install_web_page_view()
{
    set_page_view_factory(&create_web_page_view);
}
