// The Russian wording of the checker's findings.
#include "core/page_problems.h"

#include <QLatin1StringView>

using namespace Qt::StringLiterals;

namespace zarvik {

namespace {

// A kind we word: the checker's name and our text, whose %1, %2, %3 take its arguments in its order. The
// checker describes what it would repair ("discarding", "inserting"); the text describes the fault,
// since the check never changes the page. Arguments come as the checker writes them: some element names
// bare ("span"), some as a tag ("<span>", "</span>").
struct Wording
{
    QLatin1StringView kind;
    const char16_t *text;
};

constexpr Wording wordings[] = {
    // An element left open, closed out of order, or in the wrong place.
    {"MISSING_ENDTAG_FOR"_L1, u"Элемент <%1> не закрыт"},
    {"MISSING_ENDTAG_BEFORE"_L1, u"Элемент <%1> не закрыт до %2"},
    {"NON_MATCHING_ENDTAG"_L1, u"Закрывающий тег </%1> не на своём месте: элементы вложены неверно"},
    {"INSERTING_TAG"_L1, u"Пропущен тег <%1>"},
    {"DISCARDING_UNEXPECTED"_L1, u"Тег %1 здесь не к месту"},
    {"UNEXPECTED_ENDTAG"_L1, u"Лишний закрывающий тег </%1>"},
    {"UNEXPECTED_ENDTAG_ERR"_L1, u"Лишний закрывающий тег </%1>"},
    {"UNEXPECTED_ENDTAG_IN"_L1, u"Лишний закрывающий тег </%1> внутри <%2>"},
    {"MISSING_STARTTAG"_L1, u"Нет открывающего тега <%1>"},
    {"COERCE_TO_ENDTAG"_L1, u"Тег <%1> здесь, видимо, должен быть закрывающим: </%2>"},
    {"TAG_NOT_ALLOWED_IN"_L1, u"Элемент %1 не допускается внутри <%2>"},
    {"CANT_BE_NESTED"_L1, u"Элемент %1 нельзя вкладывать в такой же"},
    {"ILLEGAL_NESTING"_L1, u"Элемент %1 не следует вкладывать в такой же"},
    {"NESTED_EMPHASIS"_L1, u"Выделение %1 вложено в такое же"},
    {"ELEMENT_NOT_EMPTY"_L1, u"Элемент %1 не пуст или не закрыт"},
    {"CONTENT_AFTER_BODY"_L1, u"Текст после конца <body>"},
    {"UNEXPECTED_END_OF_FILE"_L1, u"Страница кончается внутри %1"},
    {"UNEXPECTED_END_OF_FILE_ATTR"_L1, u"Страница кончается внутри атрибутов %1"},
    {"UNEXPECTED_GT"_L1, u"У тега %1 нет закрывающего «>»"},
    // Unknown elements and attributes.
    {"UNKNOWN_ELEMENT"_L1, u"Неизвестный элемент %1"},
    {"UNKNOWN_ELEMENT_LOOKS_CUSTOM"_L1, u"Неизвестный элемент %1"},
    {"PROPRIETARY_ELEMENT"_L1, u"Элемент %1 не входит в стандарт HTML"},
    {"REMOVED_HTML5"_L1, u"Элемент %1 исключён из HTML5"},
    {"ELEMENT_VERS_MISMATCH_WARN"_L1, u"Элемента %1 нет в %2"},
    {"ELEMENT_VERS_MISMATCH_ERROR"_L1, u"Элемента %1 нет в %2"},
    {"PROPRIETARY_ATTRIBUTE"_L1, u"Неизвестный атрибут «%2» у %1"},
    {"INVALID_ATTRIBUTE"_L1, u"Недопустимое имя атрибута «%2» у %1"},
    {"MISMATCHED_ATTRIBUTE_WARN"_L1, u"Атрибут «%2» не допускается у %1 в %3"},
    {"MISMATCHED_ATTRIBUTE_ERROR"_L1, u"Атрибут «%2» не допускается у %1 в %3"},
    // Attributes missing, repeated or with a wrong value.
    {"MISSING_ATTRIBUTE"_L1, u"У %1 нет атрибута «%2»"},
    {"MISSING_ATTR_VALUE"_L1, u"У атрибута «%2» элемента %1 нет значения"},
    {"BAD_ATTRIBUTE_VALUE"_L1, u"Недопустимое значение «%3» атрибута «%2» у %1"},
    {"REPEATED_ATTRIBUTE"_L1, u"Атрибут «%3» у %1 указан дважды"},
    {"MISSING_QUOTEMARK"_L1, u"У значения атрибута %1 нет закрывающей кавычки"},
    {"UNEXPECTED_QUOTEMARK"_L1, u"Лишняя кавычка в %1"},
    {"ESCAPED_ILLEGAL_URI"_L1,
     u"В адресе у %1 есть пробелы или знаки не из латиницы: их следует закодировать"},
    {"ILLEGAL_URI_REFERENCE"_L1,
     u"В адресе у %1 есть пробелы или знаки не из латиницы: их следует закодировать"},
    {"ANCHOR_NOT_UNIQUE"_L1, u"Идентификатор «%2» у %1 уже встречался на странице"},
    // The page as a whole.
    {"MISSING_TITLE_ELEMENT"_L1, u"Нет элемента <title>"},
    {"MISSING_DOCTYPE"_L1, u"Нет объявления <!DOCTYPE>"},
    {"DOCTYPE_AFTER_TAGS"_L1, u"Объявление <!DOCTYPE> должно стоять перед всеми элементами"},
    {"TOO_MANY_ELEMENTS"_L1, u"Слишком много элементов %1"},
    {"TOO_MANY_ELEMENTS_IN"_L1, u"Слишком много элементов %1 внутри <%2>"},
    // Ours: the page is not handed to the checker, which would not survive it.
    {"NESTING_TOO_DEEP"_L1,
     u"Элементы вложены слишком глубоко (больше %1 уровней): страницу с такой вложенностью проверить нельзя"},
    // Character references.
    {"UNKNOWN_ENTITY"_L1, u"Неизвестная ссылка на символ «%1» или знак & без &amp;"},
    {"UNESCAPED_AMPERSAND"_L1, u"Знак & нужно записать как &amp;"},
    {"MISSING_SEMICOLON"_L1, u"Ссылка на символ «%1» не кончается на «;»"},
    {"MISSING_SEMICOLON_NCR"_L1, u"Ссылка на символ «%1» не кончается на «;»"},
};

// The highest %N a wording names: a finding with fewer arguments keeps the English text.
int placeholders(QStringView text)
{
    int highest = 0;
    for (qsizetype index = 0; index + 1 < text.size(); ++index) {
        if (text[index] == u'%' && text[index + 1] >= u'1' && text[index + 1] <= u'9')
            highest = qMax(highest, text[index + 1].unicode() - u'0');
    }
    return highest;
}

// Puts argument N in place of each %N, in one pass: a name from the page holding "%2" stays as it is, and
// a wording may name the arguments in another order than the checker gives them (QString::arg would fill
// the placeholders by rank).
QString filled(QStringView text, const QStringList &arguments)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'%' && index + 1 < text.size() && text[index + 1] >= u'1' &&
            text[index + 1] <= u'9') {
            result += arguments.value(text[index + 1].unicode() - u'1');
            ++index;
        } else {
            result += text[index];
        }
    }
    return result;
}

} // namespace

QString problem_text(const PageProblem &problem)
{
    for (const Wording &wording : wordings) {
        if (problem.kind != wording.kind)
            continue;
        const QStringView text(wording.text);
        if (problem.arguments.size() < placeholders(text))
            return problem.message;
        return filled(text, problem.arguments);
    }
    return problem.message;
}

QString severity_text(ProblemSeverity severity)
{
    return severity == ProblemSeverity::Error ? u"Ошибка"_s : u"Предупреждение"_s;
}

} // namespace zarvik
