// The nesting estimate that keeps pages the checker cannot survive away from it: where it passes the limit,
// and that what the checker closes by itself (implied end tags, void elements, comments, scripts) never adds
// up to a refusal.
#include "test_environment.h"

#include "core/nesting_depth.h"

using namespace Qt::StringLiterals;

class TestNestingDepth : public QObject
{
    Q_OBJECT

private slots:
    void where_the_limit_is_passed_data();
    void where_the_limit_is_passed();
};

void TestNestingDepth::where_the_limit_is_passed_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("limit");
    QTest::addColumn<qsizetype>("offset"); // -1: never passed

    const auto times = [](QByteArrayView part, int count) { return part.toByteArray().repeated(count); };
    // Passed at the eleventh element: its '<' stands after ten parts.
    QTest::newRow("nested elements") << times("<div>", 11) << 10 << qsizetype(50);
    QTest::newRow("at the limit") << times("<div>", 10) << 10 << qsizetype(-1);
    QTest::newRow("names in any case")
        << times("<Div>", 6) + times("<SPAN class=x>", 5) << 10 << qsizetype(6 * 5 + 4 * 14);
    QTest::newRow("a '<' starts another tag") << times("<div <div ", 6) << 10 << qsizetype(50);
    QTest::newRow("'>' within quotes ends the tag") << times("<div title='>'>", 11) << 10 << qsizetype(150);
    QTest::newRow("closed elements") << times("<div><p>Кот</p></div>", 100) << 10 << qsizetype(-1);
    QTest::newRow("void and self-closed")
        << "<div>"_ba + times("<br><img src=a><hr/><col><div/><kot />", 100) << 1 << qsizetype(-1);
    QTest::newRow("comments and declarations")
        << "<!DOCTYPE html><?xml x?>"_ba + times("<!-- <div> -->", 100) << 0 << qsizetype(-1);
    QTest::newRow("an open comment hides the rest") << "<!--"_ba + times("<div>", 100) << 10 << qsizetype(-1);
    QTest::newRow("script text") << times("<script>if (a<b) x = '<div>';</script>", 100) << 0
                                 << qsizetype(-1);
    // The checker ends a script at any end tag; the elements after it count.
    QTest::newRow("script ends at any end tag")
        << "<script></b>"_ba + times("<div>", 11) << 10 << qsizetype(12 + 50);
    QTest::newRow("implied ends") << times("<ul><li>a<li><b>b</ul><p>c<p>d<dl><dt>e<dd>f</dl>", 100) +
                                         times("<table><tr><td>g<td><i>h<tr><th>i</table>", 100) +
                                         times("<select><option>j<option>k</select>", 100)
                                  << 10 << qsizetype(-1);
    // The checker keeps these open: <p> inside a table cell, <li> inside <font> (each <li> counting the
    // fonts around it).
    QTest::newRow("<p> in a cell") << times("<p><td>", 6) << 10 << qsizetype(5 * 7);
    QTest::newRow("<li> under <font>") << times("<li><font>", 6) << 10 << qsizetype(3 * 10);
    // An end tag closes what it names only at the top, or under phrase elements and elements whose end may be
    // left out; a block counts the inline elements open around it.
    QTest::newRow("stray end tags") << times("<div></span></p>", 11) << 10 << qsizetype(10 * 16);
    QTest::newRow("phrase end tag under another phrase")
        << times("<span><b></span>", 6) << 10 << qsizetype(5 * 16);
    QTest::newRow("end tag under another element") << times("<b><div></b>", 6) << 10 << qsizetype(3 * 12 + 3);
    // Every <font> left open is copied into each <iframe> opened under it: the depth grows with the square.
    QTest::newRow("copies of inline elements") << times("<font><iframe>", 4) << 10 << qsizetype(2 * 14 + 6);
    QTest::newRow("text only") << "a < b > c </ d"_ba << 0 << qsizetype(-1);
}

void TestNestingDepth::where_the_limit_is_passed()
{
    QFETCH(QByteArray, page);
    QFETCH(int, limit);
    QFETCH(qsizetype, offset);
    const std::optional<qsizetype> found = zarvik::too_deep_nesting(page, limit);
    QCOMPARE(found.value_or(-1), offset);
}

ZARVIK_CORE_TEST_MAIN(TestNestingDepth)
#include "tst_nesting_depth.moc"
