// Tests which page the command line opens: paths, file:// addresses, and the pages left unopened.
#include "test_environment.h"

#include "core/command_line.h"

using namespace Qt::StringLiterals;

// Each row gives the arguments without a program name, the one page expected to open and the
// number of arguments given up.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void start_document_data();
    void start_document();
};

void TestCommandLine::start_document_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("not_opened");

    QTest::newRow("nothing") << QStringList() << QString() << 0;
    QTest::newRow("relative path") << QStringList{u"site/../page.html"_s} << u"/home/user/page.html"_s << 0;
    QTest::newRow("absolute path") << QStringList{u"/srv/Страница.html"_s} << u"/srv/Страница.html"_s << 0;
    // Escapes are decoded as UTF-8: %D0%A1 is the single letter С, and %20 a space.
    QTest::newRow("file address, escaped")
        << QStringList{u"file:///srv/%D0%A1%D0%B0%D0%B9%D1%82/a%20b.html"_s} << u"/srv/Сайт/a b.html"_s << 0;
    QTest::newRow("file address, upper case")
        << QStringList{u"FILE:///srv/a.html"_s} << u"/srv/a.html"_s << 0;
    // Without the slashes this is an ordinary file name, taken relative to the folder.
    QTest::newRow("name starting with file:")
        << QStringList{u"file:notes.html"_s} << u"/home/user/file:notes.html"_s << 0;
    // The address names a host, so it is no local file: the path stays empty and the argument is
    // counted.
    QTest::newRow("web address") << QStringList{u"file://server.example/a.html"_s} << QString() << 1;
    QTest::newRow("two pages") << QStringList{u"a.html"_s, u"b.html"_s} << u"/home/user/a.html"_s << 1;
    QTest::newRow("empty arguments skipped")
        << QStringList{QString(), u"a.html"_s, QString()} << u"/home/user/a.html"_s << 0;
}

void TestCommandLine::start_document()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(int, not_opened);

    // A fixed folder keeps the expected paths independent of where the test is run.
    const zarvik::StartDocument start = zarvik::start_document(arguments, u"/home/user"_s);
    QCOMPARE(start.path, path);
    QCOMPARE(start.not_opened, not_opened);
}

ZARVIK_CORE_TEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
