// Paths the preview and the help page are shown at.
#include "core/preview_paths.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zarvik {

QString preview_document_path(const QString &document_path, const QString &start_folder)
{
    if (document_path.isEmpty())
        return start_folder + u"/untitled.html"_s;
    const QFileInfo document(document_path);
    return document.absolutePath() + u'/' + document.fileName();
}

QStringList help_page_candidates(const QString &program_folder)
{
    return {program_folder + u"/help/hs.html"_s, program_folder + u"/../help/hs.html"_s,
            program_folder + u"/../share/zarvik/help/hs.html"_s};
}

QString help_page_path(const QString &help_path, const QString &program_folder)
{
    if (QFileInfo::exists(help_path))
        return help_path;
    // Started elsewhere than its own folder (from a documents folder, say): the page that came with the
    // program.
    for (const QString &candidate : help_page_candidates(program_folder)) {
        const QFileInfo page(candidate);
        if (page.isFile())
            return page.canonicalFilePath();
    }
    return help_path;
}

} // namespace zarvik
