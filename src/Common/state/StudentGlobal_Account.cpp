#include <charconv>

#include "base/Json.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/StudentGlobal_Services.h"
#include "src/Common/tools/CommonEnvironment.h"
#include "src/Common/tools/PLECommonTools.h"

namespace {
std::string savedUserIdText() {
    return CommonInfoPersistenceManager::getSavedUserId().stringValue();
}

// A level key is a decimal number; anything else names no level.
std::optional<std::int64_t> levelOfKey(const std::string& key) {
    std::int64_t level = 0;
    const char* end = key.data() + key.size();
    const auto [at, error] = std::from_chars(key.data(), end, level);
    if (error != std::errc() || at != end) return std::nullopt;
    return level;
}
}  // namespace

std::string StudentGlobal::getLastUpdateDateTimeKey() const {
    // Each server keeps its own word data, so the time is kept per host as well as per user.
    return "IsLastUpdateDataTime-" + CommonEnvironment::currentServerHost().value_or("") + "-" +
           savedUserIdText();
}

std::string StudentGlobal::getOldLastUpdateDateTimeKey() const {
    return "IsLastUpdateDataTime-" + savedUserIdText();
}

void StudentGlobal::saveWordPhraseSynchronizeTime(std::int64_t serverTime) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject_forKey(base::Value(serverTime), getLastUpdateDateTimeKey());
    defaults.synchronize();
    defaults.removeObjectForKey(getOldLastUpdateDateTimeKey());
}

std::int64_t StudentGlobal::getWordPhraseSynchronizeTime() const {
    const auto& defaults = base::UserDefaults::standard();
    base::Value time = defaults.objectForKey(getLastUpdateDateTimeKey());
    if (time.isNilOrNull()) time = defaults.objectForKey(getOldLastUpdateDateTimeKey());
    return time.longLongValue();
}

void StudentGlobal::checkIsNeedSynchronizeWord(std::int64_t serverTime) {
    isNeedSynchronizeWord_ = serverTime != getWordPhraseSynchronizeTime();
}

void StudentGlobal::promptWordSynchronizeIsNotFinished() {
    PLECommonTools::showMsgBox(kWordSynchronizeNotFinishedMessage);
}

std::optional<std::string> StudentGlobal::getCurrentUserGoalString() const {
    const auto& hooks = studentglobal::services();
    const auto& source = studentglobal::goalStringSource();
    if (!currentUser_ || !hooks.preferenceTarget || !source) return std::nullopt;
    return source(hooks.preferenceTarget(*currentUser_));
}

std::int64_t StudentGlobal::getLevel() const {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(std::string(kLevelGradeSubpath));
    if (!path) return kDefaultLevel;
    const base::Value table = base::Json::readFile(*path).value;
    if (!table.isDictionary()) return kDefaultLevel;
    const auto& hooks = studentglobal::services();
    const std::optional<std::string> grade =
        currentUser_ && hooks.preferenceGrade ? hooks.preferenceGrade(*currentUser_) : std::nullopt;
    if (!grade) return kDefaultLevel;
    // The file's own order decides when a grade is listed under two levels.
    for (const auto& [key, grades] : table.entries()) {
        const auto level = levelOfKey(key);
        if (!level) continue;
        for (const base::Value& name : grades.items())
            if (name.isString() && name.string() == *grade) return *level;
    }
    return kDefaultLevel;
}
