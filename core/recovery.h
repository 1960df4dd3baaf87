// Where the recovery file lives and how it is written, found and removed, keeping it private to the user.
#pragma once

#include "core/document_file.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zarvik {

// The user's own state folder for the editor: $XDG_STATE_HOME/zarvik when the variable holds an absolute
// path, else ~/.local/state/zarvik; on Windows the local application data folder plus "/zarvik".
QString recovery_folder();

// recovery_folder() + "/tmp.tmp".
QString recovery_path();

// True when a regular file (not a link, not a folder) stands at the recovery path.
bool recovery_exists();

// Replaces the recovery file with the chunks, creating the folder (0700) when missing; the file is 0600.
// A link (dangling or not), a folder or any other non-file at the path gives CannotCreate and is left as
// it was; a failed write leaves the previous recovery file intact.
FileError write_recovery(const QList<QByteArrayView> &chunks);

// Removes the recovery file if it is a regular file; silent on failure, never removes anything else.
void remove_recovery();

// Writes the chunks, synced, to a new private file "safety-<document file name>.XXXXXX" (0600) in the
// recovery folder, before the document is overwritten in place. Returns its path; empty when it could not
// be written whole, and then no copy is left.
QString write_safety_copy(const QString &document_path, const QList<QByteArrayView> &chunks);

} // namespace zarvik
