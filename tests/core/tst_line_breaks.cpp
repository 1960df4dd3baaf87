// Tests the CR LF normalisation of file bytes and text, and the editor's UTF-8 copy built by the same rules.
#include "test_environment.h"

#include "core/line_breaks.h"

using namespace Qt::StringLiterals;

class TestLineBreaks : public QObject
{
    Q_OBJECT

private slots:
    void crlf_line_breaks_data();
    void crlf_line_breaks();
    void crlf_line_breaks_shares_unchanged_text();
    void paragraph_end_is_a_break_only_in_the_editor_copy();
    void kind_is_the_most_common_break_data();
    void kind_is_the_most_common_break();
};

void TestLineBreaks::crlf_line_breaks_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no breaks") << "abc"_ba
                               << "abc"_ba;
    QTest::newRow("already CR LF") << "a\r\nb\r\n"_ba
                                   << "a\r\nb\r\n"_ba;
    QTest::newRow("LF only") << "a\nb\n"_ba
                             << "a\r\nb\r\n"_ba;
    QTest::newRow("CR only") << "a\rb\r"_ba
                             << "a\r\nb\r\n"_ba;
    QTest::newRow("mixed") << "1\r2\n3\r\n4"_ba
                           << "1\r\n2\r\n3\r\n4"_ba;
    QTest::newRow("LF CR is two breaks") << "\n\r"_ba
                                         << "\r\n\r\n"_ba;
    QTest::newRow("CR CR LF") << "\r\r\n"_ba
                              << "\r\n\r\n"_ba;
    QTest::newRow("CR LF LF") << "\r\n\n"_ba
                              << "\r\n\r\n"_ba;
    QTest::newRow("blank lines") << "\n\n\n"_ba
                                 << "\r\n\r\n\r\n"_ba;
    QTest::newRow("lone CR at the end") << "a\r"_ba
                                        << "a\r\n"_ba;
    QTest::newRow("non-ASCII bytes kept") << "\xD0\x96\n\xC6\r"_ba
                                          << "\xD0\x96\r\n\xC6\r\n"_ba;
}

// The bytes of a file, its decoded text and the editor's UTF-8 copy of that text follow the same rules, and
// the editor control's form drops the CRs again.
void TestLineBreaks::crlf_line_breaks()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    QCOMPARE(zarvik::crlf_line_breaks(QByteArrayView(input)), expected);
    const QString text = QString::fromLatin1(input);
    const QString expected_text = QString::fromLatin1(expected);
    QCOMPARE(zarvik::crlf_line_breaks(text), expected_text);

    QByteArray copy = "kept"_ba;
    zarvik::append_utf8_crlf(text, copy);
    QCOMPARE(copy, "kept"_ba + expected_text.toUtf8());
    QCOMPARE(zarvik::from_utf8_crlf(expected_text.toUtf8()), QString(expected_text).remove(u'\r'));
}

// A large document that already has CR LF breaks must not be copied again.
void TestLineBreaks::crlf_line_breaks_shares_unchanged_text()
{
    const QString text = u"a\r\nb"_s.repeated(1000);
    QVERIFY(zarvik::crlf_line_breaks(text).isSharedWith(text));
}

// U+2029 in a file is a character to keep; in the editor control it ends a paragraph, a line break.
void TestLineBreaks::paragraph_end_is_a_break_only_in_the_editor_copy()
{
    const QString text = u"a\u2029b\u2029\nc\u2029"_s;
    QCOMPARE(zarvik::crlf_line_breaks(text), u"a\u2029b\u2029\r\nc\u2029"_s);
    QCOMPARE(zarvik::crlf_line_breaks(QByteArrayView(text.toUtf8())),
             u"a\u2029b\u2029\r\nc\u2029"_s.toUtf8());
    QByteArray copy;
    zarvik::append_utf8_crlf(text, copy);
    QCOMPARE(copy, "a\r\nb\r\n\r\nc\r\n"_ba);
}

void TestLineBreaks::kind_is_the_most_common_break_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<zarvik::LineBreak>("kind");
    QTest::addColumn<QByteArray>("written"); // the file's text made CR LF, then written back in its kind

    using zarvik::LineBreak;
    QTest::newRow("no breaks") << "abc"_ba << LineBreak::CrLf << "abc"_ba;
    QTest::newRow("CR LF") << "a\r\nb\r\n"_ba << LineBreak::CrLf << "a\r\nb\r\n"_ba;
    QTest::newRow("LF") << "a\nb\n"_ba << LineBreak::Lf << "a\nb\n"_ba;
    QTest::newRow("CR") << "a\rb\r"_ba << LineBreak::Cr << "a\rb\r"_ba;
    QTest::newRow("mostly LF") << "1\n2\r\n3\n4\r5\n"_ba << LineBreak::Lf << "1\n2\n3\n4\n5\n"_ba;
    QTest::newRow("mostly CR") << "1\r2\r\n3\r"_ba << LineBreak::Cr << "1\r2\r3\r"_ba;
    QTest::newRow("tie with CR LF") << "1\n2\r\n"_ba << LineBreak::CrLf << "1\r\n2\r\n"_ba;
    QTest::newRow("tie of LF and CR") << "1\n2\r"_ba << LineBreak::Lf << "1\n2\n"_ba;
    QTest::newRow("LF CR is two breaks, not CR LF") << "\n\r"_ba << LineBreak::Lf << "\n\n"_ba;
    QTest::newRow("Cyrillic kept") << "\xD0\x96\n\xD0\x96\n"_ba << LineBreak::Lf << "\xD0\x96\n\xD0\x96\n"_ba;
}

// The bytes and the decoded text read alike, and writing back in the kind found changes only the breaks.
void TestLineBreaks::kind_is_the_most_common_break()
{
    QFETCH(QByteArray, file);
    QFETCH(zarvik::LineBreak, kind);
    QFETCH(QByteArray, written);
    QCOMPARE(zarvik::line_break_kind(QByteArrayView(file)), kind);
    const QString text = QString::fromUtf8(file);
    QCOMPARE(zarvik::line_break_kind(QStringView(text)), kind);
    const QByteArray crlf = zarvik::crlf_line_breaks(QByteArrayView(file));
    QCOMPARE(zarvik::with_line_breaks(crlf, kind), written);
    QCOMPARE(zarvik::with_line_breaks(QString::fromUtf8(crlf), kind), QString::fromUtf8(written));
}

ZARVIK_CORE_TEST_MAIN(TestLineBreaks)
#include "tst_line_breaks.moc"
