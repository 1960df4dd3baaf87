// Tests the file dialogs' filters: each caption as written, every pattern a name can match.
#include "test_environment.h"

#include "core/file_dialog_filters.h"

using namespace Qt::StringLiterals;

class TestFileDialogFilters : public QObject
{
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
};

void TestFileDialogFilters::filters_data()
{
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QStringList>("filters");

    // The dialog hides the last bracket, so what shows is the caption up to it.
    QTest::newRow("open dialog") << zarvik::open_dialog_filter()
                                 << QStringList{u"Файлы HTML (*.html *.htm)"_s,
                                                u"Текстовые файлы (*.txt,*.dat) (*.txt *.dat)"_s,
                                                u"Все файлы (*.*) (*)"_s};
    QTest::newRow("save dialog") << zarvik::save_dialog_filter()
                                 << QStringList{u"Файлы HTML (*.html *.htm)"_s,
                                                u"Текстовые файлы (*.txt,*.dat) (*.txt *.dat)"_s,
                                                u"Все файлы (*.*) (*)"_s};
    QTest::newRow("empty patterns and a lone caption") << u"A|;*.a;;|B"_s << QStringList{u"A (*.a)"_s};
}

void TestFileDialogFilters::filters()
{
    QFETCH(QString, pairs);
    QFETCH(QStringList, filters);
    QCOMPARE(zarvik::name_filters(pairs), filters);
    // "All files" must match names without a dot too, as its caption promises.
    const QString all = zarvik::name_filters(pairs).constLast();
    const QString patterns = all.mid(all.lastIndexOf(u'(') + 1).chopped(1);
    if (all.startsWith(u"Все файлы"_s))
        QVERIFY(QDir::match(patterns.split(u' '), u"Makefile"_s));
}

ZARVIK_CORE_TEST_MAIN(TestFileDialogFilters)
#include "tst_file_dialog_filters.moc"
