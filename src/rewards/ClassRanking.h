#pragma once
// ClassRanking: one row of a class score ranking (today's or the total), as the service lists it,
// and the helpers both ranking screens share: reading a row from its reply dictionary, finding the
// student's own row and counting the rows it beats.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace base {
class Value;
}

struct ClassRanking {
    std::int64_t userId = 0;
    std::string nickname;
    std::string realName;
    std::string figureUrl;
    std::int64_t number = 0;  // the place, as the service numbers it
    std::int64_t score = 0;
    std::int64_t defeatedNumbers = 0;  // rows with a lower score; set by selfRankIn only

    // Reads the six keys the service sends ("userId", "nickname", "realName", "figureUrl",
    // "number", "score"); each key fills its own field and nothing else, so the answer never
    // chooses which field is written. Missing or mistyped keys leave the field at 0 or empty.
    static ClassRanking fromDictionary(const base::Value& row);
    // The rows of a reply's "list" (non-dictionary elements give blank rows, keeping positions).
    static std::vector<ClassRanking> listFromReply(const base::Value& reply);
    // The position of the last row with the user's id.
    static std::optional<std::size_t> ownPosition(const std::vector<ClassRanking>& rows,
                                                  std::int64_t userId);
    // The user's own row (the last one with the id; a blank row when none) with defeatedNumbers =
    // the rows whose score is strictly lower than its score.
    static ClassRanking selfRankIn(const std::vector<ClassRanking>& rows, std::int64_t userId);
};
