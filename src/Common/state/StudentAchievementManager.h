#pragma once
// StudentAchievementManager: the lesson counters of the student's current course run, in memory
// only (they start afresh at each launch). Each course of the run has its own counters, made on
// their first update; the current course is the run's (CommonEnvironment::currentRunCategoryId,
// none counts as one course of its own). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class StudentAchievementInfo;

class StudentAchievementManager {
  public:
    static StudentAchievementManager& sharedInstance();
    static void resetForTesting();

    // The counters of the current course; none before its first update.
    std::shared_ptr<StudentAchievementInfo> getCurrentCourseAchievementInfo() const;
    // Sets one counter of the current course (0 words, 1 speech, 2 reading, 3 listening) to the
    // text, making the course's counters first; any other key changes nothing.
    void updateKey_value(std::int64_t key, const std::string& value);

  private:
    StudentAchievementManager() = default;
    std::map<std::string, std::shared_ptr<StudentAchievementInfo>> infos_;
};
