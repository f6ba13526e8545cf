#include "src/rewards/UserStarsManager.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace {
std::shared_ptr<UserStarsManager>& slot() {
    static auto instance = std::make_shared<UserStarsManager>();
    return instance;
}
}  // namespace

std::shared_ptr<UserStarsManager> UserStarsManager::sharedInstance() {
    return slot();
}
void UserStarsManager::resetForTesting() {
    slot() = std::make_shared<UserStarsManager>();
}
static const base::TestResetRegistration userStarsManagerReset(
    "UserStarsManager", base::ResetLayer::App, [] { UserStarsManager::resetForTesting(); });

void UserStarsManager::uploadRecord() {
    services::CallRecord::add("UserStarsManager", "uploadRecord");
    sharedInstance()->didAllCachedDataUploaded();
}

void UserStarsManager::startBackgroundUpdateTask() {
    services::CallRecord::add("UserStarsManager", "startBackgroundUpdateTask");
    sharedInstance()->didAllCachedDataUploaded();
}

void UserStarsManager::endBackgroundUpdateTask() {
    services::CallRecord::add("UserStarsManager", "endBackgroundUpdateTask");
}

void UserStarsManager::didAllCachedDataUploaded() {
    // Reported from the main loop, as a queue reports from its upload's completion.
    base::RunLoop::main().post([] {
        base::NotificationCenter::defaultCenter().post(
            "MsgCacheUploadSuccessed",
            base::Value(std::shared_ptr<base::Object>(sharedInstance())));
    });
}
