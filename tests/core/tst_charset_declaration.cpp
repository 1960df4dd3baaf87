// Tests reading a page's <meta> charset declaration from its bytes and from its text.
#include "test_environment.h"

#include "core/charset_declaration.h"

#include <optional>

using namespace Qt::StringLiterals;
using zarvik::Charset;

// Feeds small pages to the charset reader and compares its answer with the one expected. The data
// slot fills a table of pages as bytes. The test slot then runs once for each row, reading the
// page both as bytes and as text, and checks where the reader says the name stands. Pages with
// characters outside ASCII have a slot of their own, because the table turns bytes into text one
// for one and cannot express them.
class TestCharsetDeclaration : public QObject
{
    Q_OBJECT

private slots:
    void declared_charset_data();
    void declared_charset();
    void non_ascii_text_is_no_part_of_a_declaration();
};

void TestCharsetDeclaration::declared_charset_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<std::optional<Charset>>("charset");

    const std::optional<Charset> none;
    const std::optional<Charset> cp1251 = Charset::Windows1251;
    const std::optional<Charset> latin1 = Charset::Latin1;
    // Blanks that fill the window exactly, so that a row can place a tag just inside its end or
    // just behind it.
    const QByteArray padding(zarvik::declaration_window, ' ');

    QTest::newRow("none") << "<html><body>x</body></html>"_ba << none;
    QTest::newRow("meta charset") << "<head><meta charset=\"windows-1251\"></head>"_ba << cp1251;
    QTest::newRow("unquoted") << "<meta charset=utf-8>"_ba << std::optional(Charset::Utf8);
    // Without quotes the value runs up to the closing bracket, so the name read is "utf-8/", which
    // no charset has. In the quoted latin-1 row below, the slash stands outside the value and does
    // no harm.
    QTest::newRow("a slash belongs to an unquoted value") << "<meta charset=utf-8/>"_ba << none;
    QTest::newRow("utf-16 name means utf-8")
        << "<meta charset=\"UTF-16LE\">"_ba << std::optional(Charset::Utf8);
    QTest::newRow("http-equiv content type")
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"_ba << cp1251;
    QTest::newRow("http-equiv upper case, unquoted")
        << "<META HTTP-EQUIV=content-type CONTENT='text/html;Charset = CP1251'>"_ba << cp1251;
    QTest::newRow("content before http-equiv")
        << "<meta content=\"text/html; charset=iso-8859-1\" http-equiv=\"content-type\">"_ba << latin1;
    QTest::newRow("http-equiv other than content type")
        << "<meta http-equiv=\"refresh\" content=\"5; charset=iso-8859-1\">"_ba << none;
    // The two attributes name different charsets, so a reader that let the later one win would
    // answer windows-1251 and fail here.
    QTest::newRow("only the first charset attribute counts")
        << "<meta charset=\"iso-8859-1\" charset=\"windows-1251\">"_ba << latin1;
    QTest::newRow("latin-1 in single quotes") << "<meta charset='ISO-8859-1'/>"_ba << latin1;
    // A name the reader does not know does not end the search; the next tag still gets its say.
    QTest::newRow("unknown name, then a known one")
        << "<meta charset=\"koi8-r\"><meta charset=\"iso-8859-1\">"_ba << latin1;
    // The tag is 27 bytes long, so the padding leaves room for exactly that many and the closing
    // bracket is the last byte of the window. One byte less of window would leave the tag
    // unterminated.
    QTest::newRow("declaration ending at the window")
        << padding.first(zarvik::declaration_window - 27) + "<meta charset=\"iso-8859-1\">"_ba << latin1;
    QTest::newRow("declaration past the window") << padding + "<meta charset=\"iso-8859-1\">"_ba << none;
    QTest::newRow("declaration in a comment") << "<!-- <meta charset=\"iso-8859-1\"> -->"_ba << none;
    QTest::newRow("declaration after a comment") << "<!-- x --><meta charset=\"iso-8859-1\">"_ba << latin1;
    QTest::newRow("declaration inside another attribute")
        << "<a title='<meta charset=iso-8859-1>'>x</a>"_ba << none;
    QTest::newRow("charset attribute of another tag")
        << "<script charset=\"iso-8859-1\"></script>"_ba << none;
    QTest::newRow("metadata is not meta") << "<metadata charset=\"iso-8859-1\">"_ba << none;
    // The string inside the script and the real tag name different charsets, so the answer shows
    // which of the two was read.
    QTest::newRow("declaration in a script's string")
        << "<script>document.write('<meta charset=\"iso-8859-1\">')</script><meta charset=windows-1251>"_ba
        << cp1251;
    // The end tags carry a stray word or a blank before the bracket and must still end their
    // elements. If one did not, the last declaration would be swallowed and the answer would be
    // none.
    QTest::newRow("in a style, a title, a textarea")
        << "<style>/* <meta charset=utf-8> */</style><TITLE><meta charset=utf-8></title x>"
           "<textarea><meta charset=utf-8></textarea ><meta charset=windows-1251>"_ba
        << cp1251;
    QTest::newRow("a script's end in any case")
        << "<script src=a.js></SCRIPT><meta charset=iso-8859-1>"_ba << latin1;
    QTest::newRow("a script without its end") << "<script><meta charset=iso-8859-1>"_ba << none;
    QTest::newRow("an end tag of a script is no start") << "</script><meta charset=iso-8859-1>"_ba << latin1;
    QTest::newRow("scripts is no script") << "<scripts><meta charset=iso-8859-1>"_ba << latin1;
    QTest::newRow("unterminated meta") << "<meta charset=\"iso-8859-1"_ba << none;
}

// The bytes of a file and the same page as text give the same answer.
void TestCharsetDeclaration::declared_charset()
{
    QFETCH(QByteArray, page);
    QFETCH(std::optional<Charset>, charset);

    QCOMPARE(zarvik::declared_charset_in_bytes(page), charset);
    QCOMPARE(zarvik::declared_charset(QString::fromLatin1(page)), charset);
    // Where the reader says the name stands, it stands.
    if (const auto declaration = zarvik::charset_declaration_in_bytes(page); declaration && charset) {
        // The end is exclusive, so end minus start is the length of the name. Lower case lets one
        // check cover spellings such as CP1251 and UTF-16LE.
        const QByteArray name =
            page.sliced(declaration->start, declaration->end - declaration->start).toLower();
        QVERIFY2(name.contains("1251") || name.contains("8859") || name.contains("utf"), name.constData());
    }
}

// The window of a text counts characters: a declaration after much Cyrillic is still read. A character
// outside ASCII is neither dropped nor read by its low byte: U+012D would pass for '-'.
void TestCharsetDeclaration::non_ascii_text_is_no_part_of_a_declaration()
{
    const std::optional<Charset> none;
    QCOMPARE(zarvik::declared_charset(QString(3000, u'Ж') + u"<meta charset=\"windows-1251\">"_s),
             std::optional(Charset::Windows1251));
    QCOMPARE(zarvik::declared_charset(u"<meta charset=\"windows\u012D1251\">"_s), none);
    // The guillemets are not ASCII quotes, so they do not delimit the value and the name inside
    // them must not be recognised.
    QCOMPARE(zarvik::declared_charset(u"<meta charset=«utf-8»>"_s), none);
}

ZARVIK_CORE_TEST_MAIN(TestCharsetDeclaration)
#include "tst_charset_declaration.moc"
