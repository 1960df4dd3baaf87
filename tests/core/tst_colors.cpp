// Tests the colour table: list names, keywords and the index translation both colour wizards use.
#include "test_environment.h"

#include "core/colors.h"

#include <limits>

using namespace Qt::StringLiterals;

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void table_pairs_name_with_keyword_data();
    void table_pairs_name_with_keyword();
    void lists_have_sixteen_names_and_optional_unset();
    void sc_translates_index_data();
    void sc_translates_index();
};

void TestColors::table_pairs_name_with_keyword_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0 << u"Aqua"_s << u"Светло-голубой"_s;
    QTest::newRow("1") << 1 << u"Black"_s << u"Черный"_s;
    QTest::newRow("2") << 2 << u"Blue"_s << u"Голубой"_s;
    QTest::newRow("3") << 3 << u"Fuchsia"_s << u"Розовый"_s;
    QTest::newRow("4") << 4 << u"Gray"_s << u"Серый"_s;
    QTest::newRow("5") << 5 << u"Green"_s << u"Зеленый"_s;
    QTest::newRow("6") << 6 << u"Lime"_s << u"Салатовый"_s;
    QTest::newRow("7") << 7 << u"Maroon"_s << u"Бордовый"_s;
    QTest::newRow("8") << 8 << u"Navy"_s << u"Синий"_s;
    QTest::newRow("9") << 9 << u"Olive"_s << u"Оливковый"_s;
    QTest::newRow("10") << 10 << u"Purple"_s << u"Пурпурный"_s;
    QTest::newRow("11") << 11 << u"Red"_s << u"Красный"_s;
    QTest::newRow("12") << 12 << u"Silver"_s << u"Серебристый"_s;
    QTest::newRow("13") << 13 << u"Teal"_s << u"Морская волна"_s;
    QTest::newRow("14") << 14 << u"White"_s << u"Белый"_s;
    QTest::newRow("15") << 15 << u"Yellow"_s << u"Желтый"_s;
}

// The list position is the only link between what the user picks and what is written.
void TestColors::table_pairs_name_with_keyword()
{
    QFETCH(int, index);
    QFETCH(QString, keyword);
    QFETCH(QString, name);

    QCOMPARE(zarvik::colour_keyword(index), keyword);
    QCOMPARE(zarvik::colour_list_names(false).value(index), name);
    QCOMPARE(zarvik::colour_list_names(true).value(index), name);
}

void TestColors::lists_have_sixteen_names_and_optional_unset()
{
    const QStringList body_list = zarvik::colour_list_names(false);
    const QStringList table_list = zarvik::colour_list_names(true);
    QCOMPARE(body_list.size(), zarvik::colour_count);
    QCOMPARE(table_list.size(), zarvik::colour_count + 1);
    QCOMPARE(table_list.last(), u"Неустановленно"_s);
    QVERIFY(!body_list.contains(u"Неустановленно"_s));

    // No entry of the body wizard's lists can produce empty text; the table wizard's last one does.
    for (int index = 0; index < body_list.size(); ++index) {
        QString name;
        zarvik::sc(index, name);
        QVERIFY2(!name.isEmpty(), qPrintable(body_list[index]));
    }
    QString unset = u"previous"_s;
    zarvik::sc(table_list.size() - 1, unset);
    QVERIFY(unset.isEmpty());
    QVERIFY(zarvik::colour_keyword(zarvik::colour_count).isEmpty());
    QVERIFY(zarvik::colour_keyword(-1).isEmpty());
}

void TestColors::sc_translates_index_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("supplied");
    QTest::addColumn<QString>("expected");

    QTest::newRow("white") << 14 << QString() << u"White"_s;
    QTest::newRow("first overwrites") << 0 << u"Red"_s << u"Aqua"_s;
    QTest::newRow("last") << 15 << QString() << u"Yellow"_s;
    QTest::newRow("unset clears") << 16 << u"Red"_s << QString();
    QTest::newRow("no selection keeps") << -1 << u"Red"_s << u"Red"_s;
    QTest::newRow("past unset keeps") << 17 << u"Red"_s << u"Red"_s;
    QTest::newRow("lowest int keeps") << std::numeric_limits<int>::min() << u"Red"_s << u"Red"_s;
    QTest::newRow("highest int keeps") << std::numeric_limits<int>::max() << u"Red"_s << u"Red"_s;
    QTest::newRow("no selection, fresh") << -1 << QString() << QString();
}

void TestColors::sc_translates_index()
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
