// A page typed only with the help for tags (names completed from the lists, end tags brought by ">" and by
// closing the open element) passes the page check: no end tag is missing and no element is unknown.
#include "test_environment.h"

#include "check/page_check.h"
#include "editor/model/tag_structure.h"

using namespace Qt::StringLiterals;

namespace {

// A text with a caret, typed into as the editor does with both aids on.
struct Typist
{
    QString text;
    qsizetype caret = 0;

    std::pair<qsizetype, qsizetype> place() const
    {
        const qsizetype line = QStringView(text).left(caret).count(u'\n');
        return {line, caret - (text.lastIndexOf(u'\n', caret - 1) + 1)};
    }
    void insert(const QString &added)
    {
        text.insert(caret, added);
        caret += added.size();
    }
    // Plain typing; ">" brings an end tag where the rule says so, the caret staying before it.
    void type(const QString &typed)
    {
        for (QChar c : typed) {
            if (c == u'>') {
                zarvik::TextMarkupLines lines(text);
                const auto [line, column] = place();
                const QString end_tag = zarvik::end_tag_for_typed_gt(lines, line, column);
                insert(u">"_s);
                text.insert(caret, end_tag);
            } else {
                insert(QString(c));
            }
        }
    }
    // Types `prefix`, then takes `name` from the completion list offered there.
    void complete(const QString &prefix, const QString &name)
    {
        type(prefix);
        zarvik::TextMarkupLines lines(text);
        const auto [line, column] = place();
        const zarvik::CompletionContext context = zarvik::completion_context(lines, line, column);
        QVERIFY2(zarvik::completion_candidates(context).contains(name), qPrintable(text + u" + "_s + name));
        const qsizetype from = caret - column + context.prefix_start;
        text.remove(from, caret - from);
        caret = from;
        if (context.kind == zarvik::CompletionKind::attribute) {
            insert(name + u"=\"\""_s);
            --caret;
        } else {
            insert(name);
        }
    }
    // The caret past the end tag that follows it, as the End key or an arrow would move it.
    void leave_element()
    {
        const qsizetype end = text.indexOf(u'>', caret);
        QVERIFY(end >= 0 && text.at(caret) == u'<');
        caret = end + 1;
    }
    // "Закрыть тег": the end tag of the element open at the caret.
    void close_element()
    {
        zarvik::TextMarkupLines lines(text);
        const auto [line, column] = place();
        const QString name = zarvik::open_element_at(lines, line, column);
        QVERIFY(!name.isEmpty());
        insert(u"</"_s + name + u'>');
    }
};

} // namespace

class TestBuiltWithAids : public QObject
{
    Q_OBJECT
private slots:
    void page_typed_with_the_aids_passes_the_check();
};

void TestBuiltWithAids::page_typed_with_the_aids_passes_the_check()
{
    Typist page;
    page.type(u"<!DOCTYPE html>\n"_s);
    page.complete(u"<ht"_s, u"html"_s);
    page.complete(u" "_s, u"lang"_s);
    page.type(u"ru"_s);
    page.caret += 1; // past the closing quote
    page.type(u">\n"_s);
    page.complete(u"<he"_s, u"head"_s);
    page.type(u">\n"_s);
    page.complete(u"<me"_s, u"meta"_s);
    page.complete(u" "_s, u"charset"_s);
    page.type(u"utf-8"_s);
    page.caret += 1;
    page.type(u">\n"_s);
    page.complete(u"<tit"_s, u"title"_s);
    page.type(u">Страница"_s);
    page.leave_element();
    page.type(u"\n"_s);
    page.leave_element(); // </head>
    page.type(u"\n"_s);
    page.complete(u"<bo"_s, u"body"_s);
    page.type(u">\n"_s);
    page.complete(u"<h"_s, u"h1"_s);
    page.type(u">Заголовок"_s);
    page.leave_element();
    page.type(u"\n"_s);
    page.complete(u"<"_s, u"p"_s);
    page.type(u">Текст "_s);
    page.complete(u"<str"_s, u"strong"_s);
    page.type(u">жирный"_s);
    page.leave_element();
    page.type(u" и "_s);
    page.complete(u"<"_s, u"a"_s);
    page.complete(u" hr"_s, u"href"_s);
    page.type(u"page.html"_s);
    page.caret += 1;
    page.type(u">ссылка"_s);
    page.leave_element();
    page.type(u".<br>"_s);
    page.leave_element(); // </p>
    page.type(u"\n"_s);
    page.complete(u"<u"_s, u"ul"_s);
    page.type(u">\n"_s);
    page.complete(u"<l"_s, u"li"_s);
    page.type(u">один"_s);
    page.leave_element();
    page.type(u"\n<li>два"_s);
    page.close_element(); // </li> by its command, the one the ">" brought after it already taken
    page.text.remove(page.caret, 5);
    page.type(u"\n"_s);
    page.leave_element(); // </ul>
    page.type(u"\n"_s);
    page.complete(u"<im"_s, u"img"_s);
    page.complete(u" "_s, u"src"_s);
    page.type(u"kot.png"_s);
    page.caret += 1;
    page.complete(u" "_s, u"alt"_s);
    page.type(u"Кот"_s);
    page.caret += 1;
    page.type(u">\n<script>if (a > b) { c(); }"_s);
    page.leave_element(); // </script>
    page.type(u"\n"_s);
    page.leave_element(); // </body>
    page.type(u"\n"_s);
    page.leave_element(); // </html>
    QCOMPARE(page.caret, page.text.size());
    QVERIFY2(page.text.contains(u"<li>два</li>\n</ul>"_s), qPrintable(page.text));
    QVERIFY2(page.text.contains(u"<script>if (a > b) { c(); }</script>"_s), qPrintable(page.text));

    const zarvik::PageCheck check = zarvik::check_page(page.text.toUtf8());
    QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
    QStringList findings;
    for (const zarvik::PageProblem &problem : check.problems)
        findings << u"%1:%2 %3"_s.arg(problem.line).arg(problem.column).arg(problem.message);
    QVERIFY2(check.problems.isEmpty(), qPrintable(page.text + u"\n"_s + findings.join(u'\n')));
}

ZARVIK_CORE_TEST_MAIN(TestBuiltWithAids)
#include "tst_built_with_aids.moc"
