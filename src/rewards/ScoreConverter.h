#pragma once
// ScoreConverter: turns the student's lesson scores into coins. So far it reads the service's gift
// notice in the profile answer: a "gift" list holding "lesson_convert_score" means the scores were
// converted, and the "already converted" flag is cleared so the student sees the result.

#include "base/Value.h"

class ScoreConverter {
  public:
    ScoreConverter() = delete;
    static constexpr const char* kEverConvertScore = "kEverConvertScore";
    // True when the answer's "gift" is a list containing "lesson_convert_score"; the flag
    // "kEverConvertScore" is then removed from the user defaults.
    static bool checkGiftInfo(const base::Value& profileAnswer);
};
