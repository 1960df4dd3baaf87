// The page named on the command line.
#include "core/command_line.h"

#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// A local path for the argument, or empty when it names something that is not a local file.
QString local_path(const QString &argument, const QString &current_folder)
{
    // "file:" starts an address only with its scheme's slashes; "file:notes.html" is a name like another.
    if (argument.startsWith(u"file://"_s, Qt::CaseInsensitive)) {
        const QUrl address(argument);
        // A file on another machine ("file://server/...") is not this computer's.
        const bool here = address.host().isEmpty() || address.host() == u"localhost"_s;
        return address.isValid() && address.isLocalFile() && here ? QDir::cleanPath(address.toLocalFile())
                                                                  : QString();
    }
    return QDir::cleanPath(QDir(current_folder).absoluteFilePath(argument));
}

} // namespace

StartDocument start_document(const QStringList &arguments, const QString &current_folder)
{
    StartDocument start;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (!start.path.isEmpty()) {
            ++start.not_opened;
            continue;
        }
        start.path = local_path(argument, current_folder);
        if (start.path.isEmpty())
            ++start.not_opened;
    }
    return start;
}

} // namespace zarvik
