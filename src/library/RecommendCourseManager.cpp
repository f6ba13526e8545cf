#include "src/library/RecommendCourseManager.h"

#include "src/account/UserPreference.h"

RecommendCourseManager& RecommendCourseManager::sharedInstance() {
    static RecommendCourseManager instance;
    return instance;
}

bool RecommendCourseManager::savePreference(
    const std::shared_ptr<const UserPreference>& preference) {
    return UserPreference::savePreference(preference);
}

bool RecommendCourseManager::hasLocalPreferenceFile() {
    return UserPreference::hasLocalPreferenceFile();
}

std::shared_ptr<UserPreference> RecommendCourseManager::getPreferenceFromLocal() {
    return UserPreference::getPreferenceFromLocal();
}
