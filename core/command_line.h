// The pages named on the program's command line, as a file manager's "Open with" or a terminal gives them.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvik {

struct StartDocument
{
    QString path;             // absolute and clean; empty when the command line names no page
    qsizetype not_opened = 0; // further pages named, which one document at a time leaves unopened
};

// The page to open from the arguments after the program's name: a path (relative ones to current_folder)
// or a file:// address of a local file. Only the first is opened; an address of another kind counts as
// not opened. An empty argument is skipped.
StartDocument start_document(const QStringList &arguments, const QString &current_folder);

} // namespace zarvik
