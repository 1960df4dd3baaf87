// What spell checking reads in a line of markup: the words a visitor sees (text between tags, character
// references decoded, and the values of alt, title and placeholder), each with its columns in the source.
#pragma once

#include "editor/model/markup_line_states.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace zarvik {

// A word to check: `text` as a visitor reads it (references decoded, soft hyphens dropped, ’ as '), lying in
// the source columns [start, start + length) of its line.
struct SpellWord
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;

    friend bool operator==(const SpellWord &a, const SpellWord &b)
    {
        return a.start == b.start && a.length == b.length && a.text == b.text;
    }
};

// How many columns spell_words reads beyond each end of the asked range, so that a word or an address
// crossing an end is seen whole; the resume point should lie at least this far before `from`.
inline constexpr qsizetype spell_context = 128;

// The words of `line` that overlap the columns [from, to), read from `resume` (column 0 with the line's start
// state, or a point MarkupLineStates gave). Tag and attribute names, other attribute values, comments, script
// and style are never read; a tag ends a word. Left out: words with a digit, words in capitals of up to four
// letters, words longer than 64 letters, and every word of an address (http…, www., an e-mail, a name with a
// dot inside such as site.ru or index.html). Never reads more than spell_context past `to`.
QList<SpellWord> spell_words(QStringView line, MarkupPoint resume, qsizetype from, qsizetype to);

// The text a character reference stands for: "&laquo;" gives "«", "&#1078;" and "&#x436;" give "ж"; an
// unknown name, a number beyond Unicode or a surrogate gives an empty string.
QString decode_character_reference(QStringView reference);

} // namespace zarvik
