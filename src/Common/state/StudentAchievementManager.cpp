#include "src/Common/state/StudentAchievementManager.h"

#include <mutex>

#include "base/TestReset.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentGlobal.h"

namespace {
std::mutex achievementManagerMutex;
std::unique_ptr<StudentAchievementManager> achievementManagerInstance;

std::string achievementCourseKey() {
    return StudentGlobal::sharedInstance().currentRunCategoryId().value_or("");
}
}  // namespace

StudentAchievementManager& StudentAchievementManager::sharedInstance() {
    std::lock_guard lock(achievementManagerMutex);
    if (!achievementManagerInstance)
        achievementManagerInstance.reset(new StudentAchievementManager());
    return *achievementManagerInstance;
}

void StudentAchievementManager::resetForTesting() {
    std::lock_guard lock(achievementManagerMutex);
    achievementManagerInstance.reset();
}
static const base::TestResetRegistration studentAchievementManagerReset(
    "StudentAchievementManager", base::ResetLayer::App,
    [] { StudentAchievementManager::resetForTesting(); });

std::shared_ptr<StudentAchievementInfo> StudentAchievementManager::getCurrentCourseAchievementInfo()
    const {
    auto it = infos_.find(achievementCourseKey());
    return it == infos_.end() ? nullptr : it->second;
}

void StudentAchievementManager::updateKey_value(std::int64_t key, const std::string& value) {
    if (key < 0 || key > 3) return;
    auto& info = infos_[achievementCourseKey()];
    if (!info) info = std::make_shared<StudentAchievementInfo>();
    switch (key) {
        case 0:
            info->wordCountString = value;
            break;
        case 1:
            info->speechCountString = value;
            break;
        case 2:
            info->readingCountString = value;
            break;
        default:
            info->listeningCountString = value;
            break;
    }
}
