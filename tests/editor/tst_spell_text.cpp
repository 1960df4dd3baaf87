// Tests what spell checking reads in markup: which words of a line are text, their source columns through
// decoded references, what is skipped, the window of a long line, and the per-line store of results.
#include "test_environment.h"

#include "editor/model/spell_line_cache.h"
#include "editor/model/spell_text.h"

using namespace Qt::StringLiterals;
using zarvik::MarkupMode;
using zarvik::MarkupPoint;
using zarvik::MarkupState;
using zarvik::SpellWord;

// QTest carries its data columns in QVariant, so MarkupState is made a metatype for addColumn and
// QFETCH. The macro specialises a Qt template and therefore stands outside the namespaces.
Q_DECLARE_METATYPE(zarvik::MarkupState)

namespace {

// "слово@3" for each word: its text and its first column.
QString describe(const QList<SpellWord> &words)
{
    QStringList parts;
    for (const SpellWord &word : words)
        parts.append(word.text + u'@' + QString::number(word.start));
    return parts.join(u' ');
}

// Resumes at column 0 in the given state and asks for the columns 0 to line.size(), so no word is
// cut by a window's end. Tests of continued lines pass a start state; the others use the default
// one, plain text.
QList<SpellWord> whole_line(const QString &line, MarkupState start = {})
{
    return zarvik::spell_words(line, MarkupPoint{0, start}, 0, line.size());
}

} // namespace

// QTest runs the private slots as tests and first calls the slot of the same name plus "_data" to
// fill the rows; the test then runs once per row. A renamed test needs its data slot renamed with
// it.
class TestSpellText : public QObject
{
    Q_OBJECT
private slots:
    void words_of_a_line_data();
    void words_of_a_line();
    void lines_continued_from_the_line_before_data();
    void lines_continued_from_the_line_before();
    void source_columns_through_references();
    void decoding_references_data();
    void decoding_references();
    void window_of_a_long_line();
    void line_cache_moves_with_the_lines();
};

void TestSpellText::words_of_a_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text between tags") << u"<p>Это страница</p>"_s << u"Это@3 страница@7"_s;
    QTest::newRow("tag and attribute names and values")
        << u"<table border class=\"menu\" id=x>ok</table>"_s << u"ok@32"_s;
    QTest::newRow("a tag ends a word") << u"сло<b>во</b>"_s << u"сло@0 во@6"_s;
    // Values of alt and title are read, quoted or not, while the src between them is passed over.
    // "title=" ends at column 44, so the unquoted value begins at 45.
    QTest::newRow("readable attributes") << u"<img alt=\"Превед медвед\" src=\"pic.png\" title=Заголовок>"_s
                                         << u"Превед@10 медвед@17 Заголовок@45"_s;
    QTest::newRow("placeholder in capitals, single quotes")
        << u"<input PLACEHOLDER='Ваше имя' value='нет'>"_s << u"Ваше@20 имя@25"_s;
    QTest::newRow("an attribute only beginning like alt") << u"<p altx=\"слово\" data-title='x'>"_s << u""_s;
    QTest::newRow("comment") << u"a <!-- ошибко --> b"_s << u"a@0 b@18"_s;
    QTest::newRow("script and style") << u"<script>var ошибко;</script><style>p{}</style>да"_s << u"да@46"_s;
    QTest::newRow("guillemets decoded") << u"&laquo;слово&raquo;"_s << u"слово@7"_s;
    QTest::newRow("no-break space separates") << u"два&nbsp;слова"_s << u"два@0 слова@9"_s;
    // The soft hyphen is dropped from the word's text and does not end the word, unlike the
    // no-break space in the row above.
    QTest::newRow("soft hyphen joins") << u"сло&shy;во"_s << u"слово@0"_s;
    QTest::newRow("numeric references") << u"&#1078;&#x443;к"_s << u"жук@0"_s;
    QTest::newRow("unknown reference separates") << u"a&bogus;b"_s << u"a@0 b@8"_s;
    QTest::newRow("references in a readable value")
        << u"<img alt='caf&eacute; &amp; bar'>"_s << u"café@10 bar@28"_s;
    QTest::newRow("numbers and words with digits") << u"2024 год, mp3 и h1"_s << u"год@5 и@14"_s;
    // Both skipped words have 4 letters and the long one has 9; the lengths between are not pinned
    // here.
    QTest::newRow("short capitals skipped, long ones read")
        << u"HTML и ГОСТ, но КОНСТАНТА"_s << u"и@5 но@13 КОНСТАНТА@16"_s;
    QTest::newRow("addresses") << u"см. http://пример.рф/путь, www.site.com, a@b.ru и site.ru"_s
                               << u"см@0 и@48"_s;
    QTest::newRow("address in parentheses") << u"(https://x.org) слово"_s << u"слово@16"_s;
    // Hyphens and apostrophes count as part of a word between letters, not at its edges: "-a-"
    // gives "a" at 23 and "'q'" gives "q" at 27. The typographic apostrophe comes out as a
    // straight one in the word's text.
    QTest::newRow("hyphen and apostrophe inside a word")
        << u"кто-нибудь don't it’s -a- 'q'"_s << u"кто-нибудь@0 don't@11 it's@17 a@23 q@27"_s;
    QTest::newRow("accent marks stay in the word") << u"e\u0301te"_s << u"e\u0301te@0"_s;
    // The 65 letters fill columns 0 to 64 and are passed over whole, not cut to a shorter word;
    // reading goes on with "b" at 66.
    QTest::newRow("a word over 64 letters") << QString(65, u'a') + u" b"_s << u"b@66"_s;
    QTest::newRow("character after a stray <") << u"a < b"_s << u"a@0 b@4"_s;
    QTest::newRow("doctype") << u"<!DOCTYPE html>Текст"_s << u"Текст@15"_s;
}

void TestSpellText::words_of_a_line()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);

    const QList<SpellWord> words = whole_line(line);
    QCOMPARE(describe(words), expected);
}

void TestSpellText::lines_continued_from_the_line_before_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<MarkupState>("start");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inside a comment") << u"ошибко --> да"_s << MarkupState{MarkupMode::comment} << u"да@11"_s;
    // The third member marks the open value as one to be read. The next row leaves it out, and
    // there "a b" gives no words. After the closing quote and ">" both rows are back in text.
    QTest::newRow("inside a title's value")
        << u"ещё текст\" class=\"x\">да"_s
        << MarkupState{MarkupMode::value_double_quoted, zarvik::MarkupElement::other, true}
        << u"ещё@0 текст@4 да@21"_s;
    QTest::newRow("inside another value")
        << u"a b\">да"_s << MarkupState{MarkupMode::value_double_quoted} << u"да@5"_s;
    QTest::newRow("inside a script") << u"x = 1;</script>да"_s << MarkupState{MarkupMode::script}
                                     << u"да@15"_s;
}

void TestSpellText::lines_continued_from_the_line_before()
{
    QFETCH(QString, line);
    QFETCH(MarkupState, start);
    QFETCH(QString, expected);

    QCOMPARE(describe(whole_line(line, start)), expected);
}

// A word with references inside spans its whole source, so that a replacement takes the references too.
void TestSpellText::source_columns_through_references()
{
    const QString line = u"<p>caf&eacute;s &#1078;&#1091;k</p>"_s;
    const QList<SpellWord> words = whole_line(line);
    // The size is compared first because a failed QCOMPARE leaves the function, which keeps the
    // indexing below within the list. The first word has 5 letters but covers 12 columns from 3:
    // "caf", 8 columns of reference, "s".
    QCOMPARE(words.size(), 2);
    QCOMPARE(line.mid(words[0].start, words[0].length), u"caf&eacute;s"_s);
    QCOMPARE(words[0].text, u"cafés"_s);
    QCOMPARE(line.mid(words[1].start, words[1].length), u"&#1078;&#1091;k"_s);
    QCOMPARE(words[1].text, u"жуk"_s);
}

void TestSpellText::decoding_references_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Latin-1 first") << u"&nbsp;"_s << u"\u00A0"_s;
    QTest::newRow("Latin-1 last") << u"&yuml;"_s << u"ÿ"_s;
    QTest::newRow("Latin-1 capital") << u"&Eacute;"_s << u"É"_s;
    QTest::newRow("names are case-sensitive") << u"&NBSP;"_s << QString();
    QTest::newRow("common other") << u"&mdash;"_s << u"—"_s;
    QTest::newRow("decimal") << u"&#1105;"_s << u"ё"_s;
    QTest::newRow("hex without semicolon") << u"&#X451"_s << u"ё"_s;
    QTest::newRow("beyond the BMP") << u"&#x1F600;"_s << u"\U0001F600"_s;
    // A null QString stands for "not decoded"; QCOMPARE holds null and empty strings equal, so
    // these rows accept either.
    QTest::newRow("surrogate") << u"&#xD800;"_s << QString();
    QTest::newRow("beyond Unicode") << u"&#x110000;"_s << QString();
    QTest::newRow("zero") << u"&#0;"_s << QString();
    QTest::newRow("not a reference") << u"amp;"_s << QString();
}

void TestSpellText::decoding_references()
{
    QFETCH(QString, reference);
    QFETCH(QString, expected);

    QCOMPARE(zarvik::decode_character_reference(reference), expected);
}

// On a long line only the asked columns are read (with a little context): words cut by the window's ends are
// whole, and nothing far past it is read.
void TestSpellText::window_of_a_long_line()
{
    QString line;
    for (int i = 0; i < 2000; ++i)
        line += u"<b>слово</b> "_s;       // 13 columns each
    const qsizetype from = 13 * 1000 + 5; // inside the 1001st "слово"
    const qsizetype to = from + 13 * 3;
    // A multiple of 13 lies just before a "<b>", where the default text state is true; a column
    // inside a tag would need another state. From 12870 there are 135 columns left to `from`.
    const MarkupPoint resume{13 * 990, MarkupState{}};
    const QList<SpellWord> words = zarvik::spell_words(line, resume, from, to);
    // The words of 1000 (cut by `from`) to 1003 (cut by `to`).
    QCOMPARE(words.size(), 4);
    // `from` is 13005 and the word it cuts covers 13003 to 13007; `to` is 13044 and the word it
    // cuts covers 13042 to 13046.
    QCOMPARE(words.first().start, 13 * 1000 + 3);
    QCOMPARE(words.last().start, 13 * 1003 + 3);
    for (const SpellWord &word : words)
        QCOMPARE(word.text, u"слово"_s);

    // A window whose text lies past `to` by more than the context finds nothing there.
    const QString sparse = QString(10, u' ') + QString(zarvik::spell_context + 10, u'<') + u"слово"_s;
    // The word begins at column spell_context + 20, which is spell_context + 15 past `to`,
    // whatever the constant's value.
    QVERIFY(zarvik::spell_words(sparse, MarkupPoint{}, 0, 5).isEmpty());
}

void TestSpellText::line_cache_moves_with_the_lines()
{
    zarvik::SpellLineCache cache;
    const MarkupState text;
    const MarkupState comment{MarkupMode::comment};
    // The stored word is the line's number at this moment, so after the moves below its text tells
    // which entry has landed where.
    for (qsizetype line = 0; line < 10; ++line)
        cache.store(line, text, 0, 100, {{0, 1, QString::number(line)}});

    QVERIFY(cache.find(3, text, 0, 100));
    QVERIFY2(!cache.find(3, comment, 0, 100), "another start state reads the line otherwise");
    // Columns 0 to 100 are stored. They cover a smaller request, such as 0 to 1 further down, but
    // not the second half of 50 to 150.
    QVERIFY2(!cache.find(3, text, 50, 150), "columns not read");

    cache.line_edited(3);
    QVERIFY(!cache.find(3, text, 0, 100));

    // Enter in line 5: lines 5 and 6 are new, the old 6..9 are now 7..10.
    cache.lines_changed(5, 1, 2);
    // lines_changed takes the first changed line, how many lines went and how many came. Entries
    // above the change stay; those below it shift by the difference, here +1.
    QVERIFY(cache.find(4, text, 0, 1));
    QVERIFY(!cache.find(5, text, 0, 1));
    QVERIFY(!cache.find(6, text, 0, 1));
    QCOMPARE(cache.find(7, text, 0, 1)->first().text, u"6"_s);
    QCOMPARE(cache.find(10, text, 0, 1)->first().text, u"9"_s);

    // Lines 1..7 joined into one: 8..10 become 2..4.
    cache.lines_changed(1, 7, 1);
    QVERIFY(cache.find(0, text, 0, 1));
    QVERIFY(!cache.find(1, text, 0, 1));
    QCOMPARE(cache.find(2, text, 0, 1)->first().text, u"7"_s);
    QCOMPARE(cache.find(4, text, 0, 1)->first().text, u"9"_s);
    QCOMPARE(cache.size(), 4);

    // A view far down the page: the entries far above it give way.
    for (qsizetype line = 100'000; line < 100'000 + 5000; ++line)
        cache.store(line, text, 0, 1, {});
    QVERIFY(cache.size() <= 4096);
    // The new entries hold empty word lists and must still be found: a line read without result
    // differs from a line not stored.
    QVERIFY(cache.find(100'000 + 4999, text, 0, 1));
    QVERIFY(!cache.find(2, text, 0, 1));
}

// The .moc include has to follow, because the class with Q_OBJECT is declared in this .cpp and
// moc's code must see it.
ZARVIK_CORE_TEST_MAIN(TestSpellText)
#include "tst_spell_text.moc"
