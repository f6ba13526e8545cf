/*
 * Answers and records which keys have been seen, going from the user's folder to the archive path
 * and then to the stored dictionary. Without a folder, keys keep counting as new and marks are
 * dropped.
 */
#include "src/Common/FirstTimeGuideManager.h"

#include "base/KeyedArchive.h"
#include "src/Common/PLECommonTools.h"
#include "src/Common/PathTools.h"

std::optional<std::string> FirstTimeGuideManager::getFirstTimePath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/first_time.plist";
}

base::Value FirstTimeGuideManager::getFirstTimeInfo() {
    const auto path = getFirstTimePath();
    if (!path) return {};
    base::Value info = base::KeyedArchive::unarchiveObjectWithFile(*path);
    if (!info.isDictionary() || info.empty()) return {};
    return info;
}

bool FirstTimeGuideManager::isFirstTimeByKey(std::string_view key) {
    if (key.empty()) return true;
    const base::Value info = getFirstTimeInfo();
    if (!info.isDictionary()) return true;
    const base::Value entry = info.get(key);
    // Only the exact text "Y" counts as seen; a missing entry, another type or "y" leaves the key
    // new.
    return !(entry.isString() && entry.string() == "Y");
}

void FirstTimeGuideManager::hasEnterd(std::string_view key) {
    if (key.empty()) return;
    const auto path = getFirstTimePath();
    if (!path) return;
    base::Value info = getFirstTimeInfo();
    // Starts from the stored entries because the save replaces the whole file; otherwise earlier
    // marks would be lost.
    info = info.isDictionary() ? info.copy() : base::Value::dictionary();
    info.set(key, base::Value("Y"));
    PLECommonTools::saveData_toFile(base::KeyedArchive::archivedDataWithRootObject(info), *path);
}
