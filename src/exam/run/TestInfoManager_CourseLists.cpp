// Choosing a course, the courses of the open book level and the repeated-item filter.

#include "base/NotificationCenter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PageType.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

namespace {
// Keeps a missing or null value apart from an empty text.
std::optional<std::string> textOf(const Value& value) {
    if (value.isNilOrNull()) return std::nullopt;
    return value.stringValue();
}
}  // namespace

// Resets the current run's redo flag and page index, then takes over the course's description. The
// id is set before the name is looked up, because the lookup in the cached list goes by
// currentCategoryId().
void TestInfoManager::prepareForSelectCategory(const Value& category) {
    status().inTestDoWrongedItemsStatus = false;
    pageList().currentTestIndex = 0;
    currentCourseDifficulty_ =
        category.get("difficulty").isNilOrNull() ? Value() : category.get("difficulty");
    // The presence of the key decides, not its value: a null courseType clears the type even if
    // course_type holds one.
    if (category.has("courseType")) {
        currentCourseType_ = textOf(category.get("courseType"));
    } else if (category.has("course_type")) {
        currentCourseType_ = textOf(category.get("course_type"));
    } else {
        currentCourseType_.reset();
    }
    // coverUrl is taken as it stands, while cover is a resource name that first has to be turned
    // into an address.
    if (category.has("coverUrl")) {
        currentCourseCoverUrl_ = textOf(category.get("coverUrl"));
    } else if (category.has("cover")) {
        currentCourseCoverUrl_ = getCoverImageUrl(category.get("cover").stringValue());
    } else {
        currentCourseCoverUrl_.reset();
    }
    if (category.has("id")) setCurrentCategoryId(category.get("id").stringValue());
    if (category.has("name")) {
        currentCategoryName_ = textOf(category.get("name"));
    } else if (currentCategoryId()) {
        // Named by the book's cached course list (its top level only).
        const Value list = StudentCourseInfoCacheManager::sharedInstance()
                               ->getCachedBookCategoryInfoByBookId(currentBookId().value_or(""))
                               .get("list");
        for (std::size_t i = 0; i < list.count(); ++i) {
            // The first entry with the id wins. Without a match the name held before stays.
            if (list.at(i).get("id").stringValue() == *currentCategoryId()) {
                currentCategoryName_ = textOf(list.at(i).get("name"));
                break;
            }
        }
    }
    // Overwrites the title over the run, so a caller wanting a different title has to set it after
    // this call.
    currentCourseName_ = currentCategoryName_;
}

std::string TestInfoManager::getCoverImageUrl(const std::string& resourceName) {
    // Made on the first cover and kept for later ones.
    if (!pictureAddressCommunicator_) {
        pictureAddressCommunicator_ = std::make_shared<StudentServerCommunicator>();
    }
    return pictureAddressCommunicator_->getResourceURL_withCategoryId_needAccess(
        resourceName, std::nullopt, true);
}

void TestInfoManager::initCurrentCategoryInfoListByInfo(const Value& level) {
    // The copy keeps the stored list apart from categoryInfoWorkingList_, which
    // getRecursiveCategoryList fills.
    currentCategoryInfoList_ = getCategoryListByInfo(level).copy();
}

Value TestInfoManager::getCategoryListByInfo(const Value& level) {
    return getRecursiveCategoryList(level);
}

// For the entries A, B with sub-levels C and D, and E, the result is C and D: A is dropped by the
// reset in the nested call, B itself is not added and E is not reached. A sub-level list that is
// empty still counts as one and gives an empty result.
Value TestInfoManager::getRecursiveCategoryList(const Value& level) {
    // The first entry with sub-levels replaces what was collected so far; the entries after it
    // are not visited. The course lists are built that way and the next-course walk follows them.
    categoryInfoWorkingList_ = Value::array();
    const Value list = level.get("list");
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Value entry = list.at(i);
        if (entry.get("list").isArray()) return getRecursiveCategoryList(entry);
        categoryInfoWorkingList_.append(entry);
    }
    return categoryInfoWorkingList_;
}

// The favourites stand in for the open level's list only when both favourite flags are set. If the
// storage is unavailable then, the list stays empty and there is no next course.
Value TestInfoManager::getNextCategoryInfo() {
    const CommonGlobal& global = CommonGlobal::sharedInstance();
    Value list = currentCategoryInfoList_;
    if (global.isForFavoriteShowCategory() && global.isForFavoriteShow()) {
        list = Value::array();
        if (auto store = StudentStorageWrapper::sharedInstance()) {
            for (auto& course : store->getFavoriteCategories()) list.append(std::move(course));
        }
    }
    return getNextCategoryInfo_infoList(currentCategoryId().value_or(""), list);
}

// Walks the open level's list whatever the favourite flags say.
Value TestInfoManager::getNextCategoryInfo(const std::string& categoryId) {
    return getNextCategoryInfo_infoList(categoryId, currentCategoryInfoList_);
}

Value TestInfoManager::getNextCategoryInfo_infoList(const std::string& categoryId,
                                                    const Value& infoList) {
    const std::size_t count = infoList.count();
    // The last entry is left out because nothing follows it: in a, b, c the course after a is b,
    // and c gives nil. Writing the bound as i + 1 also keeps an empty list from wrapping the
    // unsigned count below zero.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (infoList.at(i).get("id").isNilOrNull() ||
            infoList.at(i).get("id").stringValue() != categoryId) {
            continue;
        }
        // The downloaded number counts the entries up to and including the one found: a match at
        // index 1 of 5 posts 2 of 5. Nothing is posted when the id is not found or belongs to the
        // last entry.
        if (isGetAllCategoryInfo_) {
            base::NotificationCenter::defaultCenter().post(
                notify::kUpdateCategoryInfoDownloadProgress, {},
                Value::dictionary({{"TotalDownloadCategoryInfoNumber", Value(std::int64_t(count))},
                                   {"DownloadedCategoryInfoNumber", Value(std::int64_t(i + 1))}}));
        }
        return infoList.at(i + 1);
    }
    return {};
}

// False as well when there is no storage or no current course.
bool TestInfoManager::isCurrentCategoryFavorited() {
    auto store = StudentStorageWrapper::sharedInstance();
    return store && currentCategoryId() && store->isFavoriteCategory(*currentCategoryId());
}

// Page types outside this list pass the filter uncounted, however often they repeat.
bool TestInfoManager::isCanBeFilterdByType(std::int64_t pageType) {
    switch (asPageType(pageType)) {
        case PageType::WordChoosePicture:
        case PageType::SoundChoosePicture:
        case PageType::FillBlanks:
        case PageType::Dictation:
        case PageType::WordStudy:
            return true;
        default:
            return false;
    }
}

// Works on a copy, so the caller's data keeps its full lists. The counter must be cleared once per
// course: the study pages do it when there are any, otherwise the exercises do.
Value TestInfoManager::countTopicId(const Value& courseData) {
    Value data = courseData.copy();
    const std::string categoryId = data.get("id").stringValue();
    const bool hasCourses = data.get("courses").isArray();
    if (hasCourses)
        data.set("courses", getFilteredInfo_categoryId(data.get("courses"), categoryId));
    if (data.get("exercises").isArray()) {
        // The count runs on from the study pages into the exercises.
        data.set("exercises", getFilteredInfo_categoryId_needClear(data.get("exercises"),
                                                                   categoryId, !hasCourses));
    }
    return data;
}

Value TestInfoManager::getFilteredInfo_categoryId(const Value& items,
                                                  const std::string& categoryId) {
    return getFilteredInfo_categoryId_needClear(items, categoryId, true);
}

// Keeps the order of the items and copies those that stay. The counts are held in the storage
// under the course id, which is how a second call with needClear false continues the first one's.
Value TestInfoManager::getFilteredInfo_categoryId_needClear(const Value& items,
                                                            const std::string& categoryId,
                                                            bool needClear) {
    auto store = StudentStorageWrapper::sharedInstance();
    // Has to come before the loop, or showings counted in an earlier pass over this course would
    // still weigh in.
    if (needClear && store) store->clearCategoryTopicCounter(categoryId);
    Value kept = Value::array();
    for (std::size_t i = 0; i < items.count(); ++i) {
        const Value item = items.at(i);
        const Value checksum = item.get("checksum");
        // The order of the tests matters: the counting call comes last, so only a filterable page
        // with a checksum is counted. The checksum serves as the topic id, so pages with equal
        // checksums share one count. Without storage such a page is left out.
        const bool keep =
            !isCanBeFilterdByType(item.get("type").integerValue()) || checksum.isNilOrNull() ||
            (store && store->countTopicWithCategoryId_topicId(categoryId, checksum.stringValue()));
        if (keep) kept.append(item.copy());
    }
    return kept;
}
