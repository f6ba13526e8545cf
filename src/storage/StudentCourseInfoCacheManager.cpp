/*
 * Picks, call by call, one of two homes for the current course's files: the catalog tree or the
 * per-book files of the persistence manager. Study type, book and course are read from
 * StudentGlobal each time and none is remembered, so a write and a later read meet the same file
 * only while that state is unchanged. In the catalog tree an unsafe id gives an empty path, which
 * the existence check and the writer take as no file.
 */
#include "src/storage/StudentCourseInfoCacheManager.h"

#include <mutex>

#include "base/FileManager.h"
#include "base/TestReset.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/storage/StorageIds.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

using base::Value;
using Persistence = StudentCourseInfoPersistenceManager;

namespace {
std::mutex studentCacheMutex;
std::shared_ptr<StudentCourseInfoCacheManager> studentCache;

std::string currentBookIdOrEmpty() {
    return StudentGlobal::sharedInstance().currentRunBookId().value_or(std::string());
}
std::string currentCategoryIdOrEmpty() {
    return StudentGlobal::sharedInstance().currentRunCategoryId().value_or(std::string());
}
}  // namespace

std::shared_ptr<StudentCourseInfoCacheManager> StudentCourseInfoCacheManager::sharedInstance() {
    std::lock_guard lock(studentCacheMutex);
    if (!studentCache) studentCache = std::make_shared<StudentCourseInfoCacheManager>();
    return studentCache;
}

// Drops only the shared reference: whoever still holds the old pointer keeps that object, and the
// next sharedInstance() builds a new one.
void StudentCourseInfoCacheManager::resetForTesting() {
    std::lock_guard lock(studentCacheMutex);
    studentCache.reset();
}
static const base::TestResetRegistration studentCourseInfoCacheManagerReset(
    "StudentCourseInfoCacheManager", base::ResetLayer::App,
    [] { StudentCourseInfoCacheManager::resetForTesting(); });

bool StudentCourseInfoCacheManager::isCatalogRun() {
    return StudentGlobal::sharedInstance().studyType() == 0;
}

std::string StudentCourseInfoCacheManager::getCurrentTestInfoFilePath() {
    if (!isCatalogRun()) return Persistence::getCurrentTestInfoFile();
    return getCourseInfoCachePathBySubPath_andcourseId(
        getCachedCourseInfoSubPathByBookId(currentBookIdOrEmpty()), currentCategoryIdOrEmpty());
}

std::string StudentCourseInfoCacheManager::getCurrentExamInfoFilePathByFileName(
    const std::string& fileName) {
    const std::string book = currentBookIdOrEmpty();
    // Both strings become path segments, so both are checked here, the file name with its
    // extension included.
    if (!StorageIds::isSafeSegment(book) || !StorageIds::isSafeSegment(fileName)) return {};
    return join(getCurrentCatalogRootPath(), "select/" + book + "/" + fileName);
}

std::string StudentCourseInfoCacheManager::getCurrentExamInfoFilePath() {
    if (!isCatalogRun()) return Persistence::getCurrentExamInfoFilePath();
    const std::string course = currentCategoryIdOrEmpty();
    if (!StorageIds::isSafeSegment(course)) return {};
    // Book "7" and course "12" give a path ending in select/7/12.exam. The course id was checked
    // bare above; the full name is checked again in the call.
    return getCurrentExamInfoFilePathByFileName(course + ".exam");
}

std::string StudentCourseInfoCacheManager::getCurrentCandidateExamInfoFilePath() {
    if (!isCatalogRun()) return Persistence::getCurrentCandidateExamInfoFilePath();
    const std::string course = currentCategoryIdOrEmpty();
    if (!StorageIds::isSafeSegment(course)) return {};
    // The suffix gives the candidate a file of its own (12-new.exam beside 12.exam), so storing
    // one leaves the current exam information untouched.
    return getCurrentExamInfoFilePathByFileName(course + "-new.exam");
}

bool StudentCourseInfoCacheManager::hasLocalExamInfoFile() {
    if (!isCatalogRun()) return Persistence::hasLocalExamInfoFile();
    const std::string path = getCurrentExamInfoFilePath();
    return !path.empty() && base::FileManager::exists(path);
}

bool StudentCourseInfoCacheManager::writeInCatalogTree(const Value& info, const std::string& path) {
    // Refused before any folder is made, so a nil value or an unsafe id leaves nothing behind on
    // disk.
    if (info.isNil() || path.empty()) return false;
    // The book folder normally exists (its course list lies there); a course opened before the
    // list was stored still keeps its exam information.
    makeFolder(base::deletingLastPathComponent(path));
    return writeArchive(info, path);
}

bool StudentCourseInfoCacheManager::cacheExamInfo(const Value& info) {
    if (info.isNil()) return false;
    if (!isCatalogRun()) return Persistence::cacheExamInfo(info);
    return writeInCatalogTree(info, getCurrentExamInfoFilePath());
}

Value StudentCourseInfoCacheManager::getExamInfo() {
    if (!isCatalogRun()) return Persistence::getExamInfo();
    // The per-book branch answers nil unless the root is an array; this branch returns what
    // readArchive yields, so the kind is left to the caller.
    return readArchive(getCurrentExamInfoFilePath());
}

bool StudentCourseInfoCacheManager::cacheCandidateExamInfo(const Value& info) {
    if (info.isNil()) return false;
    if (!isCatalogRun()) return Persistence::cacheCandidateExamInfo(info);
    return writeInCatalogTree(info, getCurrentCandidateExamInfoFilePath());
}
