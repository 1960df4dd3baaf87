// The check program's report: writing it and reading it back.
#include "core/page_check_report.h"

#include <QList>

namespace zarvik {

namespace {

// Writes a PageCheck as lines of tab-separated fields and parses such text back, both directions
// using the words below so that they agree. The writer escapes the free texts, so every raw tab or
// line break in a report is a separator: the reader can split into lines, then fields, and only
// then undo the escapes. Reading is all or nothing, as one malformed line rejects the whole
// report.
constexpr QByteArrayView first_line = "zarvik-page-check 1";
constexpr QByteArrayView last_line = "end";
constexpr QByteArrayView problem_word = "problem";
constexpr QByteArrayView more_word = "more";
constexpr QByteArrayView error_word = "error";

// Works byte by byte on UTF-8, where the bytes of a multi-byte character are all 0x80 or above, so
// none is mistaken for a backslash, tab or line break. A new escape here needs its counterpart in
// unescaped().
QByteArray escaped(const QString &field)
{
    const QByteArray utf8 = field.toUtf8();
    QByteArray result;
    result.reserve(utf8.size());
    for (const char character : utf8) {
        switch (character) {
        case '\\':
            result += "\\\\";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += character;
        }
    }
    return result;
}

std::optional<QString> unescaped(QByteArrayView field)
{
    QByteArray utf8;
    utf8.reserve(field.size());
    for (qsizetype index = 0; index < field.size(); ++index) {
        if (field[index] != '\\') {
            utf8 += field[index];
            continue;
        }
        // Steps onto the character after the backslash; a field ending in a lone backslash has
        // none, and reading on would run past the view.
        if (++index == field.size())
            return std::nullopt;
        switch (field[index]) {
        case '\\':
            utf8 += '\\';
            break;
        case 't':
            utf8 += '\t';
            break;
        case 'n':
            utf8 += '\n';
            break;
        case 'r':
            utf8 += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    // Decoded only once all bytes are gathered, so that a multi-byte character is never decoded in
    // halves.
    return QString::fromUtf8(utf8);
}

// toInt() clears ok for empty text, stray letters and overflow. Zero passes, because a finding
// about the whole page has line and column 0.
std::optional<int> number(QByteArrayView field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QList<QByteArrayView> split(QByteArrayView line, char separator)
{
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    // Runs one step past the end so that the last part is added too: "a\t\tb" gives "a", "" and
    // "b". An empty line gives one empty part, so callers may use constFirst() unchecked. The
    // parts are views into the caller's bytes.
    for (qsizetype index = 0; index <= line.size(); ++index) {
        if (index == line.size() || line[index] == separator) {
            parts.append(line.sliced(start, index - start));
            start = index + 1;
        }
    }
    return parts;
}

// A finding's line: problem, line, column, severity, kind, message, then its arguments.
std::optional<PageProblem> read_problem(const QList<QByteArrayView> &fields)
{
    // The leading word counts as field 0, so a finding without arguments has exactly six fields
    // and the arguments start at index 6.
    if (fields.size() < 6)
        return std::nullopt;
    PageProblem problem;
    const std::optional<int> line = number(fields[1]);
    const std::optional<int> column = number(fields[2]);
    if (!line || !column)
        return std::nullopt;
    problem.line = *line;
    problem.column = *column;
    if (fields[3] == "error")
        problem.severity = ProblemSeverity::Error;
    else if (fields[3] == "warning")
        problem.severity = ProblemSeverity::Warning;
    else
        return std::nullopt;
    std::optional<QString> kind = unescaped(fields[4]);
    std::optional<QString> message = unescaped(fields[5]);
    if (!kind || !message)
        return std::nullopt;
    problem.kind = std::move(*kind);
    problem.message = std::move(*message);
    for (qsizetype index = 6; index < fields.size(); ++index) {
        std::optional<QString> argument = unescaped(fields[index]);
        if (!argument)
            return std::nullopt;
        problem.arguments.append(std::move(*argument));
    }
    return problem;
}

} // namespace

QByteArray page_check_report(const PageCheck &check)
{
    QByteArray report = first_line.toByteArray() + '\n';
    for (const PageProblem &problem : check.problems) {
        report += problem_word.toByteArray() + '\t' + QByteArray::number(problem.line) + '\t' +
                  QByteArray::number(problem.column) + '\t' +
                  (problem.severity == ProblemSeverity::Error ? "error" : "warning") + '\t' +
                  escaped(problem.kind) + '\t' + escaped(problem.message);
        for (const QString &argument : problem.arguments)
            report += '\t' + escaped(argument);
        report += '\n';
    }
    if (check.more)
        report += more_word.toByteArray() + '\n';
    // An empty error gets no line, which is why the reader refuses an error line with empty text.
    if (!check.error.isEmpty())
        report += error_word.toByteArray() + '\t' + escaped(check.error) + '\n';
    return report + last_line.toByteArray() + '\n';
}

std::optional<PageCheck> read_page_check_report(QByteArrayView report)
{
    // A report cut just after the closing word lacks this line break; with it present, chopped(1)
    // has a character to remove and split() yields no empty last line.
    if (!report.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArrayView> lines = split(report.chopped(1), '\n');
    if (lines.size() < 2 || lines.constFirst() != first_line || lines.constLast() != last_line)
        return std::nullopt;
    PageCheck check;
    // Skips the first and closing lines. A closing word found earlier matches no branch and
    // rejects the report.
    for (qsizetype index = 1; index + 1 < lines.size(); ++index) {
        const QList<QByteArrayView> fields = split(lines[index], '\t');
        if (fields.constFirst() == problem_word) {
            std::optional<PageProblem> problem = read_problem(fields);
            if (!problem)
                return std::nullopt;
            check.problems.append(std::move(*problem));
        } else if (fields.constFirst() == more_word && fields.size() == 1) {
            check.more = true;
        } else if (fields.constFirst() == error_word && fields.size() == 2) {
            std::optional<QString> error = unescaped(fields[1]);
            if (!error || error->isEmpty())
                return std::nullopt;
            check.error = std::move(*error);
        } else {
            return std::nullopt;
        }
    }
    return check;
}

} // namespace zarvik
