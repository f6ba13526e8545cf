#pragma once
// StudentAchievementManager: the counters of the lesson the student is working through, in memory
// only, for the end-of-lesson result view. Writers: word counting adds new words (key 0), the
// speech evaluator adds each attempt's score (1), a kept listening report replaces words read (2)
// and listening seconds (3); a course shown or a result view released sets all four to "0".
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace base {
class Value;
}
class StudentAchievementInfo;

class StudentAchievementManager {
  public:
    enum Key : std::int64_t { kWords = 0, kSpeech = 1, kReading = 2, kListening = 3 };
    static constexpr const char* kLegacyFileName = "studentAchievement.db";

    static StudentAchievementManager& sharedInstance();
    static void resetForTesting();

    // The counters of the lesson under way; none before the first update.
    std::shared_ptr<StudentAchievementInfo> getCurrentCourseAchievementInfo() const {
        return currentAchievementInfo_;
    }
    // Sets one counter (keys above) to the text, making the counters first; any other key changes
    // nothing.
    void updateKey_value(std::int64_t key, std::optional<std::string> value);
    // Sets all four counters to "0".
    void setHasShownCurrentCourseAchievement();
    // Replaces the listening seconds and the words read with the sums of a listening report:
    // "listening" entries (duration, wordCount), "phrase"."phraseListeningDuration", "questions"
    // entries' "article" (duration, wordCount) and "read" entries (wordCount).
    void updateAchievementsWithInfo(const base::Value& report);
    // Removes the old counter file from the server's storage folder and starts fresh counters.
    void initialize();

  private:
    StudentAchievementManager() = default;
    std::shared_ptr<StudentAchievementInfo> currentAchievementInfo_;
};
