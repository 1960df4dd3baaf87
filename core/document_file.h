// Reading a document file whole and replacing a file atomically, with the errors reported to the user.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zarvik {

enum class FileError { None, CannotOpen, CannotCreate, StreamWrite, TooLarge };

// Files above this size are refused on open: the editor would choke on them.
inline constexpr qint64 document_size_limit = 256LL * 1024 * 1024;

// The message shown for an error, without a full stop (the error box adds it); empty for None.
QString file_error_message(FileError error, const QString &path);

struct LoadedFile
{
    FileError error = FileError::None;
    QByteArray bytes; // the whole file; empty on error
};

// Reads the whole file. A missing name, an empty name, a folder, anything but a regular file (also
// through a link) or a failed read gives CannotOpen; a file larger than size_limit gives TooLarge.
LoadedFile read_whole_file(const QString &path, qint64 size_limit = document_size_limit);

// Synced: the new content reaches the disk before it replaces the old (document saves); a save through a
// link replaces the link's target and an existing file keeps its permissions.
// Unsynced: written to a temporary file in the same folder and renamed over the target, no fsync, so it
// costs about one write (autosave); the file is created readable by the owner only and a link at the path
// is replaced, not followed.
enum class Durability { Synced, Unsynced };

// Replaces the file at path with the chunks written one after another. Never leaves a half-written file in
// place of a good one: on any error the old content (or absence) stays. A folder that does not exist, a
// target that is a folder or an empty path give CannotCreate; a write that fails part-way gives StreamWrite.
FileError write_file_atomically(const QString &path, const QList<QByteArrayView> &chunks,
                                Durability durability);

} // namespace zarvik
