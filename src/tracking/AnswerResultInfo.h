#pragma once
// AnswerResultInfo: one answer to an exercise, reported as an "exerciseRecord" app event. The
// class and teacher ids are kept for the templates but not reported.

#include <cstdint>
#include <optional>
#include <string>

struct AnswerResultInfo {
    std::optional<std::string> userId, classId, teacherId, courseId, exerciseId;
    std::int64_t answerResult = 0;
    std::optional<std::string> answerContent;
    std::int64_t answerTime = -1;         // whole seconds; negative: not reported
    std::int64_t answerContentType = -1;  // negative: not reported
};
