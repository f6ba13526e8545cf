/*
 * Turns a book id and a course id into file paths below the user's folder and passes whole
 * archives through PLECourseInfoCacheManager's readArchive and writeArchive. No state is kept
 * here: the current book and course come from StudentGlobal at each call. Asking for a course-list
 * path creates the book folder as a side effect, while the path of a course file does not, so
 * writeBookFile makes the folder just before it writes. StudentStorageWrapper takes part twice: it
 * receives the initial course times when a list is first stored, and it supplies the totals laid
 * over a loaded achievement.
 */
#include "src/storage/StudentCourseInfoPersistenceManager.h"

#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/storage/Achievement.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StorageIds.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;
using P = StudentCourseInfoPersistenceManager;

namespace {

std::optional<std::string> currentBookId() {
    return StudentGlobal::sharedInstance().currentRunBookId();
}
std::optional<std::string> currentCategoryId() {
    return StudentGlobal::sharedInstance().currentRunCategoryId();
}

// U/<book>, "" without a user folder or for an unsafe book id. Made when `create`.
std::string bookFolder(const std::optional<std::string>& bookId, bool create) {
    // Tested before the create branch, so a missing or unsafe id never makes a folder.
    if (!bookId || !StorageIds::isSafeSegment(*bookId)) return {};
    if (create) return PathTools::createCategoryFolderByName(*bookId).value_or(std::string());
    const auto user = PathTools::getUserStorageInfoPath();
    // Only composes the path; the folder itself may not exist yet.
    return user ? *user + "/" + *bookId : std::string();
}

// U/<book>/<name><extension>, "" when any part is missing or unsafe.
std::string bookFile(const std::optional<std::string>& bookId,
                     const std::optional<std::string>& name, const char* extension) {
    const std::string folder = bookFolder(bookId, false);
    if (folder.empty() || !name) return {};
    const std::string file = *name + extension;
    // The bare name and the name with its extension must both pass. Book "7", name "12" and
    // extension "-new.exam" give U/7/12-new.exam.
    if (!StorageIds::isSafeSegment(*name) || !StorageIds::isSafeSegment(file)) return {};
    return folder + "/" + file;
}

bool fileExists(const std::string& path) {
    return !path.empty() && base::FileManager::exists(path);
}

// A course file of the current book; its folder is made first, since the course run may store a
// course before the book's course list was ever asked for.
bool writeBookFile(const Value& root, const std::string& path) {
    if (path.empty() || root.isNil()) return false;
    // The folder is made for the current book and not derived from the path, so callers must pass
    // a path of that same book. The result is dropped because the write below decides the answer.
    bookFolder(currentBookId(), true);
    return PLECourseInfoCacheManager::writeArchive(root, path);
}

// Serves both the saved record and the unsent copy, which differ only in the folder passed in. The
// user name becomes part of a file name, so it is checked together with its extension; the folder
// is not created here.
std::string achievementFile(const std::optional<std::string>& folder) {
    const std::string user = StorageEnvironment::currentUsername();
    const std::string name = user + ".achievement";
    if (!folder || folder->empty() || user.empty() || !StorageIds::isSafeSegment(name)) return {};
    return *folder + "/" + name;
}

std::shared_ptr<Achievement> readAchievement(const std::string& path) {
    if (path.empty()) return nullptr;
    // The class has to be registered before the archive is read, since decoding the stored object
    // depends on it.
    Achievement::registerForArchiving();
    return PLECourseInfoCacheManager::readArchive(path).objectAs<Achievement>();
}

bool writeAchievement(const std::shared_ptr<Achievement>& achievement, const std::string& path) {
    if (!achievement || path.empty()) return false;
    return PLECourseInfoCacheManager::writeArchive(
        Value(std::shared_ptr<base::Object>(achievement)), path);
}

std::string scoreKey(const char* name) {
    // Built at each call and not kept, so a score is looked up under the user of that moment.
    return CommonInfoPersistenceManager::getUserDefaultsKeyWithoutEditionPrefix(name);
}

void setScore(const char* name, std::int64_t score) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger_forKey(score, scoreKey(name));
    defaults.synchronize();
}

}  // namespace

// --- Course list of a book
// --------------------------------------------------------------------------

std::string P::getCurrentCategoryInfoFilePath_bookId(bool nested,
                                                     const std::optional<std::string>& bookId) {
    // Passing true creates the folder even when the caller only wants to know whether a list
    // exists, as hasLocalCategoryInfoFile() does.
    const std::string folder = bookFolder(bookId, true);
    if (folder.empty()) return {};
    // Reading *bookId is valid here because a non-empty folder implies that the id was present.
    // Book "7" gives 7.category, or 7.nestSelectedCategory when nested.
    const std::string file = *bookId + (nested ? ".nestSelectedCategory" : ".category");
    if (!StorageIds::isSafeSegment(file)) return {};
    return folder + "/" + file;
}

std::string P::getCurrentCategoryInfoFilePath(bool nested) {
    return getCurrentCategoryInfoFilePath_bookId(nested, currentBookId());
}
std::string P::getCurrentCategoryInfoFilePath() {
    return getCurrentCategoryInfoFilePath(false);
}
std::string P::getCategoryInfoFilePathByBookId(const std::optional<std::string>& bookId) {
    return getCurrentCategoryInfoFilePath_bookId(false, bookId);
}

bool P::hasLocalCategoryInfoFile() {
    return fileExists(getCurrentCategoryInfoFilePath());
}
bool P::hasLocalCategoryInfoFileByBookId(const std::optional<std::string>& bookId) {
    return fileExists(getCategoryInfoFilePathByBookId(bookId));
}

Value P::getCategoryInfo() {
    return PLECourseInfoCacheManager::readArchive(getCurrentCategoryInfoFilePath());
}
Value P::getCategoryInfoByBookId(const std::optional<std::string>& bookId) {
    return PLECourseInfoCacheManager::readArchive(getCategoryInfoFilePathByBookId(bookId));
}

Value P::getCategoryListByInfo(const Value& level) {
    Value courses = Value::array();
    const Value list = level.get("list");
    for (const Value& entry : list.items()) {
        // Returning from inside the loop discards the courses gathered so far and skips the
        // entries after this one. For the list A, {list: B, C}, D the result is B, C. A nested
        // list that is empty gives an empty result even with plain courses beside it.
        if (entry.has("list")) return getCategoryListByInfo(entry);
        courses.append(entry);
    }
    return courses;
}

bool P::setCategoryInfo(const Value& tree) {
    return setCategoryInfo_cacheFilePath(tree, getCurrentCategoryInfoFilePath());
}
bool P::setCategoryInfo_bookId(const Value& tree, const std::optional<std::string>& bookId) {
    return setCategoryInfo_cacheFilePath(tree, getCategoryInfoFilePathByBookId(bookId));
}

bool P::setCategoryInfo_cacheFilePath(const Value& tree, const std::string& path) {
    // Must be asked before the write, which itself creates the file; asked afterwards, a first
    // write would look like a repeated one and no course would be marked.
    const bool existed = fileExists(path);
    const bool written = PLECourseInfoCacheManager::writeArchive(tree, path);
    // Later writes of the list skip this, so courses already fetched keep their last-modified
    // times. The condition looks at the earlier existence and not at the result of the write.
    if (!existed) {
        auto store = StudentStorageWrapper::sharedInstance();
        const Value courses = getCategoryListByInfo(tree);
        for (const Value& course : courses.items()) {
            // Without an id there is no key to store a time under, so such entries are passed over
            // while the rest are still marked.
            if (!course.isDictionary() || !course.has("id")) continue;
            store->saveCategoryLastModified_withCategoryId(0, course.get("id").stringValue());
        }
    }
    return written;
}

// --- Course data, resources and exam information ------------------------------------------------

std::string P::getTestInfoFileWithBookId_categoryId(const std::optional<std::string>& bookId,
                                                    const std::optional<std::string>& categoryId) {
    return bookFile(bookId, categoryId, ".test");
}
std::string P::getCurrentTestInfoFile() {
    return getTestInfoFileWithBookId_categoryId(currentBookId(), currentCategoryId());
}
bool P::hasLocalTestInfoFile() {
    return fileExists(getCurrentTestInfoFile());
}
bool P::setTestInfo(const Value& info) {
    return writeBookFile(info, getCurrentTestInfoFile());
}
Value P::getTestInfo() {
    const Value info = getInfoFromFile(getCurrentTestInfoFile());
    // Narrows what getInfoFromFile() lets through: an archive whose root is a list reads as nil
    // here.
    return info.isDictionary() ? info : Value();
}

std::string P::getTestResourceInfoFileWithBookId_categoryId(
    const std::optional<std::string>& bookId, const std::optional<std::string>& categoryId) {
    return bookFile(bookId, categoryId, ".resource");
}
bool P::setTestResourceInfo(const Value& info) {
    return writeBookFile(
        info, getTestResourceInfoFileWithBookId_categoryId(currentBookId(), currentCategoryId()));
}
Value P::getTestResourceInfo() {
    // Either kind of root, dictionary or list, is handed on, unlike in getTestInfo() and
    // getExamInfo().
    return getInfoFromFile(
        getTestResourceInfoFileWithBookId_categoryId(currentBookId(), currentCategoryId()));
}

std::string P::getCurrentExamInfoFilePath() {
    return bookFile(currentBookId(), currentCategoryId(), ".exam");
}
bool P::hasLocalExamInfoFile() {
    return fileExists(getCurrentExamInfoFilePath());
}
bool P::cacheExamInfo(const Value& info) {
    return writeBookFile(info, getCurrentExamInfoFilePath());
}
Value P::getExamInfo() {
    const Value info = getInfoFromFile(getCurrentExamInfoFilePath());
    // Exam information is a list, so a dictionary root counts as no information.
    return info.isArray() ? info : Value();
}

std::string P::getCurrentCandidateExamInfoFilePath() {
    return bookFile(currentBookId(), currentCategoryId(), "-new.exam");
}
bool P::cacheCandidateExamInfo(const Value& info) {
    return writeBookFile(info, getCurrentCandidateExamInfoFilePath());
}

Value P::getInfoFromFile(const std::optional<std::string>& path) {
    if (!path || !fileExists(*path)) return {};
    const Value root = PLECourseInfoCacheManager::readArchive(*path);
    return root.isDictionary() || root.isArray() ? root : Value();
}

// --- Achievement
// ----------------------------------------------------------------------------------

std::string P::getAchievementFilePath() {
    return achievementFile(PathTools::getUserStorageInfoPath());
}
bool P::hasLocalArchievementInfoFile() {
    return fileExists(getAchievementFilePath());
}
bool P::saveAchievement(const std::shared_ptr<Achievement>& achievement) {
    return writeAchievement(achievement, getAchievementFilePath());
}
std::shared_ptr<Achievement> P::getAchievement() {
    auto achievement = readAchievement(getAchievementFilePath());
    // Checked before the store is asked: without a stored record the answer is nullptr, even if
    // the store has learned words to count.
    if (!achievement) return nullptr;
    auto store = StudentStorageWrapper::sharedInstance();
    achievement->setWordSummary(store->getTotalLearnedWordCount());
    achievement->setPhraseSummary(store->getTotalLearnedPhraseCount());
    return achievement;
}

std::string P::getCachedAchievementFilePath() {
    // Same file name as the saved record but in the cached-info folder, so saving one does not
    // overwrite the other.
    return achievementFile(PathTools::getCachedInfoFolderPath());
}
bool P::cacheAchievement(const std::shared_ptr<Achievement>& achievement) {
    return writeAchievement(achievement, getCachedAchievementFilePath());
}
std::shared_ptr<Achievement> P::getCachedAchievement() {
    // The word and phrase totals stay as they were archived; only getAchievement() refreshes them
    // from the store.
    return readAchievement(getCachedAchievementFilePath());
}

// --- Scores
// ---------------------------------------------------------------------------------------

std::int64_t P::getLastTotalScore() {
    return base::UserDefaults::standard().integerForKey(scoreKey("LastTotalScore"));
}
void P::setLastTotalScore(std::int64_t score) {
    // Total and today scores live under separate keys, so setting one leaves the other as it was.
    setScore("LastTotalScore", score);
}
std::int64_t P::getLastTodayScore() {
    return base::UserDefaults::standard().integerForKey(scoreKey("LastTodayScore"));
}
void P::setLastTodayScore(std::int64_t score) {
    setScore("LastTodayScore", score);
}
