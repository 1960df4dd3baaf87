// Program entry: builds the eleven windows and runs until the main window has closed.
#include "ui/forms.h"
#include "ui/interface_language.h"
#include "ui/main_panel.h"
#include "ui/web_loader.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Window placement needs X11; under Wayland the program runs through XWayland when it is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    prepare_web_sandbox();

    QApplication application(argc, argv);
    QApplication::setApplicationName(u"zarvik"_s);
    QApplication::setQuitOnLastWindowClosed(false); // the main window's close handling ends the program
    QGuiApplication::setDesktopFileName(u"org.zarvik.Zarvik"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/zarvik.svg"_s));

    use_russian_interface();

    install_web_engine_loader();
    create_forms();
    main_form->show();
    // A page named on the command line (a file manager's "Open with"), after the recovery question that
    // creating the windows may have asked.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        open_start_page(QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(1))));
    // Window frames are known once the window system has decorated the windows: place them again.
    QTimer::singleShot(300, main_form, &Tmain_form::arrange_windows);
    const int result = QApplication::exec();
    destroy_forms();
    return result;
}
