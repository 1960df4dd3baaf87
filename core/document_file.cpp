// Whole-file reads and atomic replacement of document and recovery files.
#include "core/document_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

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
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

FileError write_synced(const QString &path, const QList<QByteArrayView> &chunks)
{
    QSaveFile file(path);
    // Without the fallback QSaveFile refuses rather than overwrite in place where it cannot rename.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return FileError::CannotCreate;
    if (!write_chunks(file, chunks)) {
        file.cancelWriting(); // the destructor then removes the temporary file
        return FileError::StreamWrite;
    }
    if (!file.commit())
        return file.error() == QFileDevice::RenameError ? FileError::CannotCreate : FileError::StreamWrite;
    return FileError::None;
}

FileError write_unsynced(const QString &path, const QList<QByteArrayView> &chunks)
{
    const QFileInfo target(path);
    if (target.isDir())
        return FileError::CannotCreate;
    QTemporaryFile file(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s);
    if (!file.open())
        return FileError::CannotCreate;
    if (!write_chunks(file, chunks))
        return FileError::StreamWrite; // the temporary file removes itself
    file.close();
    if (file.error() != QFileDevice::NoError)
        return FileError::StreamWrite;
    if (!replace_file(file.fileName(), path))
        return FileError::CannotCreate;
    file.setAutoRemove(false);
    return FileError::None;
}

} // namespace

QString file_error_message(FileError error, const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    switch (error) {
    case FileError::None:
        return {};
    case FileError::CannotOpen:
        return u"Cannot open file %1"_s.arg(native);
    case FileError::CannotCreate:
        return u"Cannot create file %1"_s.arg(native);
    case FileError::StreamWrite:
        return u"Stream write error"_s;
    case FileError::TooLarge:
        return u"Text exceeds memo capacity"_s;
    }
    return {};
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

FileError write_file_atomically(const QString &path, const QList<QByteArrayView> &chunks,
                                Durability durability)
{
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return FileError::CannotCreate;
    return durability == Durability::Synced ? write_synced(path, chunks) : write_unsynced(path, chunks);
}

} // namespace zarvik
