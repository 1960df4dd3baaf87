// Reading a document file whole and writing one without losing the old text or what the file is, with the
// errors reported to the user.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zarvik {

enum class FileError { None, CannotOpen, CannotCreate, StreamWrite, TooLarge, NoSafetyCopy, NoMemory };

// Files above this size are refused on open: the editor would choke on them.
inline constexpr qint64 document_size_limit = 256LL * 1024 * 1024;

// What a write came to. safety_copy names the private file holding the whole new text when a write in
// place failed part-way (the document itself may then be cut short); empty otherwise.
struct WriteResult
{
    FileError error = FileError::None;
    QString safety_copy;
};

// The message shown for an error, without a full stop (the error box adds it); empty for None.
QString file_error_message(FileError error, const QString &path);
// The same for a write, followed by where the safety copy is when there is one.
QString file_error_message(const WriteResult &result, const QString &path);

struct LoadedFile
{
    FileError error = FileError::None;
    QByteArray bytes; // the whole file; empty on error
};

// Reads the whole file. A missing name, an empty name, a folder, anything but a regular file (also
// through a link) or a failed read gives CannotOpen; a file larger than size_limit gives TooLarge.
LoadedFile read_whole_file(const QString &path, qint64 size_limit = document_size_limit);

// Synced (document saves): a link at the path is followed to its target, and an existing target keeps its
// permissions, owner and group. The new content, synced, replaces the target by a rename, so a failure
// leaves the old content. Where a replacement would change what the file is (other hard links to it, an
// owner or group the new file cannot be given, a folder that refuses new files) the target is rewritten in
// place instead, once a synced safety copy of the whole content is in the recovery folder; the copy is
// removed after a good write and kept, its path in the result, after a failed one. (Windows keeps the plain
// replacement.)
// Unsynced (autosave): no fsync, so it costs about one write. Over an existing regular file the content
// goes into the spare beside it (spare_path), over the spare's old content, and the two trade places in one
// step: the target always holds a whole copy, the spare the copy before, and no blocks are freed and
// allocated again. Where that cannot be (no target yet, a file system that cannot trade, a spare that is
// not a private file of ours) a new temporary file is renamed over the target. The file is readable by the
// owner only; a link at the path is replaced, not followed.
enum class Durability { Synced, Unsynced };

// The spare an unsynced write keeps beside `path`; whoever removes the file removes the spare too.
QString spare_path(const QString &path);

// Writes the chunks one after another as the file's content (see Durability). A folder that does not
// exist, a target that is not a regular file or an empty path give CannotCreate, as does a target that can
// be neither replaced nor opened for writing; a write that fails part-way gives StreamWrite; a safety copy
// that cannot be written gives NoSafetyCopy, the target untouched.
WriteResult write_whole_file(const QString &path, const QList<QByteArrayView> &chunks, Durability durability);

// What a document file was when the editor last read or wrote it, to tell whether another program has
// written it since: in place (size, time) or by writing a new file over its name (inode). Links are followed,
// as a save follows them.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modified_nanoseconds = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at path now; exists is false when no file is there (or it cannot be examined).
FileStamp file_stamp(const QString &path);

// Whether a save over path would overwrite what another program wrote after `known` was taken: the file is
// there and differs from it. A file that has gone meanwhile loses nothing by the save, so it does not count.
bool changed_by_others(const QString &path, const FileStamp &known);
// The question asked before such a save: Yes overwrites, No keeps the file and the editor's text.
QString changed_by_others_question(const QString &path);

} // namespace zarvik
