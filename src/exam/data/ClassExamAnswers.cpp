/*
 * Works out how often a class got a question wrong from its stored answer records. classAnswers
 * supplies the records, questionOf and hasOptions select them, countScore tallies them and rateOf
 * turns the tally into a share.
 */
#include "src/exam/data/ClassExamAnswers.h"

#include <cstdint>

#include "base/Value.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/TeacherGlobal_Stores.h"

using base::Value;

namespace ClassExamAnswers {

const Value& classAnswers() {
    auto& global = TeacherGlobal::sharedInstance();
    // An empty array counts as not loaded, so as long as the class has no results each call asks
    // the store again.
    if (!global.oneClassExamInfo().isArray() || global.oneClassExamInfo().empty())
        TeacherGlobal_Stores::getExamResult(global);
    return global.oneClassExamInfo();
}

std::string questionOf(const Value& record) {
    const Value question = record.get("question");
    return question.isNilOrNull() ? std::string() : question.stringValue();
}

bool hasOptions(const Value& record) {
    const Value options = record.get("options");
    return options.isArray() && !options.empty();
}

void countScore(const Value& record, Counts& counts) {
    const std::int64_t score = record.get("score").longLongValue();
    if (score >= 1)
        ++counts.right;
    else if (score < 0)
        ++counts.wrong;
}

float rateOf(const Counts& counts) {
    const int total = counts.right + counts.wrong;
    // The zero test avoids 0/0, which is not a number in floating point. Three right and one wrong
    // give 1 / 4 = 0.25.
    return total == 0 ? 0.0f : static_cast<float>(counts.wrong) / static_cast<float>(total);
}

float errorRateOfQuestion(const std::string& questionId) {
    Counts counts;
    for (const Value& record : classAnswers().items())
        if (questionOf(record) == questionId && hasOptions(record)) countScore(record, counts);
    return rateOf(counts);
}

}  // namespace ClassExamAnswers
