// Program entry: builds the eleven windows and runs until the main window has closed.
#include "core/command_line.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/interface_language.h"
#include "ui/main_panel.h"
#include "ui/session_end.h"
#include "ui/web_loader.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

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
    main_form->focus_editor(); // what is typed first belongs to the page
    // A page named on the command line (a file manager's "Open with"), after the recovery question that
    // creating the windows may have asked.
    const zarvik::StartDocument start =
        zarvik::start_document(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (!start.path.isEmpty() || start.not_opened > 0)
        open_start_page(start.path, start.not_opened);

    // An end from outside skips the exit's question: the text typed since the last copy goes to the recovery
    // file, which the next start offers, as after a crash.
    SessionEnd session_end;
    QObject::connect(&session_end, &SessionEnd::end_requested, main_form, [](int signal_number) {
        window_form->keep_recovery_copy_for_next_start();
        QApplication::exit(128 + signal_number);
    });
    QObject::connect(&session_end, &SessionEnd::save_requested, main_form,
                     [] { window_form->keep_recovery_copy_for_next_start(); });
    // The display's library ends the program with exit() when the connection to the display is lost.
    SessionEnd::keep_at_unexpected_exit([] {
        if (window_form)
            window_form->keep_recovery_copy_for_next_start();
    });
    SessionEnd::set_armed(true);
    const int result = QApplication::exec();
    SessionEnd::set_armed(false);
    destroy_forms();
    return result;
}
