/*
 * Holds the state shared by both editions in one lazily made instance, which starts from the saved
 * user name. Login and role questions are worked out on each call from the saved token, the
 * current name and the deployment settings. Logout announces itself first, then empties the saved
 * login and the name in memory.
 */
#include "src/Common/state/CommonGlobal.h"

#include <memory>
#include <mutex>

#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"

namespace {

std::mutex commonGlobalMutex;
std::unique_ptr<CommonGlobal> commonGlobalInstance;
// Guards CommonGlobal::currentUsername_.
std::mutex usernameMutex;

// A role's user name from the deployment settings; "" when unset.
std::string roleName(std::string_view role) {
    return base::Settings::get("roles").get(role).stringValue();
}

bool isRole(const std::optional<std::string>& userName, std::string_view role) {
    // An unset role reads as "", so without the empty check it would match a user name of "".
    const std::string configured = roleName(role);
    return !configured.empty() && userName && *userName == configured;
}

}  // namespace

CommonGlobal& CommonGlobal::sharedInstance() {
    std::lock_guard lock(commonGlobalMutex);
    // The constructor runs while this mutex is held, so nothing it calls may come back to
    // sharedInstance: the second lock would deadlock.
    if (!commonGlobalInstance) commonGlobalInstance.reset(new CommonGlobal());
    return *commonGlobalInstance;
}

void CommonGlobal::resetForTesting() {
    std::lock_guard lock(commonGlobalMutex);
    commonGlobalInstance.reset();
}
static const base::TestResetRegistration commonGlobalReset("CommonGlobal", base::ResetLayer::App,
                                                           [] { CommonGlobal::resetForTesting(); });

CommonGlobal::CommonGlobal() {
    initProperties();
    initNotChangedVariables();
}

// Members not listed here, such as the current course id and the reachability answer, keep their
// values when this runs again.
void CommonGlobal::initProperties() {
    alertIsShowing_ = false;
    hasNewRelationShipMessage_ = false;
    // Goes through the setter, which also clears both sub-modes.
    setIsForFavoriteShow(false);
    isForFavoriteShowBook_ = false;
    isForFavoriteShowCategory_ = false;
    recommendSubCatalogArray_ = base::Value::array();
    newStartForSubCatalog_ = false;
    allowShowUnauthorizedMessage_ = true;
    initCurrentUsername();
}

void CommonGlobal::initNotChangedVariables() {
    allowToCollectDatas_ = true;
}

void CommonGlobal::initCurrentUsername() {
    setCurrentUsername(CommonInfoPersistenceManager::getSavedUsername());
}

std::optional<std::string> CommonGlobal::currentUsername() const {
    std::lock_guard lock(usernameMutex);
    return currentUsername_;
}

void CommonGlobal::setCurrentUsername(std::optional<std::string> name) {
    // The lock covers the copy as well, so a reader on another thread cannot see a half-replaced
    // string.
    std::lock_guard lock(usernameMutex);
    currentUsername_ = std::move(name);
}

void CommonGlobal::setIsForFavoriteShow(bool v) {
    isForFavoriteShow_ = v;
    if (!v) {
        isForFavoriteShowBook_ = false;
        isForFavoriteShowCategory_ = false;
    }
}

bool CommonGlobal::isLogin() const {
    const auto token = CommonInfoPersistenceManager::getTokenId();
    // Logout saves "" as the token, so a token that is merely present does not count as a login.
    return token && !token->empty();
}

bool CommonGlobal::isTestUser() const {
    const auto name = currentUsername();
    return name && *name == "test";
}

bool CommonGlobal::isChiefEditor() const {
    return isRole(currentUsername(), "chiefEditor");
}

bool CommonGlobal::isAuditLeader(const std::optional<std::string>& userName) const {
    return isRole(userName, "chiefEditor") || isRole(userName, "auditLeader");
}
bool CommonGlobal::isAuditLeader() const {
    return isAuditLeader(currentUsername());
}

bool CommonGlobal::isAuditSubLeader(const std::optional<std::string>& userName) const {
    return isRole(userName, "auditSubLeader");
}
bool CommonGlobal::isAuditSubLeader() const {
    return isAuditSubLeader(currentUsername());
}

std::string CommonGlobal::getRelationShipVersionId() const {
    // User "amy" gives "amy-relationship"; with nobody logged in it is "-relationship".
    return currentUsername().value_or("") + "-relationship";
}

std::string CommonGlobal::getChannelIdForCommunication() const {
    const std::string channel = getChannelId();
    return channel == "App Store" ? "AppStore" : channel;
}

// The order matters. Both notifications go out while the token and name are still in place. The
// token is emptied before the current name is cleared, because its key contains that name: for
// "amy" in the student edition it is "amy-TokenIdKey", and with the name gone the save would go to
// "-TokenIdKey" and leave amy's token stored.
void CommonGlobal::handleLogout() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kReportAppEvent);
    center.post(notify::kCancelRequest);
    CommonInfoPersistenceManager::saveTokenId(std::string());
    CommonInfoPersistenceManager::saveUsername(std::string());
    setCurrentUsername(std::nullopt);
    newStartForSubCatalog_ = true;
    ProgressWrapper::sharedProgressWrapper()->hide();
}
