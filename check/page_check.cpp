// The page check: libtidy parses the text and reports through a callback; no repaired page is written.
#include "check/page_check.h"

#include "core/nesting_depth.h"

#include <QVarLengthArray>
#include <algorithm>
#include <optional>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

struct Findings
{
    QList<PageProblem> problems;
    bool more = false;
};

// The checker's notes (its guesses at the document type, the summary) are not findings.
std::optional<ProblemSeverity> severity_of(TidyReportLevel level)
{
    switch (level) {
    case TidyWarning:
    case TidyAccess:
        return ProblemSeverity::Warning;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal:
        return ProblemSeverity::Error;
    default:
        return std::nullopt;
    }
}

QStringList arguments_of(TidyMessage message)
{
    QStringList arguments;
    TidyIterator position = tidyGetMessageArguments(message);
    while (position) {
        TidyMessageArgument argument = tidyGetNextMessageArgument(message, &position);
        switch (tidyGetArgType(message, &argument)) {
        case tidyFormatType_STRING: {
            const char *value = tidyGetArgValueString(message, &argument);
            arguments << QString::fromUtf8(value ? value : "");
            break;
        }
        case tidyFormatType_INT:
            arguments << QString::number(tidyGetArgValueInt(message, &argument));
            break;
        case tidyFormatType_UINT:
            arguments << QString::number(tidyGetArgValueUInt(message, &argument));
            break;
        case tidyFormatType_DOUBLE:
            arguments << QString::number(tidyGetArgValueDouble(message, &argument));
            break;
        default:
            arguments << QString(); // keeps the later arguments in their places
            break;
        }
    }
    return arguments;
}

Bool TIDY_CALL collect(TidyMessage message)
{
    auto *findings = static_cast<Findings *>(tidyGetAppData(tidyGetMessageDoc(message)));
    const std::optional<ProblemSeverity> severity = severity_of(tidyGetMessageLevel(message));
    if (findings && severity) {
        if (findings->problems.size() < page_problem_limit) {
            const char *kind = tidyGetMessageKey(message);
            const char *text = tidyGetMessageDefault(message); // English: the library's language stays fixed
            findings->problems.append(PageProblem{tidyGetMessageLine(message), tidyGetMessageColumn(message),
                                                  *severity, QString::fromLatin1(kind ? kind : ""),
                                                  arguments_of(message),
                                                  QString::fromUtf8(text ? text : "").trimmed()});
        } else {
            findings->more = true;
        }
    }
    return no; // nothing goes to the standard error stream
}

// Byte offsets where each line starts, in text whose breaks are CR LF or LF.
QList<qsizetype> line_starts(QByteArrayView utf8)
{
    QList<qsizetype> starts{0};
    for (qsizetype index = 0; index < utf8.size(); ++index) {
        if (utf8[index] == '\n')
            starts.append(index + 1);
    }
    return starts;
}

// The checker counts characters (code points) from 1; the editor counts UTF-16 units, two for a
// character beyond the Basic Multilingual Plane. Stops at the end of the line.
int editor_column(QByteArrayView utf8, qsizetype line_start, int checker_column)
{
    int column = 1;
    qsizetype index = line_start;
    for (int character = 1; character < checker_column; ++character) {
        if (index >= utf8.size() || utf8[index] == '\r' || utf8[index] == '\n')
            break;
        const auto lead = static_cast<unsigned char>(utf8[index]);
        qsizetype length = 1; // also a byte that cannot start a character
        if (lead >= 0xF0 && lead <= 0xF7)
            length = 4;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xC0 && lead <= 0xDF)
            length = 2;
        index = std::min(index + length, utf8.size());
        column += length == 4 ? 2 : 1;
    }
    return column;
}

// The editor's column of the character at byte `offset`, on the line that starts at `line_start`.
int editor_column_at(QByteArrayView utf8, qsizetype line_start, qsizetype offset)
{
    int column = 1;
    for (qsizetype index = line_start; index < offset; ++index) {
        const auto byte = static_cast<unsigned char>(utf8[index]);
        if ((byte & 0xC0) != 0x80) // not a continuation byte
            column += byte >= 0xF0 && byte <= 0xF7 ? 2 : 1;
    }
    return column;
}

// The finding that stands for the whole check when the page nests deeper than the checker survives.
PageProblem too_deep(QByteArrayView utf8, qsizetype offset)
{
    const QList<qsizetype> starts = line_starts(utf8.first(offset));
    const QString limit = QString::number(page_nesting_limit);
    return PageProblem{int(starts.size()),
                       editor_column_at(utf8, starts.constLast(), offset),
                       ProblemSeverity::Error,
                       u"NESTING_TOO_DEEP"_s,
                       {limit},
                       u"Elements are nested more than %1 levels deep; the page is not checked"_s.arg(limit)};
}

// Frees the checker's document however the check ends.
struct TidyDocument
{
    TidyDoc document = tidyCreate();
    TidyBuffer messages{};
    TidyDocument() { tidyBufInit(&messages); }
    ~TidyDocument()
    {
        tidyRelease(document);
        tidyBufFree(&messages);
    }
    TidyDocument(const TidyDocument &) = delete;
    TidyDocument &operator=(const TidyDocument &) = delete;
};

// HTML5 from UTF-8, as quiet as it goes. The output encoding "raw" leaves a page's own charset
// declaration alone (the page is saved in that charset; only the check reads it as UTF-8); kept tabs count
// one column, as in the editor; empty elements are no fault, the checker only reports dropping them.
bool configure(TidyDoc document)
{
    return tidyOptSetValue(document, TidyDoctype, "html5") &&
           tidyOptSetValue(document, TidyInCharEncoding, "utf8") &&
           tidyOptSetValue(document, TidyOutCharEncoding, "raw") &&
           tidyOptSetBool(document, TidyQuiet, yes) && tidyOptSetBool(document, TidyShowInfo, no) &&
           tidyOptSetBool(document, TidyShowWarnings, yes) &&
           tidyOptSetInt(document, TidyShowErrors, 1000000) && tidyOptSetBool(document, TidyKeepTabs, yes) &&
           tidyOptSetBool(document, TidyDropEmptyElems, no);
}

} // namespace

PageCheck check_page(QByteArrayView utf8)
{
    PageCheck result;
    TidyDocument tidy;
    if (!tidy.document) {
        result.error = u"не удалось запустить libtidy"_s;
        return result;
    }
    Findings findings;
    tidySetAppData(tidy.document, &findings);
    if (!tidySetMessageCallback(tidy.document, collect) ||
        tidySetErrorBuffer(tidy.document, &tidy.messages) < 0 || !configure(tidy.document)) {
        result.error = u"не удалось настроить libtidy"_s;
        return result;
    }

    // libtidy counts one column too many on a line that follows a lone CR: such a break is handed over as
    // LF, which keeps every byte offset. The editor's own copy has CR LF breaks and is passed as it is.
    QByteArray single_breaks;
    for (qsizetype index = 0; index < utf8.size(); ++index) {
        if (utf8[index] == '\r' && (index + 1 == utf8.size() || utf8[index + 1] != '\n')) {
            if (single_breaks.isEmpty())
                single_breaks = utf8.toByteArray();
            single_breaks[index] = '\n';
        }
    }
    if (!single_breaks.isEmpty())
        utf8 = single_breaks;

    // The checker recurses once per level and would end the process on such a page.
    if (const std::optional<qsizetype> place = too_deep_nesting(utf8)) {
        result.problems.append(too_deep(utf8, *place));
        return result;
    }

    // The buffer is only read; libtidy's type is not const.
    TidyBuffer input{};
    tidyBufInit(&input);
    tidyBufAttach(&input, reinterpret_cast<byte *>(const_cast<char *>(utf8.data())), uint(utf8.size()));
    int status = tidyParseBuffer(tidy.document, &input);
    // Some findings (unknown attributes among them) come from the clean-up pass; its result is not kept.
    if (status >= 0)
        status = tidyCleanAndRepair(tidy.document);
    if (status >= 0)
        status = tidyRunDiagnostics(tidy.document);
    tidyBufDetach(&input);
    if (status < 0) {
        result.error = u"libtidy завершилась с кодом %1"_s.arg(status);
        return result;
    }

    const QList<qsizetype> starts = line_starts(utf8);
    for (PageProblem &problem : findings.problems) {
        if (problem.line >= 1 && problem.line <= starts.size() && problem.column >= 1)
            problem.column = editor_column(utf8, starts[problem.line - 1], problem.column);
    }
    std::stable_sort(findings.problems.begin(), findings.problems.end(),
                     [](const PageProblem &left, const PageProblem &right) {
                         return std::pair(left.line, left.column) < std::pair(right.line, right.column);
                     });
    result.problems = std::move(findings.problems);
    result.more = findings.more;
    return result;
}

} // namespace zarvik
