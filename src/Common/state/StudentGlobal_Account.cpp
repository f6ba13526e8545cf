/*
 * Decides whether word data needs synchronising by comparing the server's time with the one in the
 * user defaults. Both keys are rebuilt from the saved user on each call, the newer one also from
 * the saved host, so changing either selects another entry without any reset here.
 */
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"

namespace {
std::string savedUserIdText() {
    return CommonInfoPersistenceManager::getSavedUserId().stringValue();
}

}  // namespace

std::string StudentGlobal::getLastUpdateDateTimeKey() const {
    // Each server keeps its own word data, so the time is kept per host as well as per user.
    return "IsLastUpdateDataTime-" +
           CommonInfoPersistenceManager::getSavedServerHost().value_or("") + "-" +
           savedUserIdText();
}

std::string StudentGlobal::getOldLastUpdateDateTimeKey() const {
    return "IsLastUpdateDataTime-" + savedUserIdText();
}

// The new entry is written before the old one goes, so an interruption between them still leaves a
// time to read.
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

// Only equality clears the flag: with 200 stored, a server time of 100 sets it just as 300 does.
void StudentGlobal::checkIsNeedSynchronizeWord(std::int64_t serverTime) {
    isNeedSynchronizeWord_ = serverTime != getWordPhraseSynchronizeTime();
}

void StudentGlobal::promptWordSynchronizeIsNotFinished() {
    PLECommonTools::showMsgBox(kWordSynchronizeNotFinishedMessage);
}
