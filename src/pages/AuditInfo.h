#pragma once
// AuditInfo: one review item of a course page as the inner server reports it (one aspect of the
// page, its status and its last reviewer). The review popover and the item row of the item share
// one instance, so a status the row sets is what the popover summarises next.
//
// Statuses (the wire values): -1 has a problem, 0 not yet reviewed, 1 preliminarily OK,
// 2 confirmed OK.

#include <cstdint>
#include <optional>
#include <string>

namespace base {
class Value;
}

class AuditInfo {
  public:
    static constexpr std::int32_t kStatusProblem = -1;
    static constexpr std::int32_t kStatusUnreviewed = 0;
    static constexpr std::int32_t kStatusPreliminary = 1;
    static constexpr std::int32_t kStatusConfirmed = 2;

    std::int64_t auditId = 0;        // "audit": the review id of the page
    std::int64_t auditNumberId = 0;  // "id": the item's own id, sent back with a new status
    std::string key;                 // "key": the item's name, the row title
    std::int32_t status = 0;         // "status"
    std::optional<std::string> auditOperator;  // "operator": absent while not reviewed
    std::int64_t lastModified = 0;  // whole seconds since 1970 (the wire sends milliseconds)

    // One element of the server's item array; fields the element lacks or carries in a form that
    // is not a number keep their defaults.
    static AuditInfo fromJson(const base::Value& item);
    // Takes "status", "operator" and "lastModified" from the answer to a status change; false
    // (and nothing changed) for an answer that is not a dictionary.
    bool updateWithReply(const base::Value& reply);

    // Milliseconds since 1970 to whole seconds, fraction dropped; 0 for what is not a finite
    // number.
    static std::int64_t secondsFromMilliseconds(const base::Value& milliseconds);
};
