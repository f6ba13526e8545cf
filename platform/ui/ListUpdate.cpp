/*
 * Checks a batch of list changes against section sizes and translates old positions into new ones.
 * A position is first moved up past deletions, then down past insertions, because deletions use
 * the old numbering and insertions the new. validate() uses the section mapping to pair surviving
 * sections with their new counts, and mapOld() builds the row mapping on top of it. The mapping
 * checks no ranges, so its results are sure to fit the new counts only for a batch that validate()
 * accepted.
 */
#include "ui/ListUpdate.h"

#include <sstream>

namespace ui {

bool ListUpdate::empty() const {
    return insertRows.empty() && deleteRows.empty() && reloadRows.empty() &&
           insertSections.empty() && deleteSections.empty() && reloadSections.empty();
}

std::optional<std::string> ListUpdate::validate(const std::vector<std::size_t>& oldCounts,
                                                const std::vector<std::size_t>& newCounts,
                                                const std::string& noun) const {
    const std::size_t oldN = oldCounts.size(), newN = newCounts.size();
    std::ostringstream err;
    for (auto s : deleteSections)
        if (s >= oldN)
            return (err << "attempt to delete section " << s << ", but there are only " << oldN
                        << " sections before the update",
                    err.str());
    for (auto s : reloadSections)
        if (s >= oldN)
            return (err << "attempt to reload section " << s << ", but there are only " << oldN
                        << " sections before the update",
                    err.str());
    for (auto s : insertSections)
        if (s >= newN)
            return (err << "attempt to insert section " << s << ", but there are only " << newN
                        << " sections after the update",
                    err.str());
    auto checkOld = [&](const std::set<IndexPath>& paths,
                        const char* verb) -> std::optional<std::string> {
        for (auto& p : paths) {
            // The section test comes first so that oldCounts is not indexed with a section out of
            // range; the message below guards its lookup the same way and reports 0.
            if (p.section >= oldN || p.row >= oldCounts[p.section]) {
                std::ostringstream e;
                e << "attempt to " << verb << " " << noun << " " << p.row << " from section "
                  << p.section << ", which only contains "
                  << (p.section < oldN ? oldCounts[p.section] : 0) << " " << noun
                  << "s before the update";
                return e.str();
            }
        }
        return std::nullopt;
    };
    if (auto e = checkOld(deleteRows, "delete")) return e;
    if (auto e = checkOld(reloadRows, "reload")) return e;
    for (auto& p : insertRows) {
        if (p.section >= newN || p.row >= newCounts[p.section]) {
            err << "attempt to insert " << noun << " " << p.row << " into section " << p.section
                << ", but there are only " << (p.section < newN ? newCounts[p.section] : 0) << " "
                << noun << "s in section " << p.section << " after the update";
            return err.str();
        }
    }
    // Reloaded sections count as deleted and inserted again.
    std::set<std::size_t> gone = deleteSections, added = insertSections;
    // A reloaded section may change its row count freely, so its old number and its new position
    // are both left out of the row arithmetic below.
    for (auto s : reloadSections) {
        gone.insert(s);
        if (auto t = mapOldSection(s)) added.insert(*t);
    }
    // Deletions are added to the new side instead of subtracted from the old, so the unsigned
    // arithmetic does not wrap. With 3 sections, 1 deleted and 2 inserted, the new count must be
    // 4: 4 + 1 == 3 + 2. Passing this also keeps mapped sections below newN, which the
    // newCounts[*t] lookups rely on.
    if (newN + deleteSections.size() != oldN + insertSections.size()) {
        err << "Invalid update: invalid number of sections. The number of sections contained after "
               "the update ("
            << newN << ") must be equal to the number of sections contained before the update ("
            << oldN << "), plus or minus the number of sections inserted or deleted ("
            << insertSections.size() << " inserted, " << deleteSections.size() << " deleted).";
        return err.str();
    }
    for (std::size_t s = 0; s < oldN; ++s) {
        if (gone.count(s)) continue;
        auto t = mapOldSection(s);
        if (!t || added.count(*t)) continue;
        std::size_t deleted = 0, inserted = 0;
        // Deletions carry old section numbers and insertions new ones, hence s here and *t in the
        // next loop.
        for (auto& p : deleteRows) deleted += p.section == s;
        for (auto& p : insertRows) inserted += p.section == *t;
        // Does not wrap below zero: the deleted rows are distinct and were checked to lie below
        // oldCounts[s]. 5 rows with 2 inserted and 1 deleted must give 6.
        std::size_t expected = oldCounts[s] + inserted - deleted;
        if (newCounts[*t] != expected) {
            err << "Invalid update: invalid number of " << noun << "s in section " << *t
                << ". The number of " << noun
                << "s contained in an existing section after the update (" << newCounts[*t]
                << ") must be equal to the number of " << noun
                << "s contained in that section before the update (" << oldCounts[s]
                << "), plus or minus the number of " << noun
                << "s inserted or deleted from that section (" << inserted << " inserted, "
                << deleted << " deleted).";
            return err.str();
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> ListUpdate::mapOldSection(std::size_t section) const {
    if (deleteSections.count(section)) return std::nullopt;
    std::size_t s = section;
    // Compares with the original number, while the insertions compare with the running s. With
    // section 0 deleted and sections 1 and 2 inserted, old section 2 becomes 1, then 2, then 3.
    for (auto d : deleteSections)
        if (d < section) --s;
    for (auto i : insertSections)  // ascending: each insertion at or before s pushes it down
        if (i <= s) ++s;
    return s;
}

std::optional<IndexPath> ListUpdate::mapOld(const IndexPath& path) const {
    if (reloadSections.count(path.section) || deleteRows.count(path) || reloadRows.count(path))
        return std::nullopt;
    auto s = mapOldSection(path.section);
    if (!s) return std::nullopt;
    std::size_t r = path.row;
    // The same two steps for rows: old row 3, with rows 0 and 1 deleted and row 1 inserted, goes
    // to 1 and then to 2. The insertions must come in ascending row order for this to hold.
    for (auto& d : deleteRows)
        if (d.section == path.section && d.row < path.row) --r;
    for (auto& i : insertRows)
        if (i.section == *s && i.row <= r) ++r;
    return IndexPath{*s, r};
}

}  // namespace ui
