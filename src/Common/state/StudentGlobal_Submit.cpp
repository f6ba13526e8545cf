#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/StudentGlobal_Services.h"

void StudentGlobal::submitCachedInfo() {
    // Results and coins are stored per user: with nobody saved there is nothing to send.
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) return;
    const auto& hooks = studentglobal::services();
    if (hooks.submitArchivedResults) hooks.submitArchivedResults();
    if (currentUser_ && hooks.submitCachedAchievement) hooks.submitCachedAchievement(*currentUser_);
}

void StudentGlobal::updateLocalCoin(std::int64_t count) {
    const auto& hooks = studentglobal::services();
    if (currentUser_ && hooks.updateLocalCoin) hooks.updateLocalCoin(*currentUser_, count);
}
