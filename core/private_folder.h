// Folders of the editor's own files (recovery files, preview and browser copies) that only this user can
// change: checked before use, files made in them relative to the folder itself, never through a link, and
// removed without following links.
#pragma once

#include "core/document_file.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zarvik {

// Why a folder is not one only its user can change.
enum class FolderRefusal {
    None,         // a folder of `owner`'s that neither group nor others may write, in a parent others cannot
                  // rename it out of
    Missing,      // nothing there, or nothing can be (a dangling link is not missing)
    NotAFolder,   // a file, a link (even to a folder) or anything else
    OtherOwner,   // a folder of another user's
    OpenToOthers, // group or others may write it, or its parent's other users could swap it
};

// This process's effective user.
uint current_user();

// What stands at `path`, its last component not followed; its parent too must be owned by `owner` or root
// and, when others may write it, sticky (as /tmp); its group may write it when it is the user's own group.
FolderRefusal check_private_folder(const QString &path, uint owner = current_user());

// Makes `path` and any missing parents (0700) when missing, then checks it as check_private_folder does.
FolderRefusal make_private_folder(const QString &path, uint owner = current_user());

// A new folder "<prefix>XXXXXX" (0700, mkdtemp) in `base`; empty when it cannot be made.
QString make_temporary_private_folder(const QString &base, const QString &prefix);

// The state folder to use for `wanted`: `wanted` itself when it is missing (it is made private when first
// needed) or private to `owner`; else a new private folder made in `fallback_base`, the same one for every
// later call with the same `wanted`. Empty when even that cannot be made.
struct ChosenFolder
{
    QString path;
    FolderRefusal refusal = FolderRefusal::None; // why `wanted` was not taken
};
ChosenFolder choose_private_folder(const QString &wanted, const QString &fallback_base,
                                   uint owner = current_user());

// Where a replacement state folder is made: $XDG_RUNTIME_DIR when it is private to us, else the system's
// temporary folder.
QString fallback_state_base();

// The message telling the user that `wanted` was refused and `used` holds the files instead.
QString refused_folder_message(const QString &wanted, FolderRefusal refusal, const QString &used);

// Writes the chunks to the file `relative` (its folders made 0700 as needed) below the folder `root`, which
// must be private to us: every folder on the way is opened relative to the one before, none through a link,
// and the file is made anew (0600, O_EXCL), whatever stood there removed first and never followed.
// CannotCreate or StreamWrite on failure; a failed write leaves no file.
FileError write_in_private_folder(const QString &root, const QString &relative,
                                  const QList<QByteArrayView> &chunks);

// Removes `name` in `folder` and, when it is a folder, everything in it, walking by open folders: links are
// removed, never followed. False when something could not be removed.
bool remove_without_following_links(const QString &folder, const QString &name);

} // namespace zarvik
