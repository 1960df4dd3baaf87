// Tests the Russian wording of the page check's findings and its fall-back to the checker's English.
#include "test_environment.h"

#include "core/page_problems.h"

using namespace Qt::StringLiterals;

// Checks that problem_text builds a Russian sentence from a finding's kind and arguments, and
// returns the finding's own message when it has no wording for the kind or too few arguments to
// fill it. The rows hold kind, arguments and expected text, and wording() makes one finding from
// each. The names of the two severities are checked apart, without rows.
class TestPageProblems : public QObject
{
    Q_OBJECT

private slots:
    void wording_data();
    void wording();
    void severity_names();
};

void TestPageProblems::wording_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // Must stay the same text that wording() puts into the message, because the fall-back rows at
    // the end expect it back unchanged.
    const QString english = u"checker's own text"_s;
    QTest::newRow("unclosed") << u"MISSING_ENDTAG_FOR"_s << QStringList{u"div"_s}
                              << u"Элемент <div> не закрыт"_s;
    // Arguments come in two forms: the bare name "a" gets its angle brackets from the wording,
    // while "</p>" already carries them and goes in as it is.
    QTest::newRow("unclosed before") << u"MISSING_ENDTAG_BEFORE"_s << QStringList{u"a"_s, u"</p>"_s}
                                     << u"Элемент <a> не закрыт до </p>"_s;
    QTest::newRow("misnested") << u"NON_MATCHING_ENDTAG"_s << QStringList{u"b"_s, u"b"_s}
                               << u"Закрывающий тег </b> не на своём месте: элементы вложены неверно"_s;
    QTest::newRow("stray tag") << u"DISCARDING_UNEXPECTED"_s << QStringList{u"</span>"_s}
                               << u"Тег </span> здесь не к месту"_s;
    QTest::newRow("unknown element") << u"UNKNOWN_ELEMENT"_s << QStringList{u"<kot>"_s}
                                     << u"Неизвестный элемент <kot>"_s;
    // The element is the first argument but the attribute is named first in the sentence, so
    // arguments are placed by number and not in order of appearance.
    QTest::newRow("unknown attribute") << u"PROPRIETARY_ATTRIBUTE"_s << QStringList{u"<p>"_s, u"mew"_s}
                                       << u"Неизвестный атрибут «mew» у <p>"_s;
    QTest::newRow("missing title") << u"MISSING_TITLE_ELEMENT"_s << QStringList()
                                   << u"Нет элемента <title>"_s;
    QTest::newRow("missing alt") << u"MISSING_ATTRIBUTE"_s << QStringList{u"<img>"_s, u"alt"_s}
                                 << u"У <img> нет атрибута «alt»"_s;
    QTest::newRow("nesting too deep")
        << u"NESTING_TOO_DEEP"_s << QStringList{u"10000"_s}
        << u"Элементы вложены слишком глубоко (больше 10000 уровней): страницу с "
           u"такой вложенностью проверить нельзя"_s;
    QTest::newRow("duplicate id") << u"ANCHOR_NOT_UNIQUE"_s << QStringList{u"<span>"_s, u"a"_s}
                                  << u"Идентификатор «a» у <span> уже встречался на странице"_s;
    // The sentence takes the third argument, then the first. The second, "q", is left out, so an
    // argument the wording does not use is no reason to fall back.
    QTest::newRow("three arguments, in the wording's order")
        << u"REPEATED_ATTRIBUTE"_s << QStringList{u"<p>"_s, u"q"_s, u"align"_s}
        << u"Атрибут «align» у <p> указан дважды"_s;
    // A name from the page that looks like a placeholder is written as it is.
    QTest::newRow("argument holding %2") << u"PROPRIETARY_ATTRIBUTE"_s << QStringList{u"<p>"_s, u"%1x%2"_s}
                                         << u"Неизвестный атрибут «%1x%2» у <p>"_s;
    QTest::newRow("kind we do not word") << u"NESTED_QUOTATION"_s << QStringList() << english;
    // This kind needs two arguments and gets one. The English text is shown whole rather than a
    // Russian sentence with a gap.
    QTest::newRow("fewer arguments than the wording names")
        << u"PROPRIETARY_ATTRIBUTE"_s << QStringList{u"<p>"_s} << english;
    QTest::newRow("no kind") << QString() << QStringList() << english;
}

void TestPageProblems::wording()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    // Only the fields that the expected texts depend on are set. Position and severity keep their
    // defaults.
    zarvik::PageProblem problem;
    problem.kind = kind;
    problem.arguments = arguments;
    problem.message = u"checker's own text"_s;
    QCOMPARE(zarvik::problem_text(problem), expected);
}

void TestPageProblems::severity_names()
{
    QCOMPARE(zarvik::severity_text(zarvik::ProblemSeverity::Error), u"Ошибка"_s);
    QCOMPARE(zarvik::severity_text(zarvik::ProblemSeverity::Warning), u"Предупреждение"_s);
}

ZARVIK_CORE_TEST_MAIN(TestPageProblems)
#include "tst_page_problems.moc"
