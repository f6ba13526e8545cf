#pragma once
// ui::ListUpdate: the bookkeeping of one batch of changes to a sectioned list (a table or
// collection view): rows or items inserted, deleted and reloaded, whole sections inserted,
// deleted and reloaded. Deletions and reloads name positions before the batch, insertions
// positions after it. It checks a batch against the counts before and after (the data source's
// new counts must be the old ones plus insertions minus deletions, section by section) and maps
// a position before the batch to where that row is after it.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/IndexPath.h"

namespace ui {

// The on-screen cells of a list view, kept by index path, in index-path order.
template <class T>
std::vector<T> visibleEntries(const std::map<IndexPath, T>& visible) {
    std::vector<T> out;
    for (auto& [p, e] : visible) out.push_back(e);
    return out;
}
template <class T, class Entry>
std::optional<IndexPath> visiblePathOf(const std::map<IndexPath, T>& visible, const Entry& entry) {
    for (auto& [p, e] : visible)
        if (e.get() == &entry) return p;
    return std::nullopt;
}
template <class T>
std::vector<IndexPath> visiblePaths(const std::map<IndexPath, T>& visible) {
    std::vector<IndexPath> out;
    for (auto& [p, e] : visible) out.push_back(p);
    return out;
}

class ListUpdate {
  public:
    std::set<IndexPath> insertRows, deleteRows, reloadRows;
    std::set<std::size_t> insertSections, deleteSections, reloadSections;

    bool empty() const;
    // Why the batch does not fit the counts (`noun` is "row" or "item"), or nothing when it does.
    std::optional<std::string> validate(const std::vector<std::size_t>& oldCounts,
                                        const std::vector<std::size_t>& newCounts,
                                        const std::string& noun) const;
    // Where a row that existed before the batch is after it; nothing when it was deleted or
    // reloaded (its cell must be made again).
    std::optional<IndexPath> mapOld(const IndexPath& path) const;
    // Where an old section is after the batch; nothing when it was deleted.
    std::optional<std::size_t> mapOldSection(std::size_t section) const;

    // Moves entries kept by old position (the cells on screen) to their positions after the
    // batch; the entries of deleted and reloaded rows go to drop(oldPath, entry) instead.
    template <class T, class Drop>
    std::map<IndexPath, T> carryOver(const std::map<IndexPath, T>& entries, Drop&& drop) const {
        std::map<IndexPath, T> moved;
        for (auto& [p, e] : entries) {
            if (auto q = mapOld(p))
                moved[*q] = e;
            else
                drop(p, e);
        }
        return moved;
    }
};

}  // namespace ui
