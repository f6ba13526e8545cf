#include "src/account/StudentUser.h"

#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

StudentUser::StudentUser() {
    initAchievement();
}

void StudentUser::initAchievement() {
    using Store = StudentCourseInfoPersistenceManager;
    if (Store::hasLocalArchievementInfoFile()) achievement_ = Store::getAchievement();
    // A damaged file reads as nothing: the student then starts from an empty record.
    if (!achievement_) achievement_ = std::make_shared<Achievement>();
}
