// Tests the bytes a document goes out as (save, recovery file, preview), the question before a character
// would be lost, and the paths the preview and the help page are shown at.
#include "test_environment.h"
#include "test_files.h"

#include "core/document_encoding.h"
#include "core/document_loading.h"
#include "core/preview_paths.h"

#include <optional>

using namespace Qt::StringLiterals;
using zarvik::Charset;
using zarvik::TextEncoding;

Q_DECLARE_METATYPE(std::optional<Charset>)

class TestDocumentBytes : public QObject
{
    Q_OBJECT
private slots:
    void encoded_document_opens_as_the_same_text_data();
    void encoded_document_opens_as_the_same_text();
    void unencodable_question_quotes_the_character_data();
    void unencodable_question_quotes_the_character();
    void preview_path_data();
    void preview_path();
    void help_page_is_found_data();
    void help_page_is_found();
};

// Each row gives a text, the encoding the document has now, the first bytes expected and the
// charset expected. The head tells apart what the charset alone does not, such as a byte-order
// mark.
void TestDocumentBytes::encoded_document_opens_as_the_same_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("current");
    QTest::addColumn<QByteArray>("head"); // the bytes the file starts with
    QTest::addColumn<Charset>("written");

    const QString cyrillic = u"<html><head><meta charset=\"windows-1251\"></head>\nПривет\n</html>"_s;
    // The head ends in CR LF although the text has a bare LF, so this row also shows the line
    // break being converted on the way out.
    QTest::newRow("new page, UTF-8") << u"<html>\nПривет\n</html>"_s << TextEncoding{} << "<html>\r\n"_ba
                                     << Charset::Utf8;
    QTest::newRow("byte-order mark kept")
        << u"<p>ё</p>"_s << TextEncoding{Charset::Utf8, true} << "\xEF\xBB\xBF<p>"_ba << Charset::Utf8;
    // The current encoding is the same default that gave UTF-8 in the first row, so only the
    // declaration in the text can have led to windows-1251.
    QTest::newRow("declared windows-1251 decides")
        << cyrillic << TextEncoding{} << "<html>"_ba << Charset::Windows1251;
    // Windows-1251 has a euro sign but no emoji, so the emoji rules the declared charset out
    // whatever becomes of the euro sign.
    QTest::newRow("character the charset lacks: UTF-8")
        << u"<html><head><meta charset=\"windows-1251\"></head>€ 😀</html>"_s << TextEncoding{} << "<html>"_ba
        << Charset::Utf8;
}

// Whatever encoding is chosen, the written bytes read back as the same text, with CR LF breaks.
void TestDocumentBytes::encoded_document_opens_as_the_same_text()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, current);
    QFETCH(QByteArray, head);
    QFETCH(Charset, written);

    const zarvik::DocumentText document(text);
    const zarvik::EncodedDocument encoded = zarvik::encode_document(document, current, std::nullopt);
    // The file is the chunks joined in their order, so the test joins them before it looks at the
    // head or decodes.
    QByteArray bytes;
    for (const QByteArray &chunk : encoded.chunks)
        bytes += chunk;
    QVERIFY2(bytes.startsWith(head), bytes.left(20).constData());
    QCOMPARE(encoded.encoding.charset, written);
    const zarvik::LoadedDocument reopened = zarvik::decode_document(bytes);
    // Compares the whole encoding, not the charset alone, so a byte-order mark lost or added on
    // the way would fail here.
    QCOMPARE(reopened.encoding, encoded.encoding);
    // Works on a copy because replace changes the string it is called on. Doubling up each LF is
    // right only while the rows contain no CR of their own.
    QCOMPARE(reopened.text, QString(text).replace(u'\n', u"\r\n"_s));
}

// The index counts UTF-16 units, as QString does. In "ab€c€" index 2 is the first euro sign. The
// emoji at index 1 takes two units, and both must be quoted. The lone high surrogate is the last
// unit, so there is no second half to fetch.
void TestDocumentBytes::unencodable_question_quotes_the_character_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<bool>("declared");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("first of several") << u"ab€c€"_s << qsizetype(2) << false << u"«€»"_s;
    QTest::newRow("surrogate pair whole") << u"a😀"_s << qsizetype(1) << true << u"«😀»"_s;
    QTest::newRow("lone high surrogate at the end") << u"a\xD83D"_s << qsizetype(1) << false << u"«\xD83D»"_s;
}

void TestDocumentBytes::unencodable_question_quotes_the_character()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, index);
    QFETCH(bool, declared);
    QFETCH(QString, quoted);

    const QString question = zarvik::unencodable_question(text, index, Charset::Windows1251, declared);
    QVERIFY2(question.contains(quoted), qPrintable(question));
    QVERIFY(question.contains(u"windows-1251"_s));
    QVERIFY(question.endsWith(u"Сохранить документ в кодировке UTF-8?"_s));
    QCOMPARE(question.contains(u"Страница объявляет кодировку windows-1251"_s), declared);
    // An index of -1 stands for a text in which nothing is lost, so there is nothing to ask.
    QVERIFY(zarvik::unencodable_question(text, -1, Charset::Windows1251, declared).isEmpty());
}

void TestDocumentBytes::preview_path_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("start_folder");
    QTest::addColumn<QString>("address");

    QTest::newRow("untitled") << QString() << u"/home/anna/site"_s << u"/home/anna/site/untitled.html"_s;
    // The start folder differs from the document's folder here, which shows that it plays no part
    // once the document has a path.
    QTest::newRow("saved") << u"/home/anna/site/index.html"_s << u"/tmp"_s << u"/home/anna/site/index.html"_s;
    // The path must come back as it is, with no percent escapes for the blank or the Cyrillic
    // letters.
    QTest::newRow("spaces and Cyrillic")
        << u"/home/anna/мой сайт/главная.html"_s << u"/tmp"_s << u"/home/anna/мой сайт/главная.html"_s;
}

void TestDocumentBytes::preview_path()
{
    QFETCH(QString, document);
    QFETCH(QString, start_folder);
    QFETCH(QString, address);
    QCOMPARE(zarvik::preview_document_path(document, start_folder), address);
}

void TestDocumentBytes::help_page_is_found_data()
{
    // Paths below a temporary root: the program lies in prefix/bin, started in the folder "start".
    QTest::addColumn<QStringList>("pages"); // the help pages that exist
    QTest::addColumn<QString>("shown");
    const QString start = u"start/help/hs.html"_s;
    const QString own = u"prefix/bin/help/hs.html"_s;
    const QString above = u"prefix/help/hs.html"_s;
    const QString installed = u"prefix/share/zarvik/help/hs.html"_s;
    QTest::newRow("none: the start folder's, to be named as missing") << QStringList() << start;
    QTest::newRow("start folder only") << QStringList{start} << start;
    QTest::newRow("the start folder's first") << QStringList{start, own, above, installed} << start;
    QTest::newRow("a build tree: beside the program") << QStringList{own} << own;
    QTest::newRow("beside the program before above it") << QStringList{own, above, installed} << own;
    QTest::newRow("unpacked: above the program's folder") << QStringList{above, installed} << above;
    QTest::newRow("installed") << QStringList{installed} << installed;
    // The trailing slash tells the test to make a folder of that name. A search that asked only
    // whether the path exists would stop there instead of going on to the installed page.
    QTest::newRow("a folder by the name is no page") << QStringList{own + u'/', installed} << installed;
}

// Started from a documents folder, the program still finds the help page it came with.
void TestDocumentBytes::help_page_is_found()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, shown);
    QTemporaryDir root;
    const QDir base(root.path());
    // Both folders exist in every row, even with no page in them, so the rows differ in nothing
    // but the pages.
    QVERIFY(base.mkpath(u"prefix/bin"_s) && base.mkpath(u"start"_s));
    for (const QString &page : std::as_const(pages)) {
        if (page.endsWith(u'/')) {
            QVERIFY(base.mkpath(page));
            continue;
        }
        // Opening a file for writing does not create the folders above it, so they are made first.
        QVERIFY(base.mkpath(QFileInfo(base.filePath(page)).path()));
        QVERIFY(zarvik_test::write_file(base.filePath(page), "<html>help</html>"));
    }
    const QString start_help = base.filePath(u"start/help/hs.html"_s);
    // The start folder's page is expected exactly as it was passed in. It may not exist, and
    // canonicalFilePath gives an empty string for a missing file. The other pages are found from
    // the program's folder and are compared with links and parent steps resolved.
    const QString expected =
        shown == u"start/help/hs.html"_s ? start_help : QFileInfo(base.filePath(shown)).canonicalFilePath();
    QCOMPARE(zarvik::help_page_path(start_help, base.filePath(u"prefix/bin"_s)), expected);
}

ZARVIK_CORE_TEST_MAIN(TestDocumentBytes)
#include "tst_document_bytes.moc"
