// Program entry: builds the eleven windows and runs until the main window has closed.
#include "ui/forms.h"
#include "ui/main_panel.h"
#include "ui/web_loader.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The few words of Qt's file dialogs that its Russian translation does not have.
class DialogWords : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(source, "Folder") == 0)
            return u"Папка"_s;
        if (qstrcmp(source, "Drive") == 0)
            return u"Диск"_s;
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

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

    // The platform's dialogs and buttons in Russian ("Да", "Нет", "Открыть"...).
    // Sizes, dates and the file types' names in Qt's dialogs in Russian too, whatever the system says.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Names Qt's own translation lacks (the file dialog's "Folder").
    DialogWords dialog_words;
    QApplication::installTranslator(&dialog_words);
    QTranslator qt_translation;
    if (qt_translation.load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_translation);

    install_web_engine_loader();
    create_forms();
    main_form->show();
    // A page named on the command line (a file manager's "Open with") opens as Open opens it, after the
    // recovery question that creating the windows may have asked.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        main_form->open_document(QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(1))));
    // Window frames are known once the window system has decorated the windows: place them again.
    QTimer::singleShot(300, main_form, &Tmain_form::arrange_windows);
    const int result = QApplication::exec();
    destroy_forms();
    return result;
}
