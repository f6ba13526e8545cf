/*
 * Puts a lesson's exam items into its cached course document. The shared instance checks the item
 * list and the cache sub-path, has the static merge build a new document, and hands that to the
 * course cache under the lesson's category id. It keeps no copy of the merged document itself.
 */
#include "src/exam/data/TeacherExamManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"

namespace {

std::unique_ptr<TeacherExamManager>& teacherExamManagerSlot() {
    static std::unique_ptr<TeacherExamManager> slot;
    return slot;
}

}  // namespace

TeacherExamManager& TeacherExamManager::sharedInstance() {
    static const base::TestResetRegistration registration(
        "TeacherExamManager", base::ResetLayer::App, [] { resetForTesting(); });
    auto& slot = teacherExamManagerSlot();
    // Plain new, because the constructor is private and std::make_unique could not call it.
    if (!slot) slot.reset(new TeacherExamManager());
    return *slot;
}

void TeacherExamManager::resetForTesting() {
    // References taken from sharedInstance() earlier dangle after this; the next call there builds
    // a new manager.
    teacherExamManagerSlot().reset();
}

void TeacherExamManager::refactorExamData_cachedInfo_categoryId(const base::Value& examItems,
                                                                const base::Value& cachedInfo,
                                                                const std::string& categoryId) {
    if (!examItems.isArray() || examItems.empty()) return;
    const auto& subPath = TeacherGlobal::sharedInstance().subPathOfCacheCourse();
    if (!subPath) return;
    // The cache checks the id and the sub-path before either becomes part of a path.
    TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
        mergedCourseDocument(examItems, cachedInfo), *subPath, categoryId);
}
