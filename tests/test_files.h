// Whole-file reads and writes and permission bits, shared by the tests that check files on disk.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace zarvik_test {

// The file's bytes; "<unreadable>" when it cannot be read, so a comparison with any content fails visibly.
inline QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
}

// Replaces the file's content with `bytes`; false when it could not be written whole.
[[nodiscard]] inline bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The permission bits of `path` (0600...), or -1 when it does not exist.
inline int mode_bits(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

} // namespace zarvik_test
