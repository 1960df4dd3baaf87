// The per-line store of unknown words, moved with the lines as they are inserted and removed.
#include "editor/model/spell_line_cache.h"

#include <algorithm>

namespace zarvik {

const QList<SpellWord> *SpellLineCache::find(qsizetype line, MarkupState start, qsizetype from,
                                             qsizetype to) const
{
    const auto found = entries_.find(line);
    if (found == entries_.end())
        return nullptr;
    const Entry &entry = found->second;
    if (entry.start != start.packed() || entry.from > from || entry.to < to)
        return nullptr;
    return &entry.unknown;
}

void SpellLineCache::store(qsizetype line, MarkupState start, qsizetype from, qsizetype to,
                           QList<SpellWord> unknown)
{
    if (entries_.size() >= limit && entries_.find(line) == entries_.end()) {
        // The entries far from the line now shown go first: the view moved away from them.
        const auto reach = qsizetype(limit / 4);
        entries_.erase(entries_.begin(), entries_.lower_bound(line - reach));
        entries_.erase(entries_.upper_bound(line + reach), entries_.end());
    }
    entries_[line] = Entry{start.packed(), from, to, std::move(unknown)};
}

void SpellLineCache::line_edited(qsizetype line)
{
    entries_.erase(line);
}

void SpellLineCache::lines_changed(qsizetype first, qsizetype removed, qsizetype inserted)
{
    removed = std::max(removed, qsizetype(0));
    inserted = std::max(inserted, qsizetype(0));
    entries_.erase(entries_.lower_bound(first), entries_.lower_bound(first + removed));
    if (removed == inserted)
        return;
    // Moved one by one: the map holds a few thousand entries at most.
    std::map<qsizetype, Entry> moved;
    for (auto entry = entries_.lower_bound(first + removed); entry != entries_.end();) {
        moved.emplace_hint(moved.end(), entry->first + inserted - removed, std::move(entry->second));
        entry = entries_.erase(entry);
    }
    entries_.merge(moved);
}

} // namespace zarvik
