// Whole-file reads, and writes of document and recovery files that keep the old text until the new is whole.
#include "core/document_file.h"

#include "core/file_names.h"
#include "core/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// Writes every chunk; false as soon as the device takes less than a whole chunk.
bool write_chunks(QFileDevice &file, const QList<QByteArrayView> &chunks)
{
    for (const QByteArrayView chunk : chunks) {
        if (chunk.isEmpty())
            continue;
        if (file.write(chunk.data(), chunk.size()) != chunk.size())
            return false;
    }
    // The device buffers small writes: a failure of the last ones only shows here.
    return file.flush();
}

// Renames over an existing file in one step (QFile::rename refuses to replace).
bool replace_file(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes every chunk, going on after short writes and interruptions; false on the first error.
bool write_all(int descriptor, const QList<QByteArrayView> &chunks)
{
    for (const QByteArrayView chunk : chunks) {
        const char *data = chunk.data();
        qsizetype left = chunk.size();
        while (left > 0) {
            const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            left -= written;
        }
    }
    return true;
}

// The file a save through `path` writes: links followed as far as they lead, also to a target that does not
// exist yet (the save creates it). Empty for a loop of links.
QString link_target(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == 40)
            return {};
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

// Creates a file beside `target` under a name no other file has; -1 when the folder refuses.
int create_beside(const QString &target, mode_t mode, QString &created)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = u'.' + QString::number(QRandomGenerator::global()->generate64(), 36);
        created = info.absolutePath() + u'/' + fitted_file_name(u".", info.fileName(), suffix);
        const int descriptor =
            ::open(native(created).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Gives a new file the old one's owner, group and permission bits; false where that is not allowed.
bool take_owner_and_mode(int descriptor, const struct stat &old)
{
    struct stat created
    {
    };
    if (::fstat(descriptor, &created) != 0)
        return false;
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(descriptor, old.st_mode & 07777) == 0; // after fchown, which may clear set-id bits
}

// Makes a rename in the folder durable; the content itself is synced before, so a failure here is ignored.
void sync_folder(const QString &file)
{
    const int folder =
        ::open(native(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

// A file nobody may write: no write bit at all (root may write anything), or none that applies to us.
bool is_read_only(const QByteArray &target, const struct stat &status)
{
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(target.constData(), W_OK) != 0 && errno == EACCES;
}

// Rewrites the existing regular file `target` itself, keeping its inode and with it every name, the owner,
// the group and the permissions; the whole content goes to a safety copy first.
WriteResult write_in_place(const QString &target, const QList<QByteArrayView> &chunks)
{
    // Opened before anything is written: a file that cannot be written gets no safety copy. O_NONBLOCK keeps
    // a pipe put there meanwhile from blocking the open; it changes nothing for a regular file.
    const int descriptor = ::open(native(target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return {FileError::CannotCreate, {}};
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return {FileError::CannotCreate, {}};
    }
    const QString safety_copy = write_safety_copy(target, chunks);
    if (safety_copy.isEmpty()) {
        ::close(descriptor);
        return {FileError::NoSafetyCopy, {}};
    }
    const bool written =
        ::ftruncate(descriptor, 0) == 0 && write_all(descriptor, chunks) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed)
        return {FileError::StreamWrite, safety_copy};
    QFile::remove(safety_copy);
    return {};
}

WriteResult write_synced(const QString &path, const QList<QByteArrayView> &chunks)
{
    const QString target = link_target(path);
    if (target.isEmpty())
        return {FileError::CannotCreate, {}};
    struct stat old
    {
    };
    const bool exists = ::stat(native(target).constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return {FileError::CannotCreate, {}};
    // A read-only file is the user's word that it is not to be written: a rename would replace it anyway.
    if (exists && is_read_only(native(target), old))
        return {FileError::CannotCreate, {}};
    // The file's other names would keep the old text after a rename.
    if (exists && old.st_nlink > 1)
        return write_in_place(target, chunks);
    QString temporary;
    // A new file gets the usual permissions (0666 less the umask); a replacement first only the owner's.
    const int descriptor = create_beside(target, exists ? 0600 : 0666, temporary);
    if (descriptor < 0)
        return exists ? write_in_place(target, chunks) : WriteResult{FileError::CannotCreate, {}};
    if (exists && !take_owner_and_mode(descriptor, old)) {
        ::close(descriptor);
        ::unlink(native(temporary).constData());
        return write_in_place(target, chunks);
    }
    const bool written = write_all(descriptor, chunks) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        ::unlink(native(temporary).constData());
        return {FileError::StreamWrite, {}};
    }
    if (::rename(native(temporary).constData(), native(target).constData()) != 0) {
        ::unlink(native(temporary).constData());
        return {FileError::CannotCreate, {}};
    }
    sync_folder(target);
    return {};
}

enum class Exchange { Done, WriteFailed, Unavailable };

// Writes the spare beside an existing regular file over its old content, then trades the two in one step.
Exchange write_by_exchange(const QString &path, const QList<QByteArrayView> &chunks)
{
#ifdef RENAME_EXCHANGE
    const QByteArray target = native(path);
    struct stat target_status
    {
    };
    if (::lstat(target.constData(), &target_status) != 0 || !S_ISREG(target_status.st_mode))
        return Exchange::Unavailable;
    const QByteArray spare = native(spare_path(path));
    const int descriptor =
        ::open(spare.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (descriptor < 0)
        return Exchange::Unavailable;
    // Only a private file of ours with no other name is written over.
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        status.st_uid != ::geteuid() || ::fchmod(descriptor, 0600) != 0) {
        ::close(descriptor);
        return Exchange::Unavailable;
    }
    qsizetype size = 0;
    for (const QByteArrayView chunk : chunks)
        size += chunk.size();
    // Written over, then cut to length: the old blocks are reused rather than freed and taken again.
    const bool written = write_all(descriptor, chunks) && ::ftruncate(descriptor, off_t(size)) == 0;
    if (::close(descriptor) != 0 || !written) {
        ::unlink(spare.constData());
        return Exchange::WriteFailed;
    }
    if (::renameat2(AT_FDCWD, spare.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0) {
        ::unlink(spare.constData());
        return Exchange::Unavailable;
    }
    return Exchange::Done;
#else
    Q_UNUSED(path);
    Q_UNUSED(chunks);
    return Exchange::Unavailable;
#endif
}

WriteResult write_unsynced(const QString &path, const QList<QByteArrayView> &chunks)
{
    const QFileInfo target(path);
    if (target.isDir())
        return {FileError::CannotCreate, {}};
    switch (write_by_exchange(path, chunks)) {
    case Exchange::Done:
        return {};
    case Exchange::WriteFailed:
        return {FileError::StreamWrite, {}};
    case Exchange::Unavailable:
        break;
    }
    QTemporaryFile file(target.absolutePath() + u'/' + fitted_file_name(u".", target.fileName(), u".XXXXXX"));
    if (!file.open())
        return {FileError::CannotCreate, {}};
    if (!write_chunks(file, chunks))
        return {FileError::StreamWrite, {}}; // the temporary file removes itself
    file.close();
    if (file.error() != QFileDevice::NoError)
        return {FileError::StreamWrite, {}};
    if (!replace_file(file.fileName(), path))
        return {FileError::CannotCreate, {}};
    file.setAutoRemove(false);
    return {};
}

} // namespace

QString spare_path(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath() + u'/' + fitted_file_name(u".", info.fileName(), u".spare");
}

QString file_error_message(FileError error, const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    switch (error) {
    case FileError::None:
        return {};
    case FileError::CannotOpen:
        return u"Не удалось открыть файл %1"_s.arg(native);
    case FileError::CannotCreate:
        return u"Не удалось создать файл %1"_s.arg(native);
    case FileError::StreamWrite:
        return u"Ошибка записи в файл"_s;
    case FileError::TooLarge:
        return u"Текст слишком велик для редактора"_s;
    case FileError::NoMemory:
        return u"Файл %1 не открыт: для его текста не хватит памяти, доступной программе. "
               u"Текст в редакторе не изменён"_s.arg(native);
    case FileError::NoSafetyCopy:
        return u"Файл %1 можно записать только на его месте, а запасную копию текста сохранить не удалось; "
               u"файл не изменён"_s.arg(native);
    }
    return {};
}

QString file_error_message(const WriteResult &result, const QString &path)
{
    QString message = file_error_message(result.error, path);
    if (!result.safety_copy.isEmpty())
        message += u". Полный текст сохранён в %1"_s.arg(QDir::toNativeSeparators(result.safety_copy));
    return message;
}

LoadedFile read_whole_file(const QString &path, qint64 size_limit)
{
    // Only regular files: a folder cannot be read, and a pipe or device could block or never end.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {FileError::CannotOpen, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileError::CannotOpen, {}};
    if (file.size() > size_limit)
        return {FileError::TooLarge, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {FileError::CannotOpen, {}};
    if (bytes.size() > size_limit) // the file grew while we read it
        return {FileError::TooLarge, {}};
    return {FileError::None, bytes};
}

FileStamp file_stamp(const QString &path)
{
    FileStamp stamp;
    if (path.isEmpty())
        return stamp;
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = status.st_size;
    stamp.modified_nanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    return stamp;
}

bool changed_by_others(const QString &path, const FileStamp &known)
{
    const FileStamp now = file_stamp(path);
    return now.exists && now != known;
}

QString changed_by_others_question(const QString &path)
{
    return u"Файл %1 изменён другой программой после открытия или сохранения.\r\n"
           u"Записать текст редактора поверх него?"_s.arg(QDir::toNativeSeparators(path));
}

WriteResult write_whole_file(const QString &path, const QList<QByteArrayView> &chunks, Durability durability)
{
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return {FileError::CannotCreate, {}};
    return durability == Durability::Synced ? write_synced(path, chunks) : write_unsynced(path, chunks);
}

} // namespace zarvik
