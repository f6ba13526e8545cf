/*
 * Answers whether the current user has already seen a guide, and records that one was seen, under
 * a key in a per-user archive. A question looks first at the marks held in memory for the
 * archive's path, then at the archive itself. A mark goes into memory first; then the whole
 * dictionary is written with the waiting marks added, and the memory entry is dropped once that
 * write succeeds. The named guides are thin pairs over these two operations, each pair sharing one
 * key.
 */
#include "src/Common/state/FirstTimeGuideManager.h"

#include <map>
#include <set>

#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"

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

namespace {
// Per file, the keys marked seen that the file could not take (a full disk): they hold for the
// rest of the run, and go into the file with the next mark that can be written.
std::map<std::string, std::set<std::string>, std::less<>>& marksOfThisRun() {
    // Keyed by file path, so a mark waiting for one user's file does not hide the guide from
    // another user whose path differs.
    static std::map<std::string, std::set<std::string>, std::less<>> marks;
    return marks;
}
const base::TestResetRegistration marksReset("FirstTimeGuideManager", base::ResetLayer::App,
                                             [] { marksOfThisRun().clear(); });
}  // namespace

bool FirstTimeGuideManager::isFirstTimeByKey(std::string_view key) {
    if (key.empty()) return true;
    if (const auto path = getFirstTimePath()) {
        const auto marks = marksOfThisRun().find(*path);
        if (marks != marksOfThisRun().end() && marks->second.count(std::string(key))) return false;
    }
    const base::Value info = getFirstTimeInfo();
    if (!info.isDictionary()) return true;
    const base::Value entry = info.get(key);
    // An entry other than the string "Y" leaves the guide new.
    return !(entry.isString() && entry.string() == "Y");
}

bool FirstTimeGuideManager::hasEnterd(std::string_view key) {
    if (key.empty()) return true;
    const auto path = getFirstTimePath();
    // With no path the mark is kept nowhere, yet the answer is true; false is reserved for a
    // failed write.
    if (!path) return true;
    std::set<std::string>& marks = marksOfThisRun()[*path];
    marks.insert(std::string(key));
    base::Value info = getFirstTimeInfo();
    info = info.isDictionary() ? info.copy() : base::Value::dictionary();
    // Adds every waiting mark, not just this key: if "buy_course" could not be written earlier, a
    // later mark of "success_login" stores both.
    for (const std::string& mark : marks) info.set(mark, base::Value("Y"));
    if (!PLECommonTools::saveData_toFile(base::KeyedArchive::archivedDataWithRootObject(info),
                                         *path))
        return false;
    // The reference marks points into this entry, so it must not be used after the erase.
    marksOfThisRun().erase(*path);  // the file holds them now
    return true;
}

namespace {
namespace first_time_guide {
// These texts are the keys in users' stored files; a changed one would make its guide new again
// for those who have seen it.
constexpr const char* kNewWordsFilter = "new_words_filter";
constexpr const char* kDoWrongTip = "student_has_shown_do_wrong_tip";
constexpr const char* kVerify = "user_verify";
constexpr const char* kPracticeBookPosition = "practice_book_position";
constexpr const char* kBuyCourse = "buy_course";
constexpr const char* kSuccessLogin = "success_login";
}  // namespace first_time_guide
}  // namespace

namespace ftg = first_time_guide;

// With short version 2.3 the key is "2.3-guide"; after an update to 2.4 the lookup uses
// "2.4-guide", while the old entry stays in the file.
std::string FirstTimeGuideManager::newVersionGuideKey() {
    return base::Bundle::main().shortVersion() + "-guide";
}

std::string FirstTimeGuideManager::pullHelpKey() {
    return base::Bundle::main().shortVersion() + "-pull";
}

bool FirstTimeGuideManager::isFirstEnterNewWordsFilter() {
    return isFirstTimeByKey(ftg::kNewWordsFilter);
}
// The result is dropped here and in the marking methods below; a mark that failed to reach the
// file is still found in memory by the asking method.
void FirstTimeGuideManager::hasEnterdNewWordsFilter() {
    hasEnterd(ftg::kNewWordsFilter);
}
bool FirstTimeGuideManager::isFirstShowDoWrongTip() {
    return isFirstTimeByKey(ftg::kDoWrongTip);
}
void FirstTimeGuideManager::hasShownDoWrongTip() {
    hasEnterd(ftg::kDoWrongTip);
}
bool FirstTimeGuideManager::isFirstEnterVerified() {
    return isFirstTimeByKey(ftg::kVerify);
}
void FirstTimeGuideManager::hasPassedVerified() {
    hasEnterd(ftg::kVerify);
}
bool FirstTimeGuideManager::isFirstEnterNewVersionGuide() {
    return isFirstTimeByKey(newVersionGuideKey());
}
void FirstTimeGuideManager::hasEnterdNewVersionGuide() {
    hasEnterd(newVersionGuideKey());
}
bool FirstTimeGuideManager::isFirstEnterPullHelp() {
    return isFirstTimeByKey(pullHelpKey());
}
void FirstTimeGuideManager::hasEnterdPullHelp() {
    hasEnterd(pullHelpKey());
}
bool FirstTimeGuideManager::isFirstEnterPracticeBookPosition() {
    return isFirstTimeByKey(ftg::kPracticeBookPosition);
}
void FirstTimeGuideManager::hasEnterdPracticeBookPosition() {
    hasEnterd(ftg::kPracticeBookPosition);
}
bool FirstTimeGuideManager::isFirstEnterBuyCourse() {
    return isFirstTimeByKey(ftg::kBuyCourse);
}
void FirstTimeGuideManager::hasEnterdBuyCourse() {
    hasEnterd(ftg::kBuyCourse);
}
bool FirstTimeGuideManager::isFirstSuccessLogin() {
    return isFirstTimeByKey(ftg::kSuccessLogin);
}
void FirstTimeGuideManager::hasSuccessLogin() {
    hasEnterd(ftg::kSuccessLogin);
}
