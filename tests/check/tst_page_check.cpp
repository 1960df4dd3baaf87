// Checks small pages with known faults through libtidy: what is found, where the editor would show it, and
// that a clean page gives nothing.
#include "test_environment.h"

#include "check/page_check.h"
#include "core/nesting_depth.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(zarvik::ProblemSeverity)

namespace {

// A page that is clean but for `body`, which starts on line 8.
QByteArray page_with_body(const QByteArray &body)
{
    return "<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
           "<title>Страница</title>\r\n</head>\r\n<body>\r\n"_ba +
           body + "\r\n</body>\r\n</html>\r\n"_ba;
}

QString listed(const QList<zarvik::PageProblem> &problems)
{
    QStringList lines;
    for (const zarvik::PageProblem &problem : problems)
        lines << u"%1:%2 %3 %4"_s.arg(problem.line).arg(problem.column).arg(problem.kind, problem.message);
    return lines.join(u'\n');
}

} // namespace

class TestPageCheck : public QObject
{
    Q_OBJECT

private slots:
    void clean_page_has_no_findings();
    void finds_each_kind_where_it_is_data();
    void finds_each_kind_where_it_is();
    void findings_come_in_page_order();
    void lines_and_columns_are_the_editors_data();
    void lines_and_columns_are_the_editors();
    void a_nul_character_does_not_end_the_check();
    void malformed_text_is_checked_without_failing();
    void findings_beyond_the_limit_are_counted_not_kept();
    void too_deep_nesting_is_refused_not_checked();
};

void TestPageCheck::clean_page_has_no_findings()
{
    // A page declaring another charset than the UTF-8 the check reads is still clean.
    for (const QByteArray &charset : {"utf-8"_ba, "windows-1251"_ba}) {
        QByteArray page =
            page_with_body("<p>Текст <b>жирный</b>.</p>\r\n<img src=\"kot.png\" alt=\"Кот\">"_ba);
        page.replace("utf-8", charset);
        const zarvik::PageCheck check = zarvik::check_page(page);
        QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
        QVERIFY2(check.problems.isEmpty(), qPrintable(listed(check.problems)));
        QVERIFY(!check.more);
    }
}

void TestPageCheck::finds_each_kind_where_it_is_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<zarvik::ProblemSeverity>("severity");
    QTest::addColumn<QStringList>("arguments");

    using zarvik::ProblemSeverity;
    QTest::newRow("unclosed element")
        << page_with_body("<p>Текст <a href=\"x.html\">ссылка</p>") << u"MISSING_ENDTAG_FOR"_s << 8 << 10
        << ProblemSeverity::Warning << QStringList{u"a"_s};
    QTest::newRow("closed by its parent")
        << page_with_body("<div><span>Текст</div>") << u"MISSING_ENDTAG_BEFORE"_s << 8 << 6
        << ProblemSeverity::Warning << QStringList{u"span"_s, u"</div>"_s};
    QTest::newRow("unclosed at the end") << page_with_body("<div>Текст") << u"MISSING_ENDTAG_FOR"_s << 8 << 1
                                         << ProblemSeverity::Warning << QStringList{u"div"_s};
    QTest::newRow("misnested") << page_with_body("<p><b><i>мир</b></i></p>") << u"NON_MATCHING_ENDTAG"_s << 8
                               << 7 << ProblemSeverity::Warning << QStringList{u"b"_s, u"b"_s};
    QTest::newRow("stray end tag") << page_with_body("<p>x</span></p>") << u"DISCARDING_UNEXPECTED"_s << 8
                                   << 5 << ProblemSeverity::Warning << QStringList{u"</span>"_s};
    QTest::newRow("unknown element") << page_with_body("<p>a <kot>b</kot></p>") << u"UNKNOWN_ELEMENT"_s << 8
                                     << 6 << ProblemSeverity::Error << QStringList{u"<kot>"_s};
    QTest::newRow("unknown attribute")
        << page_with_body("<p>a</p>\r\n<p mew=\"1\">b</p>") << u"PROPRIETARY_ATTRIBUTE"_s << 9 << 1
        << ProblemSeverity::Warning << QStringList{u"<p>"_s, u"mew"_s};
    QTest::newRow("missing title")
        << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body><p>x</p></body>\n</html>\n"_ba
        << u"MISSING_TITLE_ELEMENT"_s << 3 << 1 << ProblemSeverity::Warning << QStringList();
    QTest::newRow("image without alt")
        << page_with_body("<p>Кот: <img src=\"кот.png\"></p>") << u"MISSING_ATTRIBUTE"_s << 8 << 9
        << ProblemSeverity::Warning << QStringList{u"<img>"_s, u"alt"_s};
    QTest::newRow("duplicate id") << page_with_body(
                                         "<p id=\"a\">x</p>\r\n<div>\r\n  <span id=\"a\">y</span></div>")
                                  << u"ANCHOR_NOT_UNIQUE"_s << 10 << 3 << ProblemSeverity::Warning
                                  << QStringList{u"<span>"_s, u"a"_s};
    QTest::newRow("no doctype") << "<html><head><title>t</title></head><body></body></html>"_ba
                                << u"MISSING_DOCTYPE"_s << 1 << 1 << ProblemSeverity::Warning
                                << QStringList();
    QTest::newRow("checked as HTML5") << page_with_body("<center>x</center>") << u"REMOVED_HTML5"_s << 8 << 1
                                      << ProblemSeverity::Warning << QStringList{u"<center>"_s};
}

void TestPageCheck::finds_each_kind_where_it_is()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, kind);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(zarvik::ProblemSeverity, severity);
    QFETCH(QStringList, arguments);

    const zarvik::PageCheck check = zarvik::check_page(page);
    QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
    const auto found =
        std::find_if(check.problems.cbegin(), check.problems.cend(),
                     [&kind](const zarvik::PageProblem &problem) { return problem.kind == kind; });
    QVERIFY2(found != check.problems.cend(), qPrintable(listed(check.problems)));
    QCOMPARE(found->line, line);
    QCOMPARE(found->column, column);
    QCOMPARE(found->severity, severity);
    QCOMPARE(found->arguments, arguments);
    QVERIFY(!found->message.isEmpty());
}

// The checker reports some findings (unknown attributes, the missing title) in a later pass: the list
// still reads from the top of the page down.
void TestPageCheck::findings_come_in_page_order()
{
    const zarvik::PageCheck check = zarvik::check_page(
        "<!DOCTYPE html>\n<html><head></head><body>\n<p mew=\"1\">x</p>\n<img src=\"a.png\">\n</body></html>\n"_ba);
    QStringList kinds;
    for (const zarvik::PageProblem &problem : check.problems)
        kinds << problem.kind;
    QCOMPARE(kinds,
             (QStringList{u"MISSING_TITLE_ELEMENT"_s, u"PROPRIETARY_ATTRIBUTE"_s, u"MISSING_ATTRIBUTE"_s}));
    QCOMPARE(check.problems.first().line, 2);
}

// The editor's copy has CR LF breaks, a file may have LF or CR; a tab is one column in the editor, and a
// character beyond the Basic Multilingual Plane two.
void TestPageCheck::lines_and_columns_are_the_editors_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("column");

    QTest::newRow("CR LF") << "a\r\nb\r\n<p>x <kot>"_ba << 6;
    QTest::newRow("LF") << "a\nb\n<p>x <kot>"_ba << 6;
    QTest::newRow("CR") << "a\rb\r<p>x <kot>"_ba << 6;
    QTest::newRow("tabs") << "a\nb\n\t\t<p>x <kot>"_ba << 8;
    QTest::newRow("Cyrillic") << "a\nb\n<p>ёж <kot>"_ba << 7;
    QTest::newRow("beyond the plane") << "a\nb\n<p>😀😀 <kot>"_ba << 9;
}

void TestPageCheck::lines_and_columns_are_the_editors()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, column);

    const zarvik::PageCheck check =
        zarvik::check_page("<!DOCTYPE html><html><head><title>t</title></head><body>"_ba + lines +
                           "</kot></p></body></html>"_ba);
    // The unknown element, then the checker's note that it drops both of its tags.
    QCOMPARE(check.problems.size(), 3);
    QCOMPARE(check.problems[0].kind, u"UNKNOWN_ELEMENT"_s);
    QCOMPARE(check.problems[0].line, 3);
    QCOMPARE(check.problems[0].column, column);
    QCOMPARE(check.problems[2].line, 3);
    QCOMPARE(check.problems[2].column, column + 5); // "<kot>" is five characters
}

// The text is handed over with its length: what follows a NUL is checked too.
void TestPageCheck::a_nul_character_does_not_end_the_check()
{
    QByteArray page = page_with_body("<p>a\0b</p>\r\n<p><kot>c</kot></p>"_ba);
    const zarvik::PageCheck check = zarvik::check_page(page);
    QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
    const bool found =
        std::any_of(check.problems.cbegin(), check.problems.cend(), [](const zarvik::PageProblem &problem) {
            return problem.kind == u"UNKNOWN_ELEMENT"_s && problem.line == 9;
        });
    QVERIFY2(found, qPrintable(listed(check.problems)));
}

// Bytes that are not UTF-8, a tag cut off by the end of the text, a lone CR at the end: findings, never a
// failure, and every place within the text.
void TestPageCheck::malformed_text_is_checked_without_failing()
{
    for (const QByteArray &page : {"<p \xff\xfe\x80 id=\"\xc3\">\xf0\x9f"_ba, "<div><p>text</d"_ba,
                                   "<!-- \r"_ba, "\xf0\x9f\x98\r\n<kot>"_ba, "<<<>>>&&&;;</></"_ba}) {
        const zarvik::PageCheck check = zarvik::check_page(page);
        QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
        QVERIFY(!check.problems.isEmpty());
        for (const zarvik::PageProblem &problem : check.problems) {
            QVERIFY2(problem.line >= 0 && problem.line <= page.count('\n') + page.count('\r') + 1,
                     qPrintable(listed(check.problems)));
            QVERIFY2(problem.column >= 0 && problem.column <= page.size() + 1,
                     qPrintable(listed(check.problems)));
        }
    }
}

void TestPageCheck::findings_beyond_the_limit_are_counted_not_kept()
{
    QByteArray body;
    for (int index = 0; index < zarvik::page_problem_limit + 10; ++index)
        body += "<p><kot>x</kot></p>\n";
    const zarvik::PageCheck check = zarvik::check_page(page_with_body(body));
    QVERIFY(check.error.isEmpty());
    QCOMPARE(check.problems.size(), zarvik::page_problem_limit);
    QVERIFY(check.more);
    QVERIFY(std::is_sorted(check.problems.cbegin(), check.problems.cend(),
                           [](const zarvik::PageProblem &left, const zarvik::PageProblem &right) {
                               return left.line < right.line;
                           }));

    QVERIFY(!zarvik::check_page(page_with_body("<p>x</p>")).more);
    // An empty text is a page without a doctype or a title, not a failure.
    const zarvik::PageCheck empty = zarvik::check_page(QByteArrayView());
    QVERIFY(empty.error.isEmpty());
    QVERIFY(!empty.problems.isEmpty());
}

void TestPageCheck::too_deep_nesting_is_refused_not_checked()
{
    // Handed to the checker, this page would end the process. The finding stands where the limit was passed:
    // <html>, <body> and the 9,999th <div> (the <p> is closed by the first), in the editor's columns.
    const QByteArray deep = page_with_body("<p>😀 "_ba + "<div>"_ba.repeated(100'000));
    const zarvik::PageCheck refused = zarvik::check_page(deep);
    QVERIFY2(refused.error.isEmpty(), qPrintable(refused.error));
    QCOMPARE(refused.problems.size(), 1);
    const zarvik::PageProblem &problem = refused.problems.constFirst();
    QCOMPARE(problem.kind, u"NESTING_TOO_DEEP"_s);
    QCOMPARE(problem.severity, zarvik::ProblemSeverity::Error);
    QCOMPARE(problem.line, 8);
    QCOMPARE(problem.column, 7 + 9'998 * 5);
    QCOMPARE(problem.arguments, QStringList{QString::number(zarvik::page_nesting_limit)});
    QVERIFY(!refused.more);

    // Nested deeply but within the limit, the page is checked as any other.
    const zarvik::PageCheck checked =
        zarvik::check_page(page_with_body("<div>"_ba.repeated(5'000) + "</div>"_ba.repeated(5'000)));
    QVERIFY2(checked.error.isEmpty(), qPrintable(checked.error));
    QVERIFY2(checked.problems.isEmpty(), qPrintable(listed(checked.problems)));
}

ZARVIK_CORE_TEST_MAIN(TestPageCheck)
#include "tst_page_check.moc"
