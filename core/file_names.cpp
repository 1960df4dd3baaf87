// Names of the files made beside a document, kept within the limit on one name.
#include "core/file_names.h"

#include <QFile>

namespace zarvik {

namespace {

// FNV-1a over the name's bytes: the same in every run, unlike qHash's seeded one.
quint32 stable_hash(const QByteArray &bytes)
{
    quint32 hash = 2166136261U;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619U;
    }
    return hash;
}

} // namespace

QString fitted_file_name(QStringView prefix, QStringView name, QStringView suffix)
{
    QString whole = prefix + name + suffix;
    if (QFile::encodeName(whole).size() <= file_name_limit)
        return whole;
    const QString mark =
        u'~' + QString::number(stable_hash(QFile::encodeName(name.toString())), 16).rightJustified(8, u'0');
    const qsizetype room = file_name_limit - QFile::encodeName(prefix.toString() + mark + suffix).size();
    // As many whole characters of the name's start as fit (a surrogate pair is one character).
    qsizetype kept = 0;
    qsizetype bytes = 0;
    while (kept < name.size()) {
        const qsizetype length = name[kept].isHighSurrogate() && kept + 1 < name.size() ? 2 : 1;
        const qsizetype size = QFile::encodeName(name.sliced(kept, length).toString()).size();
        if (bytes + size > room)
            break;
        bytes += size;
        kept += length;
    }
    return prefix + name.first(kept) + mark + suffix;
}

} // namespace zarvik
