#include "src/storage/Achievement.h"

#include "src/storage/StudentCourseInfoPersistenceManager.h"

void Achievement::updateByCoin(std::int64_t coins) {
    coinIncrement_ += coins;
    // A record held outside a shared pointer (a test's local one) is saved through a non-owning
    // handle: the archive is written before this call returns.
    std::shared_ptr<Achievement> self = weak_from_this().lock();
    if (!self) self = std::shared_ptr<Achievement>(std::shared_ptr<Achievement>(), this);
    StudentCourseInfoPersistenceManager::saveAchievement(self);
}
