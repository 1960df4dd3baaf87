// How the check program hands a page check back to the editor: a text report on its standard output.
#pragma once

#include "core/page_problems.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace zarvik {

// The check runs in a program of its own, so that a page the checker cannot survive ends only that program.
// Its file name, looked up beside the editor's own program.
inline constexpr char page_check_program_name[] = "zarvik-check";
// How long the check may run before it is ended, and how long it runs before the window shows its progress.
inline constexpr int page_check_time_limit_ms = 60'000;
inline constexpr int page_check_progress_delay_ms = 500;
// A report of the most findings the checker lists is far below this: a program printing more is stopped.
inline constexpr qint64 page_check_output_limit = 8LL * 1024 * 1024;

// The report of `check` as UTF-8 text: a first line naming the format, one line per finding (or the error,
// and a line if there were more findings), then a closing line, so that a report cut short is told apart
// from a complete one. Fields are separated by tabs; a backslash, tab, line feed or carriage return within a
// field is written as \\, \t, \n or \r.
QByteArray page_check_report(const PageCheck &check);

// The check a report holds; nothing when it is not one page_check_report() writes, or it is cut short.
std::optional<PageCheck> read_page_check_report(QByteArrayView report);

} // namespace zarvik
