// The recovery file in the user's private state folder.
#include "core/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <QStandardPaths>
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// A regular file itself, not a link to one: a planted link must neither be written through nor followed.
bool is_plain_file(const QFileInfo &info)
{
    return !info.isSymLink() && info.isFile();
}

// Creates the folder and any missing parents readable by the user only; true when a folder is there.
bool ensure_private_folder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false; // a file or a dangling link stands where the folder should be
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || !ensure_private_folder(parent))
        return false;
    if (QDir(parent).mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return true;
    return QFileInfo(folder).isDir(); // another instance may just have made it
}

} // namespace

QString recovery_folder()
{
#ifdef Q_OS_WIN
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // Qt 6.4 knows no state location; an empty or relative value is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.local/state"_s;
#endif
    return QDir::cleanPath(base + u"/zarvik"_s);
}

QString recovery_path()
{
    return recovery_folder() + u"/tmp.tmp"_s;
}

bool recovery_exists()
{
    return is_plain_file(QFileInfo(recovery_path()));
}

FileError write_recovery(const QList<QByteArrayView> &chunks)
{
    if (!ensure_private_folder(recovery_folder()))
        return FileError::CannotCreate;
    const QString path = recovery_path();
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return FileError::CannotCreate;
    return write_whole_file(path, chunks, Durability::Unsynced).error;
}

void remove_recovery()
{
    const QString path = recovery_path();
    if (is_plain_file(QFileInfo(path)))
        QFile::remove(path);
}

QString write_safety_copy(const QString &document_path, const QList<QByteArrayView> &chunks)
{
    const QString folder = recovery_folder();
    if (!ensure_private_folder(folder))
        return {};
    // QTemporaryFile makes the file 0600 under a name no other file has, and removes it unless kept.
    QTemporaryFile file(folder + u"/safety-"_s + QFileInfo(document_path).fileName() + u".XXXXXX"_s);
    if (!file.open())
        return {};
    for (const QByteArrayView chunk : chunks) {
        if (file.write(chunk.data(), chunk.size()) != chunk.size())
            return {};
    }
    if (!file.flush())
        return {};
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    file.close();
    if (!synced || file.error() != QFileDevice::NoError)
        return {};
    file.setAutoRemove(false);
    return file.fileName();
}

} // namespace zarvik
