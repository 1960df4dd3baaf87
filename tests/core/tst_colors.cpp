// Tests the colour table: list names, keywords and the index translation both colour wizards use.
#include "test_environment.h"

#include "core/colors.h"

#include <QSet>
#include <limits>

using namespace Qt::StringLiterals;

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void every_position_writes_a_distinct_html_keyword();
    void lists_have_sixteen_distinct_names_and_optional_unset();
    void sc_beyond_the_colours_data();
    void sc_beyond_the_colours();
};

// The sixteen colour names of HTML 4: a keyword outside them is not a colour a browser must know.
void TestColors::every_position_writes_a_distinct_html_keyword()
{
    const QSet<QString> html4{u"aqua"_s,   u"black"_s,  u"blue"_s,  u"fuchsia"_s, u"gray"_s,   u"green"_s,
                              u"lime"_s,   u"maroon"_s, u"navy"_s,  u"olive"_s,   u"purple"_s, u"red"_s,
                              u"silver"_s, u"teal"_s,   u"white"_s, u"yellow"_s};
    QSet<QString> written;
    for (int index = 0; index < zarvik::colour_count; ++index) {
        QString keyword;
        zarvik::sc(index, keyword);
        QVERIFY2(html4.contains(keyword.toLower()), qPrintable(u"%1: %2"_s.arg(index).arg(keyword)));
        written.insert(keyword.toLower());
        // The wizards translate through sc, which overwrites whatever text it is handed.
        QString name = u"previous"_s;
        zarvik::sc(index, name);
        QCOMPARE(name, keyword);
    }
    QCOMPARE(written, html4); // sixteen positions, no keyword twice
    // A fresh text stays empty past the colours (the unset entry, no selection, any other index).
    for (const int index : {zarvik::colour_count, -1, std::numeric_limits<int>::max()}) {
        QString name;
        zarvik::sc(index, name);
        QVERIFY(name.isEmpty());
    }
}

void TestColors::lists_have_sixteen_distinct_names_and_optional_unset()
{
    const QStringList body_list = zarvik::colour_list_names(false);
    const QStringList table_list = zarvik::colour_list_names(true);
    QCOMPARE(body_list.size(), zarvik::colour_count);
    QCOMPARE(QSet<QString>(body_list.begin(), body_list.end()).size(), zarvik::colour_count);
    QVERIFY(!body_list.contains(QString()));
    // The table wizard's list is the same list, in the same order, with the unset entry after it.
    QCOMPARE(table_list.mid(0, zarvik::colour_count), body_list);
    QCOMPARE(table_list.size(), zarvik::colour_count + 1);
    QCOMPARE(table_list.last(), u"Неустановленно"_s);
}

void TestColors::sc_beyond_the_colours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("supplied");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unset clears") << zarvik::colour_count << u"previous"_s << QString();
    QTest::newRow("no selection keeps") << -1 << u"previous"_s << u"previous"_s;
    QTest::newRow("past unset keeps") << zarvik::colour_count + 1 << u"previous"_s << u"previous"_s;
    QTest::newRow("lowest int keeps") << std::numeric_limits<int>::min() << u"previous"_s << u"previous"_s;
    QTest::newRow("highest int keeps") << std::numeric_limits<int>::max() << u"previous"_s << u"previous"_s;
    QTest::newRow("no selection, fresh") << -1 << QString() << QString();
}

void TestColors::sc_beyond_the_colours()
{
    QFETCH(int, index);
    QFETCH(QString, supplied);
    QFETCH(QString, expected);

    QString name = supplied;
    zarvik::sc(index, name);
    QCOMPARE(name, expected);
}

ZARVIK_CORE_TEST_MAIN(TestColors)
#include "tst_colors.moc"
