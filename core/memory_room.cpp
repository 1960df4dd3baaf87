// The memory a page needs once opened, and the room this process has left.
#include "core/memory_room.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace zarvik {

namespace {

constexpr qint64 bytes_per_byte = 6;
constexpr qint64 bytes_per_line = 32;

#ifdef Q_OS_LINUX
// A "Name:   1234 kB" value of a /proc file, in bytes; -1 when it is not there.
qint64 proc_value(const QByteArray &contents, QByteArrayView name)
{
    const qsizetype at = contents.indexOf(name);
    if (at < 0)
        return -1;
    qsizetype position = at + name.size();
    while (position < contents.size() && (contents[position] == ' ' || contents[position] == '\t'))
        ++position;
    qint64 value = 0;
    bool digits = false;
    while (position < contents.size() && contents[position] >= '0' && contents[position] <= '9') {
        value = value * 10 + (contents[position] - '0');
        digits = true;
        ++position;
    }
    return digits ? value * 1024 : -1;
}

QByteArray proc_file(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // These files report a size of 0: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the soft limit leaves beside `used`; -1 without a limit or a reading.
qint64 left_under_limit(int resource, qint64 used)
{
    struct rlimit limit = {};
    if (used < 0 || ::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return std::max<qint64>(0, qint64(limit.rlim_cur) - used);
}
#endif

} // namespace

qint64 memory_to_open(qint64 file_bytes, qint64 line_breaks)
{
    return bytes_per_byte * file_bytes + bytes_per_line * line_breaks;
}

qint64 count_line_breaks(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    qint64 breaks = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // A CR LF pair is counted at its LF.
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')))
            ++breaks;
    }
    return breaks;
}

std::optional<qint64> memory_room()
{
#ifdef Q_OS_LINUX
    const QByteArray status = proc_file("/proc/self/status");
    const QByteArray meminfo = proc_file("/proc/meminfo");
    std::optional<qint64> room;
    auto take = [&room](qint64 value) {
        if (value >= 0)
            room = room ? std::min(*room, value) : value;
    };
    take(left_under_limit(RLIMIT_AS, proc_value(status, "VmSize:")));
    take(left_under_limit(RLIMIT_DATA, proc_value(status, "VmData:")));
    const qint64 available = proc_value(meminfo, "MemAvailable:");
    const qint64 swap = proc_value(meminfo, "SwapFree:");
    if (available >= 0)
        take(available + std::max<qint64>(0, swap));
    return room;
#else
    return std::nullopt;
#endif
}

} // namespace zarvik
