// The private copies of a page that a browser loads: their paths, their base address, how they are kept.
#include "core/file_names.h"
#include "core/preview_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Pins down how a document's path maps to a copy's path under a root and back, which bytes go in
// front of or into the page, and how long written copies stay on disk. A slot that has a _data
// twin runs once per row of that twin's table, fetching the columns by name. The path tests use
// made-up roots such as /copies, which no test creates. The last three tests write real files
// through PrivateCopies, each in its own temporary folder, so they share no state and may run in
// any order.
class TstPreviewCopy : public QObject
{
    Q_OBJECT

private slots:
    void copy_paths_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("copy");
        QTest::newRow("page") << u"/home/user/site/page.html"_s << u"/copies/home/user/site/page.html"_s;
        // The extension is matched without regard to case, and the name keeps its own spelling.
        QTest::newRow(".HTM kept") << u"/site/PAGE.HTM"_s << u"/copies/site/PAGE.HTM"_s;
        // The extension is appended, not swapped, so notes.txt and notes.html in one folder get
        // different copies.
        QTest::newRow("another name gets .html") << u"/site/notes.txt"_s << u"/copies/site/notes.txt.html"_s;
        QTest::newRow("no extension") << u"/site/index"_s << u"/copies/site/index.html"_s;
        // "/site/.." cancels out before the root is put in front; left in, the dots would be
        // resolved inside the copies folder.
        QTest::newRow("dots cleaned") << u"/site/../other/./page.html"_s << u"/copies/other/page.html"_s;
        // 255 is the usual Linux limit for one path component, and ".html" would make it 260. The
        // expected name therefore comes from fitted_file_name, which has to shorten it.
        const QString longest(255, u'n');
        QTest::newRow("the longest name still fits")
            << u"/site/"_s + longest << u"/copies/site/"_s + zarvik::fitted_file_name(u"", longest, u".html");
    }

    void copy_paths()
    {
        QFETCH(QString, document);
        QFETCH(QString, copy);
        QCOMPARE(zarvik::preview_copy_path(u"/copies"_s, document), copy);
    }

    void paths_below_the_root_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("behind");
        QTest::newRow("a picture beside the copy") << u"/copies/site/pic.png"_s << u"/site/pic.png"_s;
        // "a/.." cancels out, leaving /copies/site/pic.png, and only then is the root taken off.
        QTest::newRow("up a folder") << u"/copies/site/a/../pic.png"_s << u"/site/pic.png"_s;
        QTest::newRow("the file system's root") << u"/copies/pic.png"_s << u"/pic.png"_s;
    }

    void paths_below_the_root()
    {
        QFETCH(QString, path);
        QFETCH(QString, behind);
        QCOMPARE(zarvik::path_behind_copy(u"/copies"_s, path), behind);
    }

    void paths_not_below_the_root_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the root itself") << u"/copies"_s;
        QTest::newRow("the root with a slash") << u"/copies/"_s;
        // A plain prefix test would accept this path, since it starts with "/copies"; the match
        // has to end at a slash.
        QTest::newRow("a sibling sharing its start") << u"/copies2/page.html"_s;
        QTest::newRow("elsewhere") << u"/etc/passwd"_s;
        // This one does start with "/copies/", so the dots must be resolved before the comparison,
        // not after it.
        QTest::newRow("climbing out") << u"/copies/../etc/passwd"_s;
    }

    void paths_not_below_the_root()
    {
        QFETCH(QString, path);
        QCOMPARE(zarvik::path_behind_copy(u"/copies"_s, path), QString());
    }

    void byte_order_marks_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<zarvik::Charset>("charset");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("UTF-8") << QByteArray("<html>") << zarvik::Charset::Utf8 << QByteArray("\xEF\xBB\xBF");
        // A page that already carries its mark gets an empty answer; a second mark would become a
        // stray character in the text.
        QTest::newRow("UTF-8 marked already")
            << QByteArray("\xEF\xBB\xBF<html>") << zarvik::Charset::Utf8 << QByteArray();
        // The length is passed because the page holds a zero byte, at which a plain C string would
        // end.
        QTest::newRow("UTF-16LE") << QByteArray("<\0", 2) << zarvik::Charset::Utf16LittleEndian
                                  << QByteArray("\xFF\xFE");
        QTest::newRow("UTF-16BE marked already")
            << QByteArray("\xFE\xFF\0<", 4) << zarvik::Charset::Utf16BigEndian << QByteArray();
        // A single-byte charset has no byte order to mark.
        QTest::newRow("windows-1251 has none")
            << QByteArray("<html>") << zarvik::Charset::Windows1251 << QByteArray();
    }

    void byte_order_marks()
    {
        QFETCH(QByteArray, page);
        QFETCH(zarvik::Charset, charset);
        QFETCH(QByteArray, mark);
        QCOMPARE(zarvik::byte_order_mark_for(page, charset), mark);
    }

    void base_address_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("expected");
        // The space in the path becomes %20, and the & of the query is written as &amp; because
        // the address stands inside an HTML attribute.
        const QByteArray base = "<base href=\"file:///site/my%20page.html?a=1&amp;b=2\">";
        QTest::newRow("after <head>") << QByteArray("<html><head><title>T</title></head></html>")
                                      << "<html><head>" + base + "<title>T</title></head></html>";
        // The insertion point is behind the tag's closing ">", not behind its name, and the line
        // break that followed the tag now follows the base.
        QTest::newRow("<HEAD> with attributes") << QByteArray("<html>\r\n<HEAD lang=\"ru\">\r\n</HEAD>")
                                                << "<html>\r\n<HEAD lang=\"ru\">" + base + "\r\n</HEAD>";
        // "<header" begins with "<head", so the tag name must be compared whole. With no real
        // head, the base falls back to the place after <html>.
        QTest::newRow("<header> is not the head")
            << QByteArray("<html><body><header>x</header>") << "<html>" + base + "<body><header>x</header>";
        QTest::newRow("no head: after <html>") << QByteArray("<!DOCTYPE html><html lang=ru><p>x")
                                               << "<!DOCTYPE html><html lang=ru>" + base + "<p>x";
        QTest::newRow("neither: at the start") << QByteArray("<p>x") << base + "<p>x";
        // The mark counts only as the very first bytes of the file, so the base goes behind it.
        QTest::newRow("after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF<p>x") << "\xEF\xBB\xBF" + base + "<p>x";
        // Browsers honour the first base with an href, so one inserted earlier would override the
        // page's own.
        QTest::newRow("a base of its own is kept")
            << QByteArray("<html><head><BASE href=\"http://example.org/\"></head>")
            << QByteArray("<html><head><BASE href=\"http://example.org/\"></head>");
    }

    void base_address()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, expected);
        QUrl document = QUrl::fromLocalFile(u"/site/my page.html"_s);
        // The query is set apart from the path: a "?" inside a local file name would be encoded as
        // %3F.
        document.setQuery(u"a=1&b=2"_s);
        QCOMPARE(zarvik::with_base_address(page, document), expected);
    }

    void copies_are_private_and_replaced()
    {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        const QString folder = state.path() + u"/zarvik"_s; // made by the first copy
        QString root;
        QString first;
        {
            zarvik::PrivateCopies copies(folder, u"browser"_s);
            // There is no root until the first write succeeds in making one.
            QCOMPARE(copies.root(), QString());
            const zarvik::PrivateCopies::Written written =
                copies.write(u"/site/a/page.html"_s, {QByteArrayView("one"), QByteArrayView("two")});
            QCOMPARE(written.error, zarvik::FileError::None);
            root = copies.root();
            // The process id in the name lets a later start tell whether the owner still runs. The
            // dash after it keeps id 12 from matching 123.
            QVERIFY(QFileInfo(root).fileName().startsWith(
                u"browser-%1-"_s.arg(QCoreApplication::applicationPid())));
            QCOMPARE(written.path, root + u"/site/a/page.html"_s);
            QFile file(written.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("onetwo"));
            // Only the bits of group and others are compared; the owner's are masked out.
            const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther;
            QCOMPARE(file.permissions() & others, QFile::Permissions());
            QCOMPARE(QFileInfo(root).permissions() & others, QFile::Permissions());
            first = written.path;

            // The same document again: written over; another: the first goes with its empty folders.
            QCOMPARE(copies.write(u"/site/a/page.html"_s, {QByteArrayView("three")}).path, first);
            const QString second = copies.write(u"/other.html"_s, {QByteArrayView("four")}).path;
            QVERIFY(QFileInfo::exists(second));
            QVERIFY(!QFileInfo::exists(first));
            // The first copy lay in site/a, so both levels must go, not just the folder that held
            // it.
            QVERIFY(!QFileInfo::exists(root + u"/site"_s));
        }
        // The temporary folder is still alive here, so it is the destructor of copies that removed
        // the root.
        QVERIFY(!QFileInfo::exists(root)); // removed with the object
    }

    void folders_of_ended_programs_are_removed()
    {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        // No process has this id (above the kernel's limit); process 1 always runs.
        const QString ended = state.path() + u"/preview-99999999-abcdef"_s;
        const QString running = state.path() + u"/preview-1-abcdef"_s;
        const QString other_prefix = state.path() + u"/browser-99999999-abcdef"_s;
        // The inner folder makes each one non-empty, so the stale one has to be removed with its
        // contents.
        for (const QString &folder : {ended, running, other_prefix})
            QVERIFY(QDir().mkpath(folder + u"/site"_s));
        zarvik::PrivateCopies copies(state.path(), u"preview"_s);
        // The checks follow both the construction and a first write, so they hold whichever of the
        // two does the cleaning.
        QCOMPARE(copies.write(u"/page.html"_s, {QByteArrayView("x")}).error, zarvik::FileError::None);
        QVERIFY(!QFileInfo::exists(ended));
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(QFileInfo::exists(other_prefix));
    }

    void unwritable_state_folder_is_an_error()
    {
        QTemporaryDir state;
        QVERIFY(state.isValid());
        const QString blocked = state.path() + u"/file"_s;
        {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        zarvik::PrivateCopies copies(blocked, u"preview"_s); // a file stands where the folder should be
        const zarvik::PrivateCopies::Written written = copies.write(u"/page.html"_s, {QByteArrayView("x")});
        QCOMPARE(written.error, zarvik::FileError::CannotCreate);
        // A failed write returns an empty path, so a caller never gets the name of a file that was
        // not written.
        QCOMPARE(written.path, QString());
    }
};

QTEST_GUILESS_MAIN(TstPreviewCopy)
#include "tst_preview_copy.moc"
