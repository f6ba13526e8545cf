#pragma once
// StudentAchievementInfo: the four counters of the lesson under way (new words learned, speech
// points, words read, listening seconds), kept as texts the way the result view shows them. A new
// object has all four absent. Nothing of it is stored.

#include <optional>
#include <string>

#include "base/Value.h"

class StudentAchievementInfo : public base::Object {
  public:
    std::optional<std::string> wordCountString;       // new words
    std::optional<std::string> speechCountString;     // speech points
    std::optional<std::string> readingCountString;    // words read
    std::optional<std::string> listeningCountString;  // listening seconds, may carry a fraction

    // True when any counter is not zero (absent or "0" count as zero).
    bool hasAchievement() const;
};
