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
        for (QStringView pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            // "*.*" promises every file; on this system it would leave out the names without a dot.
            const QStringView trimmed = pattern.trimmed();
            patterns.append(trimmed == u"*.*" ? u"*"_s : trimmed.toString());
        }
        QString description = parts[i].toString();
        // The dialogs hide this bracket (HideNameFilterDetails): the description shows as written.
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
