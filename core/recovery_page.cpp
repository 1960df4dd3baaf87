// The recovery copy's note: a few lines of UTF-8, the page's file last, as it stands to the end.
#include "core/recovery_page.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// Turns a recovery copy's page data into a small text note and back. The writer puts a fixed first
// line, then size, line breaks and the page's file; the reader refuses a note without that first
// line and takes the rest line by line. The copy's size ties the two files together, since a note
// whose size differs is ignored. The last function words the result, or its absence, for the user.
constexpr QByteArrayView first_line = "zarvik recovery page 1\n";
constexpr qint64 note_size_limit = qint64(64) * 1024;

QByteArrayView line_break_name(LineBreak kind)
{
    switch (kind) {
    case LineBreak::Lf:
        return "lf";
    case LineBreak::Cr:
        return "cr";
    case LineBreak::CrLf:
        break;
    }
    return "crlf";
}

} // namespace

QString recovery_page_path(const QString &copy)
{
    return copy + u".page"_s;
}

FileError write_recovery_page(const QString &copy, const RecoveryPage &page, qint64 size)
{
    QByteArray note = first_line.toByteArray();
    note += "size " + QByteArray::number(size) + '\n';
    note += "lines " + line_break_name(page.line_break).toByteArray() + '\n';
    // No line break follows, because the reader takes everything after "file " as the name.
    note += "file " + page.file.toUtf8();
    const QString path = recovery_page_path(copy);
    const FileError error = write_whole_file(path, {note}, Durability::Unsynced).error;
    if (error != FileError::None) {
        const QFileInfo info(path);
        // isFile() follows links, so a link is ruled out separately: only a regular file at the
        // path is removed.
        if (info.isFile() && !info.isSymLink())
            QFile::remove(path);
    }
    return error;
}

std::optional<RecoveryPage> read_recovery_page(const QString &copy)
{
    const QFileInfo copy_info(copy);
    const LoadedFile note = read_whole_file(recovery_page_path(copy), note_size_limit);
    if (note.error != FileError::None || !note.bytes.startsWith(first_line))
        return std::nullopt;
    RecoveryPage page;
    std::optional<qint64> size;
    // Kept apart from the name: "file " with nothing after it is a valid note, of a page never
    // saved.
    bool has_file = false;
    QByteArrayView rest = QByteArrayView(note.bytes).sliced(first_line.size());
    while (!rest.isEmpty()) {
        if (rest.startsWith("file ")) {
            page.file = QString::fromUtf8(rest.sliced(5)); // the last line: a name may hold line breaks
            has_file = true;
            break;
        }
        const qsizetype end = rest.indexOf('\n');
        // A last line without a break is taken whole, and the emptied rest ends the loop.
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.startsWith("size ")) {
            bool number = false;
            const qint64 value = line.sliced(5).toLongLong(&number);
            if (number)
                size = value;
        } else if (line == "lines lf") {
            // "lines crlf" needs no branch: it leaves the default CrLf in place, as an unknown
            // line does.
            page.line_break = LineBreak::Lf;
        } else if (line == "lines cr") {
            page.line_break = LineBreak::Cr;
        }
    }
    // With "size 1200" in the note and a copy of 1300 bytes, the note belongs to another write and
    // is not used.
    if (!has_file || !size || *size != copy_info.size())
        return std::nullopt;
    return page;
}

QString recovery_page_line(const std::optional<RecoveryPage> &page, const QDateTime &written)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString when = u"%1 в %2"_s.arg(russian.toString(written.date(), u"dd.MM.yyyy"_s),
                                          russian.toString(written.time(), u"HH:mm"_s));
    if (!page)
        return u"Копия записана %1."_s.arg(when);
    if (page->file.isEmpty())
        return u"Копия безымянной страницы записана %1."_s.arg(when);
    // One arg() call: a "%1" in the file's name must stay as it is.
    return u"Копия страницы %1 записана %2."_s.arg(QDir::toNativeSeparators(page->file), when);
}

} // namespace zarvik
