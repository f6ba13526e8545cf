#include "src/account/StudentUser.h"

#include "src/Common/state/StudentGlobal.h"
#include "src/account/UserPreference.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/tracking/PLEDataCollector.h"

std::shared_ptr<StudentUser> StudentUser::create() {
    auto user = std::make_shared<StudentUser>();
    user->initAchievement();
    user->initPreference();
    return user;
}

StudentUser::StudentUser()
    : achievement_(std::make_shared<Achievement>()),
      preference_(std::make_shared<UserPreference>()) {}

void StudentUser::initAchievement() {
    std::shared_ptr<Achievement> saved;
    if (StudentCourseInfoPersistenceManager::hasLocalArchievementInfoFile())
        saved = StudentCourseInfoPersistenceManager::getAchievement();
    achievement_ = saved ? saved : std::make_shared<Achievement>();
}

void StudentUser::initPreference() {
    std::shared_ptr<UserPreference> saved;
    if (UserPreference::hasLocalPreferenceFile()) saved = UserPreference::getPreferenceFromLocal();
    preference_ = saved ? saved : std::make_shared<UserPreference>();
}

bool StudentUser::hasSetGoal() const {
    return preference_ && preference_->target() && *preference_->target() != "0";
}

bool StudentUser::isMiddleSchool() const {
    return preference_ && preference_->grade() &&
           preference_->grade()->find("初") != std::string::npos;
}

void StudentUser::registerCollectorSources() {
    PLEDataCollector::setStudentUserSource(
        []() -> std::optional<PLEDataCollector::StudentPreference> {
            const auto user = StudentGlobal::sharedInstance().currentUser();
            if (!user || !user->preference()) return std::nullopt;
            const UserPreference& p = *user->preference();
            return PLEDataCollector::StudentPreference{p.grade(),       p.target(),
                                                       p.publication(), p.publicationValue(),
                                                       p.difficulty(),  p.currentStep()};
        },
        []() -> std::shared_ptr<Achievement> {
            const auto user = StudentGlobal::sharedInstance().currentUser();
            return user ? user->achievement() : nullptr;
        });
}
