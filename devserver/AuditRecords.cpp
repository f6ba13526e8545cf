/*
 * Keeps a fixed set of sample review items in memory and lets requests list them and change their
 * decisions. The constructor fills items_, and afterwards no item is added or removed: update
 * overwrites fields in place, and the next itemsOf shows the result. setLeaders replaces the names
 * that update consults when somebody wants to change another reviewer's decision. These three
 * methods take the same mutex, so a listing never shows a half-written item.
 */
#include "devserver/AuditRecords.h"

#include "base/Strings.h"

#include <nlohmann/json.hpp>

namespace devserver {

namespace {

using json = nlohmann::json;

// The aspects of a page the editors review, in the order the popover lists them.
const char* const kKeys[] = {"文字内容", "图片", "音频", "版式"};
constexpr std::int64_t kReviewedAtMs = 1700000000000LL;  // 2023-11-14, a fixed sample time

json itemJson(const std::string& auditId, const AuditRecords::Item& item) {
    // std::stoll throws on text that is no number, but the ids passed in have been found in
    // items_, whose keys are the numeric sample ids.
    json element = {{"audit", std::stoll(auditId)},
                    {"id", item.id},
                    {"key", item.key},
                    {"status", item.status}};
    // The service leaves the reviewer and the time out until somebody has reviewed the item.
    if (!item.reviewer.empty()) {
        element["operator"] = item.reviewer;
        element["lastModified"] = item.lastModifiedMs;
    }
    return element;
}

}  // namespace

AuditRecords::AuditRecords() {
    struct Sample {
        const char* auditId;
        std::vector<int> statuses;
    };
    const Sample samples[] = {
        {"9001", {0, 0, 0}},     {"9002", {1, 1, 1}},    {"9003", {2, 2, 2}},
        {"9004", {1, -1, 0, 2}}, {"9005", {1, 2, 1, 2}},
    };
    for (const auto& sample : samples) {
        auto& items = items_[sample.auditId];
        for (std::size_t i = 0; i < sample.statuses.size(); ++i) {
            Item item;
            // update searches by this id alone, so it must be unique across reviews. The second
            // item of 9004 gets 900402; a 101st item of 9001 would get 900201, the id of the first
            // item of 9002.
            item.id = std::stoll(sample.auditId) * 100 + static_cast<std::int64_t>(i) + 1;
            // The remainder starts the keys over if a sample ever has more statuses than there are
            // keys.
            item.key = kKeys[i % std::size(kKeys)];
            item.status = sample.statuses[i];
            if (item.status != 0) {
                // Short names: the popover leaves the reviewer text 280 points beside the control.
                item.reviewer = item.status == 2 ? "wu" : "li";
                item.lastModifiedMs = kReviewedAtMs + static_cast<std::int64_t>(i) * 60000;
            }
            items.push_back(item);
        }
    }
}

json AuditRecords::itemsOf(const std::string& auditId) const {
    std::lock_guard lock(mutex_);
    json answer = json::array();
    const auto found = items_.find(auditId);
    if (found == items_.end()) return answer;
    for (const auto& item : found->second) answer.push_back(itemJson(auditId, item));
    return answer;
}

AuditRecords::Update AuditRecords::update(std::int64_t itemId, int status,
                                          const std::string& reviewer, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    const std::string name = base::lowercased(reviewer);
    for (auto& [auditId, items] : items_) {
        for (auto& item : items) {
            if (item.id != itemId) continue;
            // With "li" on the item, "LI" may change it, while "wu" gets NotYours and "li" back
            // unless "wu" is a leader.
            if (!item.reviewer.empty() && base::lowercased(item.reviewer) != name &&
                !leaders_.count(name))
                return {Outcome::NotYours, item.reviewer};
            item.status = status;
            item.reviewer = reviewer;
            item.lastModifiedMs = nowMs;
            return {Outcome::Kept, reviewer};
        }
    }
    return {};
}

void AuditRecords::setLeaders(std::set<std::string> names) {
    std::lock_guard lock(mutex_);
    // The new names replace the old ones, so an empty set leaves no leaders.
    leaders_.clear();
    for (const auto& n : names) leaders_.insert(base::lowercased(n));
}

}  // namespace devserver
