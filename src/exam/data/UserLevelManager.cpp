/*
 * Keeps a level text per login name in one archived dictionary on disk and picks the knowledge
 * catalog from it. Lookups go through getLevelInfo, which opens the file anew, so nothing is
 * cached between calls. A save reads the whole dictionary, changes one entry and writes it all
 * back to the path the instance took when it was made.
 */
#include "src/exam/data/UserLevelManager.h"

#include <memory>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/TestReset.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"

namespace {

std::unique_ptr<UserLevelManager>& userLevelSlot() {
    static std::unique_ptr<UserLevelManager> slot;
    return slot;
}

constexpr const char* kLevelFileName = "userExamLevel.plist";

}  // namespace

UserLevelManager& UserLevelManager::sharedInstance() {
    static const base::TestResetRegistration registration("UserLevelManager", base::ResetLayer::App,
                                                          [] { resetForTesting(); });
    auto& slot = userLevelSlot();
    // The path member is initialised along with the object, so a manager made after a reset asks
    // PathTools for the host folder again.
    if (!slot) slot = std::make_unique<UserLevelManager>();
    return *slot;
}

void UserLevelManager::resetForTesting() {
    userLevelSlot().reset();
}

std::string UserLevelManager::getUserExamLevelFilePath() {
    const auto host = PathTools::getHostStorageInfoPath();
    // The empty text stands for "no store": getLevelInfo then answers nil and a save does nothing.
    if (!host) return {};
    return *host + "/" + kLevelFileName;
}

std::string UserLevelManager::getOldUserExamLevelFilePath() {
    return PathTools::getDocumentDirectoryPathDataBasePath(kLevelFileName).value_or(std::string());
}

base::Value UserLevelManager::getLevelInfo() const {
    if (userExamLevelFilePath_.empty() || !base::FileManager::exists(userExamLevelFilePath_))
        return {};
    base::Value info = base::KeyedArchive::unarchiveObjectWithFile(userExamLevelFilePath_);
    // An archive whose root is something other than a dictionary counts as no data, so callers
    // need to test for one failure only.
    return info.isDictionary() ? info : base::Value();
}

std::optional<std::string> UserLevelManager::getLevelByUserName(const std::string& userName) const {
    const base::Value info = getLevelInfo();
    if (!info.isDictionary() || !info.has(userName)) return std::nullopt;
    const base::Value level = info.get(userName);
    // An entry that is not text is treated like a missing one.
    if (!level.isString()) return std::nullopt;
    return level.string();
}

void UserLevelManager::saveLevelToLocal_user(const std::string& level,
                                             const std::string& userName) {
    if (userExamLevelFilePath_.empty()) return;
    const base::Value stored = getLevelInfo();
    // Starting from the stored entries keeps the other users' levels, since the file is replaced
    // as a whole. With nothing stored, the new dictionary holds this user alone.
    base::Value info = stored.isDictionary() ? stored.copy() : base::Value::dictionary();
    info.set(userName, base::Value(level));
    const base::Bytes data = base::KeyedArchive::archivedDataWithRootObject(info);
    PLECommonTools::saveData_toFile(data, userExamLevelFilePath_);
}

std::optional<std::string> UserLevelManager::getCurrentUserLevel() const {
    const auto user = CommonInfoPersistenceManager::getSavedUsername();
    if (!user) return std::nullopt;
    return getLevelByUserName(*user);
}

std::string UserLevelManager::knowledgePointFileSubPath(const std::optional<std::string>& level) {
    // The level is tested for presence before it is compared, so no level falls through to the
    // second catalog, as "高中" does.
    return std::string("knowledge/") +
           (level && *level == kJuniorLevel ? "catalog1.json" : "catalog2.json");
}
