// A real browser engine parses the table wizard's markup into the rows and cells it was asked for.
#include "test_environment.h"

#include "core/markup.h"
#include "ui/web_view.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// Builds table markup with zarvik::build_table for several row and column texts, loads each result
// in a QWebEngineView and compares what the engine parsed with the expected counts. Qt Test pairs
// the _data function with the test of the same name and runs the test once per data row. Inside a
// run the page load and then the script's answer are awaited in turn, because both arrive through
// the event loop.
class TestTableInBrowser : public QObject
{
    Q_OBJECT
private slots:
    void rows_and_cells_as_built_data();
    void rows_and_cells_as_built();
};

void TestTableInBrowser::rows_and_cells_as_built_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("expected_rows");
    // Cells expected in each row, not in the whole table: 2 by 2 expects 2, not 4.
    QTest::addColumn<int>("expected_cells");
    QTest::newRow("2 by 2") << u"2"_s << u"2"_s << 2 << 2;
    QTest::newRow("one row of five") << u"1"_s << u"5"_s << 1 << 5;
    QTest::newRow("three rows of one") << u"3"_s << u"1"_s << 3 << 1;
    QTest::newRow("arrows' maximum") << u"100"_s << u"100"_s << 100 << 100;
    QTest::newRow("rows without cells") << u"4"_s << u"0"_s << 4 << 0;
    // With no rows the script returns an empty cells list, so the per-row comparison runs zero
    // times and the 0 for cells is not compared.
    QTest::newRow("no rows") << u"0"_s << u"7"_s << 0 << 0;
    // The fields are texts, not numbers: $3 is expected to count as 3, and 2abc as 2, the digit
    // before the first letter.
    QTest::newRow("hex and stopped early") << u"$3"_s << u"2abc"_s << 3 << 2;
}

void TestTableInBrowser::rows_and_cells_as_built()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(int, expected_rows);
    QFETCH(int, expected_cells);

    zarvik::TableFields fields;
    fields.rows = rows;
    fields.columns = columns;
    fields.border = u"1"_s;
    // The check on bgcolor below expects 14 to come out as White.
    fields.background_colour = 14;
    fields.border_colour = 1;
    const zarvik::TableMarkup table = zarvik::build_table(fields);
    QVERIFY(table.ok());

    QWebEngineView view;
    view.resize(400, 300);
    // Watching starts before setHtml begins the load, so the finish signal cannot be missed.
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(u"<html><body>"_s + table.text + u"</body></html>"_s);
    QVERIFY(loaded.wait(30000));
    QVERIFY(loaded.first().first().toBool());

    QVariant result;
    bool answered = false;
    // Anything but one table gives null, which becomes an empty map and fails with the message
    // below.
    view.page()->runJavaScript(u"(function() {"
                               u"  const tables = document.getElementsByTagName('table');"
                               u"  if (tables.length !== 1) return null;"
                               u"  const table = tables[0];"
                               u"  return { rows: table.rows.length,"
                               u"           cells: Array.from(table.rows).map(row => row.cells.length),"
                               u"           background: table.getAttribute('bgcolor'),"
                               u"           border: table.getAttribute('border') };"
                               u"})()"_s,
                               [&](const QVariant &value) {
                                   result = value;
                                   // A flag apart from the value, since a null result is an answer
                                   // too and must end the wait.
                                   answered = true;
                               });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    const QVariantMap parsed = result.toMap();
    QVERIFY2(!parsed.isEmpty(), "the page does not hold exactly one table");
    QCOMPARE(parsed.value(u"rows"_s).toInt(), expected_rows);
    const QVariantList cells = parsed.value(u"cells"_s).toList();
    QCOMPARE(cells.size(), expected_rows);
    for (const QVariant &count : cells)
        QCOMPARE(count.toInt(), expected_cells);
    QCOMPARE(parsed.value(u"background"_s).toString(), u"White"_s);
    QCOMPARE(parsed.value(u"border"_s).toString(), u"1"_s);
}

// Like ZARVIK_TEST_MAIN, with the browser engine prepared before the application exists.
int main(int argc, char *argv[])
{
    prepare_web_engine();
    zarvik_test::isolate_environment();
    QApplication app(argc, argv);
    TestTableInBrowser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_table_in_browser.moc"
