// The note kept beside a recovery copy: which page the copy is of and how the page's file breaks its lines,
// so that the recovery question can name it and the first save can go back to it.
#pragma once

#include "core/document_file.h"
#include "core/line_breaks.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zarvik {

struct RecoveryPage
{
    QString file; // the page's file; empty for a page never saved
    LineBreak line_break = LineBreak::CrLf;
    bool operator==(const RecoveryPage &) const = default;
};

// Where the note of the copy at `copy` is: beside it, its name followed by ".page".
QString recovery_page_path(const QString &copy);

// Writes the note for the copy at `copy`, which is `size` bytes long, as a private file like the copy. On
// failure no note is left, so no older note can speak for this copy.
FileError write_recovery_page(const QString &copy, const RecoveryPage &page, qint64 size);

// The note of the copy at `copy`, when there is one that describes it: none for a copy written before notes
// were kept, or when the copy's size is not the note's (the copy was written again and the note not).
std::optional<RecoveryPage> read_recovery_page(const QString &copy);

// The line the recovery question adds below its own text: the page the copy is of (when known) and when it
// was written.
QString recovery_page_line(const std::optional<RecoveryPage> &page, const QDateTime &written);

} // namespace zarvik
