/*
 * Sorts exam records by inserting each one into a growing list beside its error rate, then returns
 * the records without the rates.
 */
#include "src/pages/PageSorter.h"

#include <vector>

#include "src/exam/data/ClassExamAnswers.h"

base::Value PageSorter::sortByErrorRate(const base::Value& examRecords) {
    // Each rate is asked for once: it walks the class's cached answers.
    std::vector<std::pair<float, base::Value>> sorted;
    for (const base::Value& record : examRecords.items()) {
        const float rate = getExamPageErrorRage(record);
        // Steps past rates equal to the new one, which keeps ties in order: 0.2, 0.5, 0.5 comes
        // out as second, third, first.
        auto at = sorted.begin();
        while (at != sorted.end() && !(at->first < rate)) ++at;
        sorted.insert(at, {rate, record});
    }
    base::Value result = base::Value::array();
    for (auto& [rate, record] : sorted) result.append(record);
    return result;
}

float PageSorter::getExamPageErrorRage(const base::Value& examRecord) {
    return ClassExamAnswers::errorRateOfQuestion(examRecord.get("id").stringValue());
}
