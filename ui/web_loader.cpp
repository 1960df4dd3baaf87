// Loading the browser engine module on demand.
#include "ui/web_loader.h"

#include "ui/error_box.h"
#include "ui/page_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Qt's own (exported) setter of the context the engine shares its GL resources with. The engine asks for it
// at start-up; loaded later, it needs the context to exist before it is initialised.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

using CreatePageView = PageView *(*)(QWidget *);

QString module_path()
{
    const QString folder = QCoreApplication::applicationDirPath();
    // Beside the program in the build tree; once installed, in the program's own folder under the libraries
    // (ZARVIK_MODULE_DIR, relative to the installation's prefix).
    const QString installed =
        folder + u"/../"_s + QLatin1StringView(ZARVIK_MODULE_DIR) + u"/libzarvik_web.so"_s;
    const QString candidates[] = {folder + u"/libzarvik_web.so"_s, installed};
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

PageView *load_and_create(QWidget *parent)
{
    static CreatePageView create = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (!QOpenGLContext::globalShareContext()) {
            auto *context = new QOpenGLContext(qApp);
            if (context->create())
                qt_gl_set_global_share_context(context);
            else
                delete context;
        }
        QLibrary module(module_path());
        create = reinterpret_cast<CreatePageView>(module.resolve("zarvik_create_page_view"));
        if (!create)
            show_error(u"Не удалось загрузить модуль браузера: "_s + module.errorString());
    }
    return create ? create(parent) : nullptr;
}

} // namespace

void prepare_web_sandbox()
{
#ifdef Q_OS_UNIX
    // The browser engine refuses to run as root with its sandbox on; ordinary users keep it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

void install_web_engine_loader()
{
    set_page_view_factory(&load_and_create);
}
