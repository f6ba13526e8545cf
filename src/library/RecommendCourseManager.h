#pragma once
// RecommendCourseManager: the student's study line and course recommendations. So far it keeps the
// study preference file: the preference screen's choice is archived whole as
// "userPreference.preference" in the user's folder and read back at start.

#include <memory>

class UserPreference;

class RecommendCourseManager {
  public:
    static RecommendCourseManager& sharedInstance();

    // Archives the whole preference; false without a user folder or when the write failed.
    static bool savePreference(const std::shared_ptr<const UserPreference>& preference);
    static bool hasLocalPreferenceFile();
    // nullptr when the file is missing or damaged.
    static std::shared_ptr<UserPreference> getPreferenceFromLocal();

  private:
    RecommendCourseManager() = default;
};
