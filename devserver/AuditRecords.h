#pragma once
// AuditRecords: the review items the local service keeps per review id, so a page that carries
// one of the sample ids shows a review sign and its popover lists items whose status can be set.
// The sample ids cover every sign:
//   9001 every item unreviewed (0)       9002 every item preliminarily OK (1)
//   9003 every item confirmed (2)        9004 one item with a problem (-1)
//   9005 a mix of preliminarily OK and confirmed (1 and 2)
// An item's id is its review id times 100 plus its place (900101, 900102, ...). Changes are kept
// while the server runs; each server starts from the samples. Thread-safe (the listener answers on
// several threads).
// A decision is its reviewer's: an unreviewed item takes anybody's, a reviewed one only its
// reviewer's or a review leader's (the editors who confirm what others decided; none unless
// set). Names compare without letter case, as the accounts' names do.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace devserver {

class AuditRecords {
  public:
    struct Item {
        std::int64_t id = 0;
        std::string key;
        int status = 0;
        std::string reviewer;  // "" while not reviewed
        std::int64_t lastModifiedMs = 0;
    };

    AuditRecords();  // the samples

    // The items of a review id as the service answers them; an empty array for an unknown id.
    nlohmann::json itemsOf(const std::string& auditId) const;
    enum class Outcome { Kept, UnknownItem, NotYours };
    struct Update {
        Outcome outcome = Outcome::UnknownItem;
        std::string reviewer;  // NotYours: whose decision stands
    };
    // Sets an item's status, reviewer and time when the decision may be `reviewer`'s.
    Update update(std::int64_t itemId, int status, const std::string& reviewer, std::int64_t nowMs);
    // The user names of the review leaders.
    void setLeaders(std::set<std::string> names);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Item>> items_;  // by review id
    std::set<std::string> leaders_;                   // lower case
};

}  // namespace devserver
