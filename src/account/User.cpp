/*
 * Refreshes the cached display name on each read, so the returned reference shows the result of
 * the latest call.
 */
#include "src/account/User.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"

const std::optional<std::string>& User::nickName() {
    std::optional<std::string> saved = CommonInfoPersistenceManager::getNickname();
    if (!saved || saved->empty()) saved = CommonGlobal::sharedInstance().currentUsername();
    nickName_ = std::move(saved);
    return nickName_;
}
