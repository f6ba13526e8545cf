/*
 * Keeps the teacher's preference and recommendation choices as archives whose paths are worked out
 * anew on each call. The preference lies in the root cache folder; the choices lie in the current
 * catalog's folder, directly or in a subfolder per class. A class id therefore leads to another
 * file once another catalog is current, and a write and its later read meet only under the same
 * catalog. The choice writers make no folder here: createRecommendClassFolderWithClassId makes the
 * one a class's files go into.
 */
#include "src/storage/TeacherCourseInfoCacheManager.h"

#include <mutex>

#include "base/FileManager.h"
#include "base/TestReset.h"
#include "src/storage/StorageIds.h"

using base::Value;

namespace {
// Guards the creation, handing out and dropping of the shared pointer, not the fields of the
// instance behind it.
std::mutex teacherCacheMutex;
std::shared_ptr<TeacherCourseInfoCacheManager> teacherCache;
}  // namespace

// The caller gets a share of the ownership, so an instance still held elsewhere outlives
// resetForTesting, while the next call here makes a new one.
std::shared_ptr<TeacherCourseInfoCacheManager> TeacherCourseInfoCacheManager::sharedInstance() {
    std::lock_guard lock(teacherCacheMutex);
    if (!teacherCache) teacherCache = std::make_shared<TeacherCourseInfoCacheManager>();
    return teacherCache;
}

void TeacherCourseInfoCacheManager::resetForTesting() {
    std::lock_guard lock(teacherCacheMutex);
    teacherCache.reset();
}
static const base::TestResetRegistration teacherCourseInfoCacheManagerReset(
    "TeacherCourseInfoCacheManager", base::ResetLayer::App,
    [] { TeacherCourseInfoCacheManager::resetForTesting(); });

// Works from the catalog passed in, which need not be the current one that the class methods below
// use.
void TeacherCourseInfoCacheManager::createSubRootPathByCatalogId(std::int64_t catalogId) {
    makeFolder(getRecommendCacheFolderPathByCatalogId(catalogId));
    makeFolder(getAutonomySelectCacheFolderPathByCatalogId(catalogId));
}

void TeacherCourseInfoCacheManager::clearCachedCourseListInfo() {
    clearCachedBookShelfInfo();
}

std::string TeacherCourseInfoCacheManager::getPreferenceInfoCacheFilePath() {
    return join(getRootCacheFolderPath(), "preference");
}
bool TeacherCourseInfoCacheManager::cachedPreferenceInfo(const Value& info) {
    // The root folder is made first, as the preference file lies directly in it.
    createRootCacheFolder();
    return writeArchive(info, getPreferenceInfoCacheFilePath());
}
Value TeacherCourseInfoCacheManager::getPreferenceInfo() {
    return readArchive(getPreferenceInfoCacheFilePath());
}
void TeacherCourseInfoCacheManager::clearCachedPreferenceInfo() {
    const std::string path = getPreferenceInfoCacheFilePath();
    // An empty path means there is no file to name, so nothing is removed.
    if (!path.empty()) base::FileManager::remove(path);
}

std::string TeacherCourseInfoCacheManager::getRecommendCacheFolderPathByCatalogId(
    std::int64_t catalogId) {
    return join(getCatalogRootPathByCatalogId(catalogId), "recommend");
}
// Answers the catalog folder itself, not its "recommend" subfolder, in line with where
// getClassCacheFolderPathByClassId puts the class folders.
std::string TeacherCourseInfoCacheManager::getRecommendCachFolderByCurrentCatalogId() {
    return getCurrentCatalogRootPath();
}
bool TeacherCourseInfoCacheManager::createRecommendClassFolderWithClassId(std::int64_t classId) {
    return makeFolder(getClassCacheFolderPathByClassId(classId));
}
std::string TeacherCourseInfoCacheManager::getClassCacheFolderPathByClassId(std::int64_t classId) {
    // Class folders lie directly in the catalog folder, beside "select".
    return join(getCurrentCatalogRootPath(), std::to_string(classId));
}
// One file per catalog, since the chosen class is a choice among that catalog's classes; the
// chosen course is kept per class instead.
std::string TeacherCourseInfoCacheManager::getClassLastChoiceInfoCacheFilePath() {
    return join(getCurrentCatalogRootPath(), "classLastChoice");
}
bool TeacherCourseInfoCacheManager::cacheRecommendClassLastChoiceInfo(const Value& info) {
    return writeArchive(info, getClassLastChoiceInfoCacheFilePath());
}
Value TeacherCourseInfoCacheManager::getCachedRecommendClassLastChoiceInfo() {
    return readArchive(getClassLastChoiceInfoCacheFilePath());
}
// For class 7 this is "7/courseLastChoice" below the current catalog's folder, beside that class's
// "courseList".
std::string TeacherCourseInfoCacheManager::getCourseLastChoiceInfoCacheFilePathByClassId(
    std::int64_t classId) {
    return join(getClassCacheFolderPathByClassId(classId), "courseLastChoice");
}
bool TeacherCourseInfoCacheManager::cacheRecommendCourseLastChoiceInfo_ClassId(
    const Value& info, std::int64_t classId) {
    return writeArchive(info, getCourseLastChoiceInfoCacheFilePathByClassId(classId));
}
Value TeacherCourseInfoCacheManager::getCachedRecommendCourseLastChoiceInfoByClassId(
    std::int64_t classId) {
    return readArchive(getCourseLastChoiceInfoCacheFilePathByClassId(classId));
}
std::string TeacherCourseInfoCacheManager::getRecommendCourseListCacheFilePathByClassId(
    std::int64_t classId) {
    return join(getClassCacheFolderPathByClassId(classId), "courseList");
}
bool TeacherCourseInfoCacheManager::cacheRecommendCourseListInfo_ClassId(const Value& info,
                                                                         std::int64_t classId) {
    return writeArchive(info, getRecommendCourseListCacheFilePathByClassId(classId));
}
Value TeacherCourseInfoCacheManager::getCachedRecommendCourseListInfoByClassId(
    std::int64_t classId) {
    return readArchive(getRecommendCourseListCacheFilePathByClassId(classId));
}
std::string TeacherCourseInfoCacheManager::getRecommendCourseFolderPathByClassId_courseId(
    std::int64_t classId, const std::string& courseId) {
    // The course id is free text, unlike the numeric class id, so it is checked before it becomes
    // a folder name. An unsafe one gives an empty path.
    if (!StorageIds::isSafeSegment(courseId)) return {};
    return join(getClassCacheFolderPathByClassId(classId), courseId);
}
