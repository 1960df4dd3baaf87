// Pictures written relative to the page, so that the page keeps working once it is published.
#include "core/picture_source.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace zarvik {

QString picture_source(const QString &picture_path, const QString &document_path)
{
    if (document_path.isEmpty() || !QDir::isAbsolutePath(picture_path) ||
        !QDir::isAbsolutePath(document_path))
        return picture_path;
    const QString document = QDir::cleanPath(document_path);
    // The folder with its closing slash ("/" at the root), so that "/site2/a.png" is not inside "/site".
    const QString folder = document.left(document.lastIndexOf(u'/') + 1);
    const QString picture = QDir::cleanPath(picture_path);
    if (!picture.startsWith(folder) || picture.size() == folder.size())
        return picture_path;
    QStringList names = picture.mid(folder.size()).split(u'/');
    // Left as they are: the characters a path segment may hold. ':' is encoded, or a first name such as
    // "c:a.png" would read as a scheme; '&' too, so the attribute never holds a character reference.
    for (QString &name : names)
        name = QString::fromLatin1(QUrl::toPercentEncoding(name, "!$'()*+,;=@"));
    return names.join(u'/');
}

} // namespace zarvik
