// Tests the rule the preview goes by: an html start tag anywhere in the text, in any case.
#include "test_environment.h"

#include "core/document_text.h"
#include "core/html_start_tag.h"

using namespace Qt::StringLiterals;

// Holds has_html_start_tag to a table of texts, each paired with whether a tag should be found. Qt
// Test runs the test method once for each row of its _data method. The same answer is expected
// from both forms of the function: the one that takes a DocumentText and the one that takes two
// byte spans.
class TestHtmlStartTag : public QObject
{
    Q_OBJECT

private slots:
    void finds_a_start_tag_data();
    void finds_a_start_tag();
};

void TestHtmlStartTag::finds_a_start_tag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    QTest::newRow("<html>") << u"<html>"_s << true;
    QTest::newRow("<html lang=\"ru\">") << u"<!DOCTYPE html>\n<html lang=\"ru\">"_s << true;
    QTest::newRow("capitals") << u"<HTML>"_s << true;
    QTest::newRow("mixed case") << u"<Html dir=\"ltr\">"_s << true;
    QTest::newRow("tab after the name") << u"<html\tlang=ru>"_s << true;
    QTest::newRow("line break after the name") << u"<html\n>"_s << true;
    QTest::newRow("self-closing") << u"<html/>"_s << true;
    QTest::newRow("after Cyrillic text") << u"Страница: <html>"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("template without the tag") << u"<head>\n<body>\n</body>"_s << false;
    QTest::newRow("end tag only") << u"</html>"_s << false;
    QTest::newRow("longer name") << u"<htmlx>"_s << false;
    // The name must be followed by something that ends it, so a text that stops right after it
    // holds no tag yet.
    QTest::newRow("cut at the end") << u"<html"_s << false;
    QTest::newRow("space before the name") << u"< html>"_s << false;
    QTest::newRow("shorter name") << u"<htm>"_s << false;
    // U+0422 looks like a Latin T but is two bytes in UTF-8, so ignoring case must not turn it
    // into one.
    QTest::newRow("a letter that folds to no name letter") << u"<h\u0422ml>"_s << false;
}

// Whole, and split into the document's two spans at every byte: a tag may straddle them.
void TestHtmlStartTag::finds_a_start_tag()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    const zarvik::DocumentText document(text);
    QCOMPARE(zarvik::has_html_start_tag(document), found);
    const QByteArray bytes = document.to_utf8_crlf();
    // Both ends are included, so either span may be empty; an empty text still gets one pass, with
    // two empty spans.
    for (qsizetype at = 0; at <= bytes.size(); ++at)
        QCOMPARE(
            zarvik::has_html_start_tag(QByteArrayView(bytes).first(at), QByteArrayView(bytes).sliced(at)),
            found);
}

ZARVIK_CORE_TEST_MAIN(TestHtmlStartTag)
#include "tst_html_start_tag.moc"
