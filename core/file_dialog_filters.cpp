// File dialog filters.
#include "core/file_dialog_filters.h"

using namespace Qt::StringLiterals;

namespace zarvik {

QStringList name_filters(QStringView pairs)
{
    QStringList filters;
    const QList<QStringView> parts = pairs.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QStringView pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns.append(pattern.trimmed().toString());
        QString description = parts[i].toString();
        // Qt shows the patterns in brackets itself when the description already lists them.
        filters.append(description + u" ("_s + patterns.join(u' ') + u')');
    }
    return filters;
}

QString open_dialog_filter()
{
    return u"Файлы HTML|*.html;*.htm|Текстовые файлы (*.txt,*.dat)|*.txt;*.dat;|Все файлы (*.*)|*.*"_s;
}

QString save_dialog_filter()
{
    return u"Файлы HTML|*.html;*.htm|Текстовые файлы (*.txt,*.dat)|*.txt;*.dat|Все файлы (*.*)|*.*"_s;
}

} // namespace zarvik
