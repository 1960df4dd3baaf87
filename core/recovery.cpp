// The recovery files in the user's private state folder, one per running copy.
#include "core/recovery.h"

#include "core/file_names.h"
#include "core/private_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QTemporaryFile>
#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// A regular file itself, not a link to one: a planted link must neither be written through nor followed.
bool is_plain_file(const QFileInfo &info)
{
    return !info.isSymLink() && info.isFile();
}

// Creates the folder and any missing parents readable by the user only; true when a folder of the user's
// that nobody else may change is there.
bool ensure_private_folder(const QString &folder)
{
    return make_private_folder(folder) == FolderRefusal::None;
}

// The state folder the environment names.
QString wanted_state_folder()
{
    // Qt 6.4 knows no state location; an empty or relative value is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.local/state"_s;
    return QDir::cleanPath(base + u"/zarvik"_s);
}

} // namespace

QString recovery_folder()
{
    return choose_private_folder(wanted_state_folder(), fallback_state_base()).path;
}

QString state_folder_notice()
{
    static std::atomic<bool> told = false;
    const QString wanted = wanted_state_folder();
    const ChosenFolder chosen = choose_private_folder(wanted, fallback_state_base());
    if (chosen.refusal == FolderRefusal::None || told.exchange(true))
        return {};
    return refused_folder_message(wanted, chosen.refusal, chosen.path);
}

QString recovery_path()
{
    return recovery_folder() + u"/tmp.tmp"_s;
}

bool recovery_exists(const QString &path)
{
    return is_plain_file(QFileInfo(path));
}

FileError write_recovery(const QList<QByteArrayView> &chunks, const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !ensure_private_folder(info.absolutePath()))
        return FileError::CannotCreate;
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return FileError::CannotCreate;
    return write_whole_file(path, chunks, Durability::Unsynced).error;
}

FileError write_recovery(const QList<QByteArrayView> &chunks, const QString &path, const RecoveryPage &page)
{
    const FileError error = write_recovery(chunks, path);
    if (error != FileError::None)
        return error;
    qint64 size = 0;
    for (const QByteArrayView chunk : chunks)
        size += chunk.size();
    write_recovery_page(path, page, size);
    return error;
}

void remove_recovery(const QString &path)
{
    const QString note = recovery_page_path(path);
    for (const QString &file : {path, spare_path(path), note, spare_path(note)}) {
        if (is_plain_file(QFileInfo(file)))
            QFile::remove(file);
    }
}

namespace {

// Names after the first copy's: "tmp-2.tmp" up to this many copies at once.
constexpr int max_copies = 999;

QString slot_name(int slot)
{
    return slot == 1 ? u"tmp.tmp"_s : u"tmp-%1.tmp"_s.arg(slot);
}

} // namespace

RecoveryOwner::RecoveryOwner(QString folder) : folder_(std::move(folder)) {}

RecoveryOwner::~RecoveryOwner() = default; // each QLockFile unlocks (and removes its lock) as it goes

std::unique_ptr<QLockFile> RecoveryOwner::try_lock(const QString &path) const
{
    auto lock = std::make_unique<QLockFile>(path + u".lock"_s);
    // Only a dead owner makes a lock stale, never its age: a copy may run for weeks.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

namespace {

// Whether the lock at lock_path may be a running copy's: readable (QLockFile has already broken the readable
// locks of dead local owners), or held locked right now by a copy that is still writing it.
bool lock_may_be_live(const QString &lock_path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (QLockFile(lock_path).getLockInfo(&pid, &host, &application))
        return true;
    const int descriptor =
        ::open(QFile::encodeName(lock_path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor >= 0) {
        const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0;
        ::close(descriptor);
        return held;
    }
    return false;
}

// Takes away a lock that cannot be a live copy's: an empty or unreadable file, or a folder (only an empty
// one: this never deletes anything with content). False when it is still there.
bool remove_broken_lock(const QString &lock_path)
{
    const QFileInfo info(lock_path);
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(lock_path);
    return QFile::remove(lock_path) || !QFileInfo::exists(lock_path);
}

} // namespace

QStringList RecoveryOwner::lock_orphans()
{
    static const QRegularExpression name(u"^tmp(-[0-9]+)?\\.tmp$"_s);
    QList<QFileInfo> found;
    const QFileInfoList entries = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!name.match(entry.fileName()).hasMatch() || !is_plain_file(entry))
            continue;
        const QString path = entry.absoluteFilePath();
        if (path == own_path_ || orphans_.count(path))
            continue;
        std::unique_ptr<QLockFile> lock = try_lock(path);
        if (!lock) {
            // A copy killed while writing its lock, a lock damaged on disk or a folder in its place:
            // none of these is a live copy, and its text must still be offered.
            const QString lock_path = path + u".lock"_s;
            if (lock_may_be_live(lock_path))
                continue;
            if (remove_broken_lock(lock_path))
                lock = try_lock(path);
            // Where no lock can be taken (a read-only folder) the file is offered unlocked.
        }
        orphans_.emplace(path, std::move(lock));
        found.append(entry);
    }
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &entry : std::as_const(found))
        paths.append(entry.absoluteFilePath());
    return paths;
}

void RecoveryOwner::adopt(const QString &orphan)
{
    auto found = orphans_.find(orphan);
    if (found == orphans_.end())
        return;
    own_lock_ = std::move(found->second);
    own_path_ = orphan;
    orphans_.erase(found);
}

void RecoveryOwner::discard(const QString &orphan)
{
    auto found = orphans_.find(orphan);
    if (found == orphans_.end())
        return;
    remove_recovery(orphan);
    orphans_.erase(found); // unlocks: the name is free again
}

void RecoveryOwner::release_orphans()
{
    orphans_.clear();
}

QString RecoveryOwner::own_path()
{
    if (!own_path_.isEmpty())
        return own_path_;
    // The lock files need the folder; without it there is nothing to claim (write() reports it).
    if (!ensure_private_folder(folder_))
        return {};
    for (int slot = 1; slot <= max_copies; ++slot) {
        const QString path = QDir(folder_).filePath(slot_name(slot));
        if (orphans_.count(path))
            continue; // an orphan this copy is still asking about
        std::unique_ptr<QLockFile> lock = try_lock(path);
        if (!lock)
            continue; // a live copy's
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            continue; // an orphan left for a later start, or something that is not ours
        own_lock_ = std::move(lock);
        own_path_ = path;
        return own_path_;
    }
    return {};
}

FileError RecoveryOwner::write(const QList<QByteArrayView> &chunks)
{
    const QString path = own_path();
    if (path.isEmpty())
        return FileError::CannotCreate;
    return write_recovery(chunks, path);
}

FileError RecoveryOwner::write(const QList<QByteArrayView> &chunks, const RecoveryPage &page)
{
    const QString path = own_path();
    if (path.isEmpty())
        return FileError::CannotCreate;
    return write_recovery(chunks, path, page);
}

bool RecoveryOwner::exists()
{
    const QString path = own_path();
    return !path.isEmpty() && recovery_exists(path);
}

void RecoveryOwner::remove()
{
    if (!own_path_.isEmpty())
        remove_recovery(own_path_);
}

RecoveryWriteReport::Notice RecoveryWriteReport::note(bool written)
{
    if (written == !failing_)
        return Notice::None;
    failing_ = !written;
    return written ? Notice::WritingAgain : Notice::Failed;
}

QString write_safety_copy(const QString &document_path, const QList<QByteArrayView> &chunks)
{
    const QString folder = recovery_folder();
    if (!ensure_private_folder(folder))
        return {};
    // QTemporaryFile makes the file 0600 under a name no other file has, and removes it unless kept.
    QTemporaryFile file(folder + u'/' +
                        fitted_file_name(u"safety-", QFileInfo(document_path).fileName(), u".XXXXXX"));
    if (!file.open())
        return {};
    for (const QByteArrayView chunk : chunks) {
        if (file.write(chunk.data(), chunk.size()) != chunk.size())
            return {};
    }
    if (!file.flush())
        return {};
    const bool synced = ::fsync(file.handle()) == 0;
    file.close();
    if (!synced || file.error() != QFileDevice::NoError)
        return {};
    file.setAutoRemove(false);
    return file.fileName();
}

} // namespace zarvik
