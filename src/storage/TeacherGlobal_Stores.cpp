/*
 * Joins the current selection held in TeacherGlobal (class and lesson ids) to the stores that know
 * more about it. The functions keep nothing between calls: they fetch the shared stores anew and
 * read the ids at that moment. Only getExamResult writes back into the TeacherGlobal it is given,
 * while getCategoryInfo builds a new object from one list entry.
 */
#include "src/storage/TeacherGlobal_Stores.h"

#include "base/Value.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"

using base::Value;

namespace {
// The catalog in which teachers may make their own books.
constexpr std::int64_t kCustomizeBookCatalogId = 101;
}  // namespace

namespace TeacherGlobal_Stores {

void deletePage(const TeacherGlobal& global, const std::optional<std::string>& pageId) {
    // A class id of -1 stands for no class chosen. A missing lesson does not stop the call; its id
    // then goes down as an empty string.
    if (!pageId || global.currentClassId() == -1) return;
    TeacherStorageWrapper::sharedInstance()->deletePageLearnedByClass_withCategoryId_pageId(
        global.currentClassId(), global.currentCategoryId().value_or(std::string()), *pageId);
}

std::string getSelectedClassName(const TeacherGlobal& global) {
    const Value classes = TeacherCourseInfoPersistenceManager::getCachedClassList();
    for (const Value& entry : classes.items()) {
        // Entries that are not dictionaries are skipped, and the first entry with the class's id
        // wins.
        if (entry.isDictionary() && entry.get("id").longLongValue() == global.currentClassId()) {
            return entry.get("name").stringValue();
        }
    }
    return {};
}

void getExamResult(TeacherGlobal& global) {
    const auto& categoryId = global.currentCategoryId();
    if (!categoryId) return;
    const Value results =
        TeacherCourseInfoPersistenceManager::getExamResultByCategoryId(*categoryId);
    const Value list = TeacherCourseInfoPersistenceManager::getOneClassExamInfo_classId(
        results, global.currentClassId());
    if (!list.isNil()) global.setOneClassExamInfo(list);
}

bool isCanCreateCutomizeBook() {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    return cache->currentCatalogId() == kCustomizeBookCatalogId || cache->hasQuiz();
}

std::shared_ptr<CategoryInfo> getCategoryInfo(const Value& entry) {
    auto info = std::make_shared<CategoryInfo>();
    info->title = entry.get("name").stringValue();
    const Value list = entry.get("list");
    // The presence of "list" decides the kind of entry: a group keeps its children as the raw
    // value and leaves the lesson fields at their defaults.
    if (!list.isNil()) {
        info->hasSubCategories = true;
        info->subCategoryInfo = list;
    } else {
        info->categoryId = entry.get("id").stringValue();
        info->lastModified = entry.get("lastModified").doubleValue();
        info->coverPath = entry.get("cover").stringValue();
        info->courseType = entry.get("course_type").stringValue();
        info->difficulty = entry.get("difficulty").doubleValue();
        // Any difference counts, not just a newer time: a stored 0 against a listed 1500 marks the
        // lesson for update, and so does a stored 2000.
        info->needUpdate = TeacherStorageWrapper::sharedInstance()->getLastModified(
                               info->categoryId) != info->lastModified;
    }
    // Set for groups as well as lessons, and both flags must be true.
    info->canRecommend = entry.get("teacher").boolValue() && entry.get("student").boolValue();
    return info;
}

}  // namespace TeacherGlobal_Stores
