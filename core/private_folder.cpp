// Folders only this user can change, and files made and removed in them without following links.
#include "core/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

FolderRefusal judge(const struct stat &status, uint owner)
{
    if (!S_ISDIR(status.st_mode))
        return FolderRefusal::NotAFolder;
    if (status.st_uid != owner)
        return FolderRefusal::OtherOwner;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return FolderRefusal::OpenToOthers;
    return FolderRefusal::None;
}

// A parent in which nobody but `owner` and root can rename or replace what it holds: theirs, and writable by
// others only when sticky (as /tmp). Its group may write when the group is the user's own (a umask of 002
// with a group per user makes ~/.local/state so).
bool parent_holds_firmly(const QString &path, uint owner)
{
    struct stat status = {};
    if (::stat(native(QFileInfo(path).absolutePath()).constData(), &status) != 0)
        return false;
    if (status.st_uid != owner && status.st_uid != 0)
        return false;
    if ((status.st_mode & S_ISVTX) != 0)
        return true;
    const bool group_is_ours = status.st_uid == owner && status.st_gid == ::getegid();
    return (status.st_mode & S_IWOTH) == 0 && ((status.st_mode & S_IWGRP) == 0 || group_is_ours);
}

// Closes a descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

int open_folder_at(int folder, const char *name)
{
    return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes `name` in the open folder `folder`: its contents first when it is a folder (not a link to one).
bool remove_at(int folder, const char *name, int depth)
{
    struct stat status = {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(folder, name, 0) == 0 || errno == ENOENT;
    if (depth > 256)
        return false;
    const int inner = open_folder_at(folder, name);
    if (inner < 0)
        return false;
    DIR *listing = ::fdopendir(inner); // owns `inner` from here
    if (!listing) {
        ::close(inner);
        return false;
    }
    bool removed = true;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArrayView entry_name(entry->d_name);
        if (entry_name == "." || entry_name == "..")
            continue;
        removed = remove_at(::dirfd(listing), entry->d_name, depth + 1) && removed;
    }
    ::closedir(listing);
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 && removed;
}

} // namespace

uint current_user()
{
    return ::geteuid();
}

FolderRefusal check_private_folder(const QString &path, uint owner)
{
    struct stat status = {};
    // Where nothing can stand (a file in the way above it), it is missing, and making it fails.
    if (::lstat(native(path).constData(), &status) != 0)
        return FolderRefusal::Missing;
    const FolderRefusal refusal = judge(status, owner);
    if (refusal != FolderRefusal::None)
        return refusal;
    return parent_holds_firmly(path, owner) ? FolderRefusal::None : FolderRefusal::OpenToOthers;
}

FolderRefusal make_private_folder(const QString &path, uint owner)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    FolderRefusal refusal = check_private_folder(absolute, owner);
    if (refusal != FolderRefusal::Missing)
        return refusal;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !QFileInfo(parent).isDir()) {
        // Missing parents are made private too; an existing parent is as it is.
        const FolderRefusal above = make_private_folder(parent, owner);
        if (above != FolderRefusal::None && above != FolderRefusal::OpenToOthers &&
            above != FolderRefusal::OtherOwner)
            return FolderRefusal::Missing;
    }
    if (::mkdir(native(absolute).constData(), 0700) != 0 && errno != EEXIST)
        return FolderRefusal::Missing;
    // Judged as it now stands: another copy of the program may have made it meanwhile, or someone else.
    return check_private_folder(absolute, owner);
}

QString make_temporary_private_folder(const QString &base, const QString &prefix)
{
    QByteArray name = native(QDir(base).filePath(prefix + u"XXXXXX"_s));
    if (!::mkdtemp(name.data()))
        return {};
    return QFile::decodeName(name);
}

ChosenFolder choose_private_folder(const QString &wanted, const QString &fallback_base, uint owner)
{
    const FolderRefusal refusal = check_private_folder(wanted, owner);
    if (refusal == FolderRefusal::None || refusal == FolderRefusal::Missing)
        return {wanted, FolderRefusal::None};
    static std::mutex mutex;
    static std::map<QString, QString> replacements;
    const std::lock_guard lock(mutex);
    QString &replacement = replacements[wanted];
    if (replacement.isEmpty() || check_private_folder(replacement, owner) != FolderRefusal::None)
        replacement = make_temporary_private_folder(fallback_base, u"zarvik-"_s);
    return {replacement, refusal};
}

QString fallback_state_base()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        check_private_folder(runtime) == FolderRefusal::None)
        return runtime;
    return QDir::tempPath();
}

QString refused_folder_message(const QString &wanted, FolderRefusal refusal, const QString &used)
{
    QString why;
    switch (refusal) {
    case FolderRefusal::None:
    case FolderRefusal::Missing:
        return {};
    case FolderRefusal::NotAFolder:
        why = u"это не папка, а ссылка или файл"_s;
        break;
    case FolderRefusal::OtherOwner:
        why = u"она принадлежит другому пользователю"_s;
        break;
    case FolderRefusal::OpenToOthers:
        why = u"её могут изменить или подменить другие пользователи"_s;
        break;
    }
    const QString place = used.isEmpty() ? u"Копии восстановления и просмотра не будут записываться"_s
                                         : u"Копии восстановления и просмотра хранятся до конца работы в "
                                           u"новой личной папке %1; после сбоя следующий запуск их не "
                                           u"найдёт"_s.arg(QDir::toNativeSeparators(used));
    return u"Папка %1 не используется: %2. %3."_s.arg(QDir::toNativeSeparators(wanted), why, place);
}

FileError write_in_private_folder(const QString &root, const QString &relative,
                                  const QList<QByteArrayView> &chunks)
{
    if (check_private_folder(root) != FolderRefusal::None)
        return FileError::CannotCreate;
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(u".."_s) || parts.contains(u"."_s))
        return FileError::CannotCreate;
    Descriptor folder(::open(native(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return FileError::CannotCreate;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = native(parts[i]);
        if (::mkdirat(folder.get(), name.constData(), 0700) != 0 && errno != EEXIST)
            return FileError::CannotCreate;
        Descriptor inner(open_folder_at(folder.get(), name.constData()));
        if (inner.get() < 0)
            return FileError::CannotCreate; // a link or a file where a folder should be
        folder = std::move(inner);
    }
    const QByteArray name = native(parts.last());
    // A new file each time: a reader of the previous copy keeps what it opened, and a planted link goes.
    if (!remove_at(folder.get(), name.constData(), 0))
        return FileError::CannotCreate;
    Descriptor file(::openat(folder.get(), name.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (file.get() < 0)
        return FileError::CannotCreate;
    for (const QByteArrayView chunk : chunks) {
        const char *data = chunk.data();
        qsizetype left = chunk.size();
        while (left > 0) {
            const ssize_t written = ::write(file.get(), data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                ::unlinkat(folder.get(), name.constData(), 0);
                return FileError::StreamWrite;
            }
            data += written;
            left -= written;
        }
    }
    if (::close(file.release()) != 0) {
        ::unlinkat(folder.get(), name.constData(), 0);
        return FileError::StreamWrite;
    }
    return FileError::None;
}

bool remove_without_following_links(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name == u"."_s || name == u".."_s)
        return false;
    const Descriptor opened(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened.get() >= 0 && remove_at(opened.get(), native(name).constData(), 0);
}

} // namespace zarvik
