// The unknown words of the lines shown, kept per line until the line is edited or its start state changes:
// painting again, scrolling back or the caret's blinking never asks the dictionaries again.
#pragma once

#include "editor/model/markup_tokens.h"
#include "editor/model/spell_text.h"

#include <QList>
#include <map>

namespace zarvik {

class SpellLineCache
{
public:
    // The unknown words stored for `line`, when they were found from the same start state over columns that
    // cover [from, to); null otherwise.
    const QList<SpellWord> *find(qsizetype line, MarkupState start, qsizetype from, qsizetype to) const;
    // What was found for `line` over the columns [from, to). Past a few thousand lines the oldest are
    // dropped.
    void store(qsizetype line, MarkupState start, qsizetype from, qsizetype to, QList<SpellWord> unknown);

    // The text of `line` changed within the line.
    void line_edited(qsizetype line);
    // The lines [first, first + removed) were replaced by `inserted` others: they are forgotten, the lines
    // after them move.
    void lines_changed(qsizetype first, qsizetype removed, qsizetype inserted);
    void clear() { entries_.clear(); }
    qsizetype size() const { return qsizetype(entries_.size()); }

private:
    struct Entry
    {
        quint8 start = 0;
        qsizetype from = 0;
        qsizetype to = 0;
        QList<SpellWord> unknown;
    };
    static constexpr size_t limit = 4096;
    std::map<qsizetype, Entry> entries_;
};

} // namespace zarvik
