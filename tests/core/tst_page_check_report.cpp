// The check program's report: every check reads back as it was written, and a report cut short, garbled or
// of another format reads as nothing.
#include "test_environment.h"

#include "core/page_check_report.h"

using namespace Qt::StringLiterals;

// Writes page checks out with page_check_report, reads them back with read_page_check_report and
// compares, then feeds the reader bytes it must refuse. Qt Test runs each test slot once per row
// of the slot with the same name plus _data, so column names and types there must match the QFETCH
// calls. The metatype declaration lets a whole PageCheck be a column value.
Q_DECLARE_METATYPE(zarvik::PageCheck)

class TestPageCheckReport : public QObject
{
    Q_OBJECT

private slots:
    void round_trip_data();
    void round_trip();
    void not_a_report_data();
    void not_a_report();
};

void TestPageCheckReport::round_trip_data()
{
    QTest::addColumn<zarvik::PageCheck>("check");

    using zarvik::PageProblem;
    using zarvik::ProblemSeverity;
    // A check without findings still gives a first and a last line, which keeps it apart from the
    // empty report that the reader refuses.
    QTest::newRow("clean page") << zarvik::PageCheck{};
    // Position 0, 0, a finding without arguments and an empty message must all survive, so the
    // reader has to keep empty fields.
    QTest::newRow("findings") << zarvik::PageCheck{
        {PageProblem{
             5, 8, ProblemSeverity::Error, u"UNKNOWN_ELEMENT"_s, {u"<kot>"_s}, u"<kot> is not recognized!"_s},
         PageProblem{
             0, 0, ProblemSeverity::Warning, u"MISSING_TITLE_ELEMENT"_s, {}, u"inserting missing 'title'"_s},
         PageProblem{6, 1, ProblemSeverity::Warning, u"MISSING_ATTRIBUTE"_s, {u"<img>"_s, u"alt"_s}, u""_s}},
        false,
        {}};
    // Names from the page may hold anything: the separators, escapes, Cyrillic, an empty argument.
    QTest::newRow("separators within fields") << zarvik::PageCheck{
        {PageProblem{1,
                     2,
                     ProblemSeverity::Error,
                     u"KIND\twith\\tab"_s,
                     {u"a\tb"_s, QString(), u"line\nbreak\r\n"_s, u"\\n is not a break"_s, u"кот 😀"_s},
                     u"ends with a backslash\\"_s}},
        false,
        {}};
    QTest::newRow("more than kept") << zarvik::PageCheck{
        {PageProblem{3, 4, ProblemSeverity::Warning, u"X"_s, {}, u"x"_s}}, true, {}};
    QTest::newRow("error") << zarvik::PageCheck{{}, false, u"не удалось\tзапустить\nlibtidy"_s};
}

// The line count shows that tabs and breaks inside fields were escaped. The findings row gives 2 +
// 3 = 5 breaks, "more than kept" 2 + 1 + 1 = 4, and the error row 2 + 1 = 3.
void TestPageCheckReport::round_trip()
{
    QFETCH(zarvik::PageCheck, check);
    const QByteArray report = zarvik::page_check_report(check);
    const std::optional<zarvik::PageCheck> read = zarvik::read_page_check_report(report);
    // A failure here leaves the slot, so the optional is never dereferenced while empty.
    QVERIFY2(read.has_value(), report.constData());
    QCOMPARE(*read, check);
    // One line per finding between the first line and the last: no field breaks a line.
    QCOMPARE(report.count('\n'),
             2 + check.problems.size() + (check.more ? 1 : 0) + (check.error.isEmpty() ? 0 : 1));
}

void TestPageCheckReport::not_a_report_data()
{
    QTest::addColumn<QByteArray>("report");

    // A well-formed finding, so the rows using it fail only because of where it stands or what
    // follows. The message comes before the arguments, which lets their number vary.
    const QByteArray finding = "problem\t5\t8\terror\tUNKNOWN_ELEMENT\tmessage\t<kot>\n";
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("first line only") << "zarvik-page-check 1\n"_ba;
    QTest::newRow("cut before the end") << "zarvik-page-check 1\n"_ba + finding;
    QTest::newRow("cut within the last line") << "zarvik-page-check 1\nen"_ba;
    // Even a complete last word is refused without its line break.
    QTest::newRow("no break after the end") << "zarvik-page-check 1\nend"_ba;
    QTest::newRow("another version") << "zarvik-page-check 2\nend\n"_ba;
    QTest::newRow("after the end") << "zarvik-page-check 1\nend\n"_ba + finding;
    QTest::newRow("unknown line") << "zarvik-page-check 1\nproblems\nend\n"_ba;
    QTest::newRow("empty line") << "zarvik-page-check 1\n\nend\n"_ba;
    QTest::newRow("too few fields") << "zarvik-page-check 1\nproblem\t5\t8\terror\tKIND\nend\n"_ba;
    QTest::newRow("line not a number") << "zarvik-page-check 1\nproblem\tfive\t8\terror\tK\tm\nend\n"_ba;
    QTest::newRow("negative column") << "zarvik-page-check 1\nproblem\t5\t-8\terror\tK\tm\nend\n"_ba;
    QTest::newRow("unknown severity") << "zarvik-page-check 1\nproblem\t5\t8\tfatal\tK\tm\nend\n"_ba;
    QTest::newRow("unknown escape") << "zarvik-page-check 1\nproblem\t5\t8\terror\tK\tm\\x\nend\n"_ba;
    // The C++ escapes leave one backslash right before the line break, with nothing after it to
    // escape.
    QTest::newRow("lone backslash") << "zarvik-page-check 1\nproblem\t5\t8\terror\tK\tm\\\nend\n"_ba;
    // The writer leaves the error line out when there is no error, so an empty one cannot come
    // from it.
    QTest::newRow("empty error") << "zarvik-page-check 1\nerror\t\nend\n"_ba;
    QTest::newRow("more with a field") << "zarvik-page-check 1\nmore\t1\nend\n"_ba;
}

void TestPageCheckReport::not_a_report()
{
    QFETCH(QByteArray, report);
    QVERIFY(!zarvik::read_page_check_report(report).has_value());
}

ZARVIK_CORE_TEST_MAIN(TestPageCheckReport)
#include "tst_page_check_report.moc"
