// Where the recovery files live, which running copy owns which, and how they are written, found and removed,
// keeping them private to the user.
#pragma once

#include "core/document_file.h"
#include "core/recovery_page.h"

#include <QByteArrayView>
#include <QList>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace zarvik {

// The user's own state folder for the editor: $XDG_STATE_HOME/zarvik when the variable holds an absolute
// path, else ~/.local/state/zarvik; on Windows the local application data folder plus "/zarvik". When that
// folder is not private to the user (choose_private_folder: another user's, open to others' writing, a
// link), a new private folder in the runtime or temporary folder instead, the same for the whole run.
QString recovery_folder();

// The message saying that the state folder was refused and where the files are kept instead: the first
// time it is asked for in a run with such a folder, else empty.
QString state_folder_notice();

// recovery_folder() + "/tmp.tmp": the file of the first copy of the program that runs.
QString recovery_path();

// True when a regular file (not a link, not a folder) stands at path.
bool recovery_exists(const QString &path = recovery_path());

// Replaces the recovery file at path with the chunks, creating its folder (0700) when missing; the file is
// 0600. A link (dangling or not), a folder or any other non-file at the path gives CannotCreate and is left
// as it was; a failed write leaves the previous recovery file intact.
FileError write_recovery(const QList<QByteArrayView> &chunks, const QString &path = recovery_path());

// The same, then the note naming the page beside the copy (recovery_page.h). A note that cannot be written is
// left out: the copy is what matters.
FileError write_recovery(const QList<QByteArrayView> &chunks, const QString &path, const RecoveryPage &page);

// Removes the recovery file at path, and its note, if they are regular files; silent on failure, never
// removes anything else.
void remove_recovery(const QString &path = recovery_path());

// The recovery files of the copies of the program that share one state folder. Each running copy owns one
// file ("tmp.tmp", else "tmp-2.tmp", "tmp-3.tmp"...), held by a lock beside it ("tmp.tmp.lock") for as long
// as the copy runs, so no copy ever offers, restores, overwrites or deletes another live copy's text. A
// file whose lock is free (its copy ended without cleaning up, or was killed) is an orphan, to be offered
// at start-up. Dropping the owner releases its locks and leaves its files.
class RecoveryOwner
{
public:
    explicit RecoveryOwner(QString folder = recovery_folder());
    ~RecoveryOwner();
    RecoveryOwner(const RecoveryOwner &) = delete;
    RecoveryOwner &operator=(const RecoveryOwner &) = delete;

    // Locks every orphaned recovery file for this copy and returns their paths, newest first. Files locked
    // by live copies are not listed. Call once, before the first own_path().
    QStringList lock_orphans();
    // Takes a locked orphan over as this copy's own file (its text was restored); the others stay locked
    // until discarded or released.
    void adopt(const QString &orphan);
    // Deletes a locked orphan (its restore was declined) and frees its name.
    void discard(const QString &orphan);
    // Unlocks the orphans neither adopted nor discarded, leaving them for the next copy that starts.
    void release_orphans();

    // This copy's own file: the adopted orphan, else the first name whose lock is free and where no file
    // stands, claimed (locked) on the first call. Empty when no name could be locked (the folder cannot
    // be made): the copy then has no recovery file, and writes report CannotCreate.
    QString own_path();
    FileError write(const QList<QByteArrayView> &chunks);
    FileError write(const QList<QByteArrayView> &chunks, const RecoveryPage &page);
    bool exists();
    // Deletes this copy's own file (New, exit); its name stays claimed.
    void remove();

private:
    std::unique_ptr<QLockFile> try_lock(const QString &path) const;

    QString folder_;
    QString own_path_;
    std::unique_ptr<QLockFile> own_lock_;
    std::map<QString, std::unique_ptr<QLockFile>> orphans_;
};

// Decides which autosave results the user hears about: the first failure, and the first success after
// failures; a failure that keeps repeating stays quiet, so a broken state folder cannot nag on every 25th
// change.
class RecoveryWriteReport
{
public:
    enum class Notice { None, Failed, WritingAgain };
    Notice note(bool written);

private:
    bool failing_ = false;
};

// Writes the chunks, synced, to a new private file "safety-<document file name>.XXXXXX" (0600) in the
// recovery folder, before the document is overwritten in place. Returns its path; empty when it could not
// be written whole, and then no copy is left.
QString write_safety_copy(const QString &document_path, const QList<QByteArrayView> &chunks);

} // namespace zarvik
