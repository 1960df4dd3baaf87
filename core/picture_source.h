// How a wizard writes the path of a picture chosen in the picture dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zarvik {

// The src a page saved at `document_path` should use for the picture at `picture_path` (both absolute).
// A picture in the document's folder or below it becomes a relative URL: forward slashes, every name
// percent-encoded where a URL needs it (space, '#', '%', '?', '&', ':', '"', non-ASCII as UTF-8...).
// Anything else (an untitled document's empty path, a picture outside the folder, a relative picture path)
// comes back unchanged.
QString picture_source(const QString &picture_path, const QString &document_path);

// The absolute paths a wizard's snippet writes as a src="…" or background="…" value, in order.
QStringList absolute_picture_paths(QStringView snippet);

// What the first save of a page at `document_path` changes in its `text`: every `pictures` path written as
// a quoted attribute value there becomes relative (picture_source). One range [from, to) of the text is
// replaced by `replacement`, so the change is one step; from == to when nothing changes. Pictures outside
// the page's folder stay absolute and are listed in `outside`.
struct PicturePathsChange
{
    qsizetype from = 0;
    qsizetype to = 0;
    QString replacement;
    QStringList outside;
};
PicturePathsChange relative_picture_paths(QStringView text, const QStringList &pictures,
                                          const QString &document_path);

} // namespace zarvik
