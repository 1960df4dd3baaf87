// Tag partners, the element open at a place, the end tag typing ">" brings, completion, and the charset
// declaration's rewrite, on small pages where "|" marks the caret and "^" the "<" of the expected tag.
#include "test_environment.h"

#include "core/charset_declaration.h"
#include "core/charset_edit.h"
#include "editor/model/html_elements.h"
#include "editor/model/tag_structure.h"

using namespace Qt::StringLiterals;

namespace {

// Both positions count in the text with the marks already taken out. `expected` stays -1 when the
// page has no "^", which the partner test reads as "no partner".
struct Marked
{
    QString text;
    qsizetype caret = -1;
    qsizetype expected = -1;
};

// Each page must hold one "|"; only "^" may be missing. The string is taken by value because the
// marks are cut out of it.
Marked unmark(QString text)
{
    Marked marked;
    marked.expected = text.indexOf(u'^');
    if (marked.expected >= 0)
        text.remove(marked.expected, 1);
    marked.caret = text.indexOf(u'|');
    text.remove(marked.caret, 1);
    // The caret is looked up after "^" is gone, so a "^" before it needs no correction. A "^"
    // behind it does, since removing "|" moves the rest one to the left: in "<p|>a <b>x</b>
    // b^</p>" it is found at 16 and ends as 15.
    if (marked.expected > marked.caret)
        --marked.expected;
    marked.text = text;
    return marked;
}

// (line, column) of a position of a "\n"-broken text.
std::pair<qsizetype, qsizetype> place(const QString &text, qsizetype position)
{
    const qsizetype line = QStringView(text).left(position).count(u'\n');
    const qsizetype start = text.lastIndexOf(u'\n', position - 1) + 1;
    return {line, position - start};
}

// The inverse of place(): steps over as many breaks as there are lines above, then adds the
// column. The line must exist in the text, since a break not found would send the search back to
// the start.
qsizetype flat(const QString &text, qsizetype line, qsizetype column)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < line; ++i)
        start = text.indexOf(u'\n', start) + 1;
    return start + column;
}

} // namespace

// The page tests share one path: unmark() yields text and caret, TextMarkupLines offers the text
// as lines, and place() turns the caret into the line and column the tested functions take. The
// charset test works on the flat text instead and has no marks.
class TestTagStructure : public QObject
{
    Q_OBJECT
private slots:
    void partner_data();
    void partner();
    void partner_search_is_bounded();
    void open_element_data();
    void open_element();
    void end_tag_for_typed_gt_data();
    void end_tag_for_typed_gt();
    void completion_data();
    void completion();
    void element_lists();
    void charset_edit_data();
    void charset_edit();
};

void TestTagStructure::partner_data()
{
    QTest::addColumn<QString>("page");
    // Rows without "^" expect no partner. Here and in the next row the caret stands behind the
    // last letter of the name, which still counts as being in it.
    QTest::newRow("start to end") << u"<p|>a <b>x</b> b^</p>"_s;
    QTest::newRow("start to end: caret at the name's end") << u"<div|>a^</div>"_s;
    QTest::newRow("end to start") << u"^<div>a</d|iv>"_s;
    // Same-named tags in between have to be counted: the two inner pairs each open and close, so
    // the partner is the third end tag, not the first.
    QTest::newRow("nested same names") << u"<d|iv><div></div>\n<div>\n</div>^</div>"_s;
    QTest::newRow("nested, from the inner end tag") << u"<div>^<div></div|>\n</div>"_s;
    QTest::newRow("any case") << u"<Tab|le><TABLE></table>^</TaBlE>"_s;
    // The ">" inside the quoted value does not end the tag, and the tag's name and its closing ">"
    // lie on different lines.
    QTest::newRow("over lines and attributes") << u"<u|l\n class=\"a>b\">\n<li>x</li>\n^</ul>"_s;
    QTest::newRow("ul from its end, start tag over two lines") << u"^<ul\n class=x\n>\n<li>x</li>\n</u|l>"_s;
    QTest::newRow("void: none") << u"<b|r><br></br>"_s;
    QTest::newRow("img: none") << u"<i|mg src=a.png></img>"_s;
    QTest::newRow("self-closed: none") << u"<svg><g|/></g></svg>"_s;
    QTest::newRow("self-closed over lines: none") << u"<svg><g|\n />\n</g></svg>"_s;
    // A self-closed tag of the same name opens nothing. Counted as a start, it would use up the
    // end tag and leave the outer one without a partner.
    QTest::newRow("self-closed same name skipped") << u"<svg><g|><g/>^</g></svg>"_s;
    QTest::newRow("comment skipped") << u"<div|><!-- </div> -->^</div>"_s;
    QTest::newRow("in a comment: none") << u"<!-- <d|iv></div> -->"_s;
    // Inside a script "<b" and "</b>" are plain characters; the next row needs the same when the
    // search runs backwards over "p>b{}".
    QTest::newRow("script contents skipped") << u"<script|>if (a<b) document.write('</b>')^</script>"_s;
    QTest::newRow("style end to start") << u"^<style>p>b{}</st|yle>"_s;
    QTest::newRow("tag in script: none") << u"<script>x='<d|iv></div>'</script>"_s;
    // The end tag belongs to the nearer start tag, so the first one is left without a partner,
    // although HTML lets a new paragraph close it.
    QTest::newRow("unclosed: none") << u"<p|>one<p>two</p>"_s;
    QTest::newRow("end tag without start: none") << u"a</d|iv>"_s;
    QTest::newRow("in an attribute: none") << u"<div cl|ass=a></div>"_s;
    QTest::newRow("in text: none") << u"<div>t|ext</div>"_s;
}

void TestTagStructure::partner()
{
    QFETCH(QString, page);
    const Marked marked = unmark(page);
    zarvik::TextMarkupLines lines(marked.text);
    const auto [line, column] = place(marked.text, marked.caret);
    const std::optional<zarvik::TagPair> pair = zarvik::partner_tags(lines, line, column);
    // Compares presence both ways, so a partner found where none is marked fails as well. After
    // that an empty pair is the expected outcome and the test may return.
    QCOMPARE(pair.has_value(), marked.expected >= 0);
    if (!pair)
        return;
    QCOMPARE(flat(marked.text, pair->partner.line, pair->partner.start), marked.expected);
    // Names keep the case they have in the page, so both sides are lowered: "Table" pairs with
    // "TaBlE". One of the two must be an end tag and the other a start tag.
    QCOMPARE(pair->partner.name.toLower(), pair->tag.name.toLower());
    QVERIFY(pair->partner.closing != pair->tag.closing);
}

void TestTagStructure::partner_search_is_bounded()
{
    QString page = u"<div>\n"_s;
    for (int i = 0; i < 2000; ++i)
        page += u"<p>line of text</p>\n"_s;
    page += u"</div>"_s;
    zarvik::TextMarkupLines lines(page);
    QVERIFY(zarvik::partner_tags(lines, 0, 2).has_value());
    // Beyond the budget the partner is not looked for.
    QVERIFY(!zarvik::partner_tags(lines, 0, 2, 1000).has_value());
    QVERIFY(zarvik::partner_tags(lines, 0, 2, 100000).has_value());
}

void TestTagStructure::open_element_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("open");
    QTest::newRow("innermost") << u"<div><p>text <b>bold|"_s << u"b"_s;
    QTest::newRow("closed ones skipped") << u"<div><p>a</p><b>x</b>|"_s << u"div"_s;
    // None of these can hold content, so they must not count as open although no end tag follows
    // them.
    QTest::newRow("void and self-closed skipped") << u"<span><br><img src=a><g/>|"_s << u"span"_s;
    QTest::newRow("as written") << u"<DIV>|"_s << u"DIV"_s;
    QTest::newRow("over lines") << u"<ul\n class=a>\n<li>one</li>\n|"_s << u"ul"_s;
    // The ">" of the comparison is script text, and the script itself is the innermost element
    // still open.
    QTest::newRow("inside a script") << u"<script>if (a > b) |"_s << u"script"_s;
    QTest::newRow("comment skipped") << u"<div><!-- <p> -->|"_s << u"div"_s;
    // A tag that has not ended at the caret has not opened its element yet, so the answer is the
    // element around it; the next row has the same with the tag begun on an earlier line.
    QTest::newRow("the tag holding the caret skipped") << u"<div><p cl|ass=a>"_s << u"div"_s;
    QTest::newRow("tag over lines holding the caret") << u"<div><p\n cl|ass=a>"_s << u"div"_s;
    QTest::newRow("none open") << u"<p>a</p>|"_s << QString();
    QTest::newRow("empty") << u"|"_s << QString();
}

void TestTagStructure::open_element()
{
    QFETCH(QString, page);
    QFETCH(QString, open);
    const Marked marked = unmark(page);
    zarvik::TextMarkupLines lines(marked.text);
    const auto [line, column] = place(marked.text, marked.caret);
    QCOMPARE(zarvik::open_element_at(lines, line, column), open);
}

// The pages show the text before ">" goes in, with the caret where it is typed. An empty result
// means that nothing is to be added.
void TestTagStructure::end_tag_for_typed_gt_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("end_tag");
    QTest::newRow("p") << u"<body><p|"_s << u"</p>"_s;
    QTest::newRow("with attributes") << u"<div class=\"a\" id=b|"_s << u"</div>"_s;
    QTest::newRow("as written") << u"<Table|"_s << u"</Table>"_s;
    QTest::newRow("br") << u"<br|"_s << QString();
    QTest::newRow("img") << u"<img src=\"a.png\" alt=\"\"|"_s << QString();
    QTest::newRow("self-closing") << u"<g /|"_s << QString();
    QTest::newRow("end tag") << u"<p>a</p|"_s << QString();
    QTest::newRow("text") << u"<p>a |"_s << QString();
    // Here ">" is a comparison, not the end of a tag. The rows after it do the same for a tag-like
    // string, a style's selector, a comment and an open quoted value.
    QTest::newRow("in a script after if (a>b)") << u"<script>if (a|b) {}</script>"_s << QString();
    QTest::newRow("in a script after a tag-like") << u"<script>x = '<p|'</script>"_s << QString();
    QTest::newRow("in a style") << u"<style>p|b {}</style>"_s << QString();
    QTest::newRow("in a comment") << u"<!-- <p| -->"_s << QString();
    QTest::newRow("in a quoted value") << u"<p title=\"a|"_s << QString();
    // An end tag that already serves the tag being finished keeps a second one from being added,
    // whether it comes at once or, as in the next row, lines later.
    QTest::newRow("partner already follows") << u"<p|</p>"_s << QString();
    QTest::newRow("partner follows later") << u"<div|\n<p>x</p>\n</div>"_s << QString();
    // The "</p>" that follows is taken by the "<p>" in between, so the tag being finished still
    // lacks its own. Looking merely for an end tag of that name would give the wrong answer.
    QTest::newRow("same-named pairs after it") << u"<p|<p>x</p>"_s << u"</p>"_s;
    QTest::newRow("start tag over lines") << u"<div\n class=a|"_s << u"</div>"_s;
    QTest::newRow("script start tag") << u"<script src=a.js|"_s << u"</script>"_s;
}

void TestTagStructure::end_tag_for_typed_gt()
{
    QFETCH(QString, page);
    QFETCH(QString, end_tag);
    const Marked marked = unmark(page);
    zarvik::TextMarkupLines lines(marked.text);
    const auto [line, column] = place(marked.text, marked.caret);
    QCOMPARE(zarvik::end_tag_for_typed_gt(lines, line, column), end_tag);
}

void TestTagStructure::completion_data()
{
    QTest::addColumn<QString>("page");
    // The enum travels as int and is compared as int. In the "none" rows the last two columns are
    // fillers, since the test returns before it reads them.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("first");
    using zarvik::CompletionKind;
    QTest::newRow("after <") << u"<p>a <|"_s << int(CompletionKind::element) << QString() << u"a"_s;
    QTest::newRow("element name") << u"<bl|"_s << int(CompletionKind::element) << u"bl"_s << u"blockquote"_s;
    QTest::newRow("element name, any case")
        << u"<TA|"_s << int(CompletionKind::element) << u"TA"_s << u"table"_s;
    QTest::newRow("end tag") << u"<p>a</|"_s << int(CompletionKind::element) << QString() << u"a"_s;
    QTest::newRow("attribute after blank")
        << u"<img |"_s << int(CompletionKind::attribute) << QString() << u"accesskey"_s;
    QTest::newRow("attribute name") << u"<img sr|"_s << int(CompletionKind::attribute) << u"sr"_s << u"src"_s;
    QTest::newRow("after a value") << u"<a href=\"x\" ta|"_s << int(CompletionKind::attribute) << u"ta"_s
                                   << u"tabindex"_s;
    // The tag was begun on the previous line, so the line with the caret, empty here, does not
    // tell the context by itself.
    QTest::newRow("next line of a tag")
        << u"<td\n|"_s << int(CompletionKind::attribute) << QString() << u"accesskey"_s;
    QTest::newRow("not in text") << u"<p>text|"_s << int(CompletionKind::none) << QString() << QString();
    // The blank before the caret would begin a new attribute in a tag, but here the value's quote
    // is still open.
    QTest::newRow("not in a value") << u"<img src=\"a |"_s << int(CompletionKind::none) << QString()
                                    << QString();
    QTest::newRow("not in a comment") << u"<!-- <|"_s << int(CompletionKind::none) << QString() << QString();
    QTest::newRow("not in a script") << u"<script>if (a <|"_s << int(CompletionKind::none) << QString()
                                     << QString();
    QTest::newRow("not in an end tag's attributes")
        << u"</p |"_s << int(CompletionKind::none) << QString() << QString();
}

void TestTagStructure::completion()
{
    QFETCH(QString, page);
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, first);
    const Marked marked = unmark(page);
    zarvik::TextMarkupLines lines(marked.text);
    const auto [line, column] = place(marked.text, marked.caret);
    const zarvik::CompletionContext context = zarvik::completion_context(lines, line, column);
    QCOMPARE(int(context.kind), kind);
    if (context.kind == zarvik::CompletionKind::none)
        return;
    QCOMPARE(context.prefix, prefix);
    // The prefix must end at the caret, so that a chosen candidate can replace it. In "<a
    // href=\"x\" ta|" it starts at 12 and has 2 letters, which gives the caret's column 14.
    QCOMPARE(context.prefix_start + prefix.size(), column);
    const QStringList candidates = zarvik::completion_candidates(context);
    // Checked before first(), which must not be called on an empty list.
    QVERIFY(!candidates.isEmpty());
    QCOMPARE(candidates.first(), first);
    // The prefix matches in any case, while candidates come in lower case: "TA" brings "table".
    for (const QString &candidate : candidates)
        QVERIFY2(candidate.startsWith(prefix, Qt::CaseInsensitive), qPrintable(candidate));
}

void TestTagStructure::element_lists()
{
    const QStringList &elements = zarvik::html_element_names();
    QVERIFY(std::is_sorted(elements.cbegin(), elements.cend()));
    for (const char *name : {"html", "head", "body", "table", "img", "section", "wbr", "template"})
        QVERIFY2(zarvik::is_known_element(QString::fromLatin1(name)), name);
    QVERIFY(!zarvik::is_known_element(u"font"));
    QVERIFY(zarvik::is_void_element(u"BR"));
    QVERIFY(!zarvik::is_void_element(u"p"));
    // An element's own attributes come with the global ones; another element's do not.
    const QStringList img = zarvik::html_attribute_names(u"img");
    QVERIFY(img.contains(u"src"_s) && img.contains(u"alt"_s) && img.contains(u"class"_s));
    QVERIFY(!img.contains(u"href"_s));
    QVERIFY(std::is_sorted(img.cbegin(), img.cend()));
    // Equal names stand side by side in a sorted list, so after the check above adjacent_find is
    // enough to show that no attribute is listed twice.
    QVERIFY(std::adjacent_find(img.cbegin(), img.cend()) == img.cend());
}

void TestTagStructure::charset_edit_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QString>("result"); // empty: no edit
    QTest::addColumn<bool>("no_head");
    const int windows = int(zarvik::Charset::Windows1251);
    const int utf8 = int(zarvik::Charset::Utf8);
    QTest::newRow("meta charset rewritten") << u"<head><meta charset=\"utf-8\"></head>"_s << windows
                                            << u"<head><meta charset=\"windows-1251\"></head>"_s << false;
    QTest::newRow("unquoted") << u"<head><meta charset=utf-8></head>"_s << windows
                              << u"<head><meta charset=windows-1251></head>"_s << false;
    // The page has no head, yet no_head is false: an existing declaration is rewritten where it
    // stands, with its quotes and the blank before ">" kept.
    QTest::newRow("single quotes") << u"<meta charset='windows-1251' >"_s << utf8
                                   << u"<meta charset='utf-8' >"_s << false;
    QTest::newRow("http-equiv content")
        << u"<head>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\n</head>"_s
        << utf8
        << u"<head>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n</head>"_s
        << false;
    // Charset names are compared without regard to case, so this page already declares the chosen
    // one and gets no edit.
    QTest::newRow("already so") << u"<head><meta charset=\"UTF-8\"></head>"_s << utf8 << QString() << false;
    QTest::newRow("inserted into head")
        << u"<html>\n<head>\n\t<title>T</title>\n</head>"_s << windows
        << u"<html>\n<head>\n\t<meta charset=\"windows-1251\">\n\t<title>T</title>\n</head>"_s << false;
    // As in the row above, the result is the page with "\n\t" and the meta tag put straight after
    // the head tag's ">". There the old line break follows it; here the title goes on in the same
    // line.
    QTest::newRow("head with attributes")
        << u"<head lang=ru><title>T</title></head>"_s << utf8
        << u"<head lang=ru>\n\t<meta charset=\"utf-8\"><title>T</title></head>"_s << false;
    QTest::newRow("a comment is no declaration")
        << u"<!-- <meta charset=\"utf-8\"> --><head></head>"_s << windows
        << u"<!-- <meta charset=\"utf-8\"> --><head>\n\t<meta charset=\"windows-1251\"></head>"_s << false;
    // The declaration-like string in the script is passed over and the real one after it is
    // rewritten, so the search must go on past the script.
    QTest::newRow("a script's string is no declaration")
        << u"<head><script>var s = '<meta charset=\"iso-8859-1\">';</script><meta charset=\"utf-8\"></head>"_s
        << windows
        << u"<head><script>var s = '<meta charset=\"iso-8859-1\">';</script><meta charset=\"windows-1251\">"
           u"</head>"_s
        << false;
    QTest::newRow("nor a title's text")
        << u"<head><title><meta charset=utf-8></title></head>"_s << windows
        << u"<head>\n\t<meta charset=\"windows-1251\"><title><meta charset=utf-8></title></head>"_s << false;
    QTest::newRow("an unknown name is rewritten") << u"<head><meta charset=\"koi8-r\"></head>"_s << utf8
                                                  << u"<head><meta charset=\"utf-8\"></head>"_s << false;
    QTest::newRow("no head") << u"<p>text</p>"_s << windows << QString() << true;
    // The tag's name has to match as a whole; a "<head" found as a mere beginning would put the
    // meta tag into the page's body.
    QTest::newRow("header is no head") << u"<header>x</header>"_s << windows << QString() << true;
}

void TestTagStructure::charset_edit()
{
    QFETCH(QString, page);
    QFETCH(int, charset);
    QFETCH(QString, result);
    QFETCH(bool, no_head);
    const zarvik::CharsetEdit edit = zarvik::charset_declaration_edit(page, zarvik::Charset(charset));
    QCOMPARE(edit.no_head, no_head);
    // An empty `result` means that no edit is expected. Why there is none is told by no_head: true
    // for a missing head, false when the page already declares the charset.
    QCOMPARE(edit.edit.has_value(), !result.isEmpty());
    if (!edit.edit)
        return;
    // The edit is a position, a count of characters to remove and the text to add, all in terms of
    // the unchanged page, so it is applied to a copy.
    QString edited = page;
    edited.replace(edit.edit->position, edit.edit->removed, edit.edit->added);
    QCOMPARE(edited, result);
    // What the page now declares is what was chosen.
    QCOMPARE(zarvik::declared_charset(edited), std::optional(zarvik::Charset(charset)));
}

ZARVIK_CORE_TEST_MAIN(TestTagStructure)
#include "tst_tag_structure.moc"
