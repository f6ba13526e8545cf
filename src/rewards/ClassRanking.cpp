/*
 * Turns a ranking reply into plain rows and measures them against the student's own. Field values
 * pass through readers that fall back to 0 or empty text, so one bad value cannot stop the list.
 * The rows keep the order of the reply, and the later searches are full passes that rely on no
 * sorting.
 */
#include "src/rewards/ClassRanking.h"

#include "base/Value.h"

namespace {
// Accepts a number sent as text too; stoll throws on text without digits or out of range, and the
// catch lets that end as 0.
std::int64_t rankingInteger(const base::Value& v) {
    if (v.isNumber()) return v.integerValue();
    if (v.isString()) {
        try {
            std::size_t used = 0;
            const long long n = std::stoll(v.stringValue(), &used);
            // The text must be used up whole: "12" gives 12, but "12a" stops after 2 of 3
            // characters and gives 0.
            if (used == v.stringValue().size()) return n;
        } catch (...) {
        }
    }
    return 0;
}
std::string rankingText(const base::Value& v) {
    return v.isString() ? v.stringValue() : std::string();
}
}  // namespace

ClassRanking ClassRanking::fromDictionary(const base::Value& row) {
    ClassRanking r;
    if (!row.isDictionary()) return r;
    r.userId = rankingInteger(row.get("userId"));
    r.nickname = rankingText(row.get("nickname"));
    r.realName = rankingText(row.get("realName"));
    r.figureUrl = rankingText(row.get("figureUrl"));
    r.number = rankingInteger(row.get("number"));
    r.score = rankingInteger(row.get("score"));
    return r;
}

std::vector<ClassRanking> ClassRanking::listFromReply(const base::Value& reply) {
    std::vector<ClassRanking> rows;
    const base::Value list = reply.get("list");
    if (!list.isArray()) return rows;
    for (std::size_t i = 0; i < list.count(); ++i) rows.push_back(fromDictionary(list.at(i)));
    return rows;
}

std::optional<std::size_t> ClassRanking::ownPosition(const std::vector<ClassRanking>& rows,
                                                     std::int64_t userId) {
    std::optional<std::size_t> found;
    // There is no early exit, so a later duplicate of the id replaces an earlier one.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].userId == userId) found = i;
    return found;
}

ClassRanking ClassRanking::selfRankIn(const std::vector<ClassRanking>& rows, std::int64_t userId) {
    const auto own = ownPosition(rows, userId);
    ClassRanking self = own ? rows[*own] : ClassRanking{};
    // With scores 50, 80, 80 and an own score of 80, only the 50 counts, giving 1. A blank own row
    // has score 0, so only negative scores would count.
    std::int64_t defeated = 0;
    for (const auto& row : rows)
        if (row.score < self.score) ++defeated;
    self.defeatedNumbers = defeated;
    return self;
}
