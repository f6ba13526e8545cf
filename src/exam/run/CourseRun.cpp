#include "src/exam/run/CourseRun.h"

void RunAnswers::add(const std::optional<std::string>& itemId, const base::Value& answer,
                     float score) {
    if (!itemId || answer.isNilOrNull() || isAnswered(*itemId)) return;
    list_.append(base::Value::dictionary(
        {{"question", *itemId}, {"options", answer}, {"score", static_cast<double>(score)}}));
}

bool RunAnswers::isAnswered(const std::string& itemId) const {
    for (const base::Value& entry : list_.items())
        if (entry.get("question").isString() && entry.get("question").string() == itemId)
            return true;
    return false;
}
