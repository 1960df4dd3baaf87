// Pictures written relative to the page, so that the page keeps working once it is published.
#include "core/picture_source.h"

#include <QDir>
#include <QRegularExpression>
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

QStringList absolute_picture_paths(QStringView snippet)
{
    static const QRegularExpression value(uR"re((?:src|background)="(/[^"]*)")re"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList paths;
    for (const QRegularExpressionMatch &match : value.globalMatch(snippet))
        if (!paths.contains(match.captured(1)))
            paths.append(match.captured(1));
    return paths;
}

PicturePathsChange relative_picture_paths(QStringView text, const QStringList &pictures,
                                          const QString &document_path)
{
    struct Replacement
    {
        qsizetype at;
        qsizetype length;
        QString relative;
    };
    std::vector<Replacement> found;
    PicturePathsChange change;
    for (const QString &picture : pictures) {
        const QString relative = picture_source(picture, document_path);
        const QString quoted = u'"' + picture + u'"';
        bool present = false;
        for (qsizetype at = text.indexOf(quoted); at >= 0; at = text.indexOf(quoted, at + quoted.size())) {
            present = true;
            if (relative != picture)
                found.push_back({at + 1, picture.size(), relative});
        }
        if (present && relative == picture)
            change.outside.append(picture);
    }
    if (found.empty())
        return change;
    std::sort(found.begin(), found.end(),
              [](const Replacement &a, const Replacement &b) { return a.at < b.at; });
    change.from = found.front().at;
    change.to = found.back().at + found.back().length;
    qsizetype done = change.from;
    for (const Replacement &replacement : found) {
        change.replacement += text.sliced(done, replacement.at - done);
        change.replacement += replacement.relative;
        done = replacement.at + replacement.length;
    }
    return change;
}

} // namespace zarvik
