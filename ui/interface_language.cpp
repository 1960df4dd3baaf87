// The program's language: the Russian locale and translations for Qt's own dialogs.
#include "ui/interface_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The few words of Qt's file dialogs that its Russian translation does not have.
class DialogWords : public QTranslator
{
public:
    using QTranslator::QTranslator;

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

void use_russian_interface()
{
    // The platform's dialogs and buttons in Russian ("Да", "Нет", "Открыть"...), and the program's numbers,
    // dates and sizes. Qt's file list asks the system's locale instead: the file dialogs see to that.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication::installTranslator(new DialogWords(qApp));
    auto *qt_translation = new QTranslator(qApp);
    if (qt_translation->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt_translation);
}
