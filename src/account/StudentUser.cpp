/*
 * Builds the student's record from locally saved data and lets the tracking side read it. create()
 * constructs the user with empty achievement and preference objects, then its two init calls put
 * the saved ones in their place where a local file exists. The source installed at the end looks
 * up the current user on each call, so it follows a change of login without being installed again.
 */
#include "src/account/StudentUser.h"

#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/UserPreference.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/tracking/StudentUserSource.h"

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
    // A file that exists but yields no record also ends in a new Achievement, so the pointer is
    // not left null.
    achievement_ = saved ? saved : std::make_shared<Achievement>();
}

void StudentUser::initPreference() {
    std::shared_ptr<UserPreference> saved;
    if (UserPreference::hasLocalPreferenceFile()) saved = UserPreference::getPreferenceFromLocal();
    preference_ = saved ? saved : std::make_shared<UserPreference>();
}

bool StudentUser::hasSetGoal() const {
    // A target of "0" counts as no goal, just like a missing one.
    return preference_ && preference_->target() && *preference_->target() != "0";
}

bool StudentUser::isMiddleSchool() const {
    // Looks for the character anywhere in the grade: "初二" matches, "高一" does not.
    return preference_ && preference_->grade() &&
           preference_->grade()->find("初") != std::string::npos;
}

namespace {
class CurrentStudentSource final : public StudentUserSource {
  public:
    std::optional<StudentPreference> currentStudentPreference() override {
        const auto user = CurrentStudent::currentUser();
        if (!user || !user->preference()) return std::nullopt;
        const UserPreference& p = *user->preference();
        return StudentPreference{p.grade(),       p.target(),
                                 p.publication(), p.publicationValue(),
                                 p.difficulty(),  p.currentStep()};
    }
    std::shared_ptr<Achievement> currentStudentAchievement() override {
        const auto user = CurrentStudent::currentUser();
        return user ? user->achievement() : nullptr;
    }
};
}  // namespace

void StudentUser::registerCollectorSources() {
    StudentUserSource::install(std::make_shared<CurrentStudentSource>());
}
