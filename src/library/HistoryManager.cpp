/*
 * Maintains the list of recently left courses in memory and in a per-user archive, and works out
 * the page on which a course reopens. Additions work on the list in memory and read the file only
 * if there is none, while removals re-read the file first; both then rewrite it whole. Re-entering
 * a course stores the start page and then posts the selection notification, and the page is fitted
 * to the real page count later. An absent list differs from an empty one: it means "not read yet"
 * and can't be saved.
 */
#include "src/library/HistoryManager.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/storage/StorageIds.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"

namespace {

// What a later cache path is formed from must be safe; anything else is dropped from the file.
bool hasSafeCoursePath(const HistoryInfo& info) {
    return StorageIds::isSafeSegment(info.categoryId) &&
           StorageIds::isSafeSubPath(info.subPathForCache);
}

}  // namespace

HistoryManager& HistoryManager::sharedInstance() {
    static HistoryManager manager;
    // Registered once, on first use. The lambda needs no capture because the manager has static
    // storage duration.
    static const base::TestResetRegistration registration("HistoryManager", base::ResetLayer::App,
                                                          [] { manager.resetForTesting(); });
    return manager;
}

HistoryManager::HistoryManager() {
    // Archiving support for the entries is registered before the first read, which has to decode
    // them.
    HistoryInfo::registerForArchiving();
    initHistoryList();
}

void HistoryManager::resetForTesting() {
    // Only the state in memory is reset; the file stays.
    historyList_.reset();
    selectedHistoryPageIndex_ = 0;
    currentSelectedHistoryInfo_.reset();
}

std::optional<std::string> HistoryManager::getHistoryListFilePath() {
    const auto folder = PathTools::getCachedInfoFolderPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + kHistoryFileName;
}

std::optional<HistoryManager::HistoryList> HistoryManager::getHistoryList() {
    const auto path = getHistoryListFilePath();
    if (!path) return std::nullopt;
    // Repeated here because this method is static and can run before the singleton exists.
    HistoryInfo::registerForArchiving();
    const base::Value root = base::KeyedArchive::unarchiveObjectWithFile(*path);
    // Anything but an array counts as no readable list, which callers can tell apart from a list
    // that is merely empty.
    if (!root.isArray()) return std::nullopt;
    HistoryList list;
    for (const auto& item : root.items()) {
        if (auto info = item.objectAs<HistoryInfo>()) list.push_back(std::move(info));
    }
    return list;
}

void HistoryManager::initHistoryList() {
    HistoryList list = getHistoryList().value_or(HistoryList{});
    std::erase_if(list, [](const std::shared_ptr<HistoryInfo>& info) {
        return info->subPathForCache.empty() || info->categoryId.empty() ||
               !hasSafeCoursePath(*info);
    });
    // The list is set from here on, even when there was no file or no user folder, so callers may
    // dereference it right after this call.
    historyList_ = std::move(list);
}

bool HistoryManager::saveHistoryList() {
    // Without this check, saving after logout or clearing would have no list to write; the file is
    // left as it is.
    if (!historyList_) return false;
    const auto path = getHistoryListFilePath();
    if (!path) return false;
    std::vector<base::Value> items;
    for (const auto& info : *historyList_) items.emplace_back(std::shared_ptr<base::Object>(info));
    std::string error;
    if (!base::KeyedArchive::archiveRootObject_toFile(base::Value::array(std::move(items)), *path,
                                                      &error)) {
        // A failed write is logged and reported to the caller, but the list in memory keeps its
        // change.
        base::logWarning() << "HistoryManager: the list was not saved: " << error;
        return false;
    }
    return true;
}

bool HistoryManager::isInvalidInfo(const std::shared_ptr<HistoryInfo>& info) {
    // Stricter than the filter used on reading, which doesn't look at the catalog id or the course
    // name.
    if (!info || info->catalogId == 0) return true;
    if (info->subPathForCache.empty() || info->categoryId.empty() || info->categoryName.empty())
        return true;
    return !hasSafeCoursePath(*info);
}

void HistoryManager::addToList(const std::shared_ptr<HistoryInfo>& info) {
    if (isInvalidInfo(info)) return;
    if (!historyList_) initHistoryList();
    auto& list = *historyList_;
    const auto same = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
        return entry->categoryId == info->categoryId;
    });
    // The earlier entry goes first, so a course left again moves to the front with its new page
    // instead of appearing twice.
    if (same != list.end()) list.erase(same);
    list.insert(list.begin(), info);
    // With ten entries, a new course makes eleven and the oldest is dropped; a course already
    // listed goes to nine and back to ten, so nothing is lost.
    if (list.size() > kMaxHistoryCount) list.pop_back();
    saveHistoryList();
}

void HistoryManager::clear() {
    if (const auto path = getHistoryListFilePath()) base::FileManager::remove(*path);
    // Forgetting the list, rather than emptying it, makes the next addition read the file again.
    historyList_.reset();
}

void HistoryManager::removeHistoryByBookId(const std::string& bookId) {
    removeHistoryByRemoveType_refId(RemoveByBookId, bookId);
}

void HistoryManager::removeHistoryByCategoryId(const std::string& categoryId) {
    removeHistoryByRemoveType_refId(RemoveByCategoryId, categoryId);
}

void HistoryManager::removeHistoryByRemoveType_refId(int type, const std::string& refId) {
    // The book id isn't checked when entries are read or added, so an empty id could otherwise
    // match every entry that lacks one.
    if (refId.empty()) return;
    // The file is the starting point, so changes in memory that were never saved are discarded
    // here.
    initHistoryList();
    std::erase_if(*historyList_, [&](const std::shared_ptr<HistoryInfo>& info) {
        // A type other than RemoveByBookId compares the course id.
        return (type == RemoveByBookId ? info->bookId : info->categoryId) == refId;
    });
    saveHistoryList();
}

void HistoryManager::resetSelectedHistoryPageIndexWithHistory(const HistoryInfo& info) {
    selectedHistoryPageIndex_ = info.pageIndex;
    // Without a page count the stored index is taken unshifted; startPageIndexForPageCount still
    // bounds it later.
    if (info.totalPageCount == 0) return;
    const bool hasClassNow = !TeacherCourseInfoPersistenceManager::getCachedClassList().empty();
    if (hasClassNow != info.hasClass) {
        if (hasClassNow) {
            // Classes have appeared since: stored page 3 becomes 4.
            selectedHistoryPageIndex_ = info.pageIndex + 1;
        } else {
            // Left on the class count page (past the content pages), which is gone with the
            // classes: the last content page is two back.
            selectedHistoryPageIndex_ =
                info.pageIndex >= info.totalPageCount ? info.pageIndex - 2 : info.pageIndex - 1;
        }
    }
    // Page 0 would become -1 when the classes have vanished, so the result is raised to 0.
    selectedHistoryPageIndex_ = std::max<std::int64_t>(selectedHistoryPageIndex_, 0);
}

void HistoryManager::enterCourseFromHistory(const std::shared_ptr<HistoryInfo>& info) {
    if (!info) return;
    // Stored before the notification is posted, so a receiver that opens the course already finds
    // the right start page.
    resetSelectedHistoryPageIndexWithHistory(*info);
    // Checked again because the caller may pass an entry that never went through the list's own
    // checks.
    if (info->subPathForCache.empty() || info->categoryId.empty() || !hasSafeCoursePath(*info))
        return;
    base::NotificationCenter::defaultCenter().post(
        notify::kCategoryIsSelected, base::Value(),
        base::Value::dictionary({{"CategorySubPathKey", info->subPathForCache},
                                 {"CategoryIdKey", info->categoryId},
                                 {"CategoryNeedUpdate", false},
                                 {"CategoryLastModifiedKey", std::int64_t{0}},
                                 {"CourseCanRecommend", info->canRecommend}}));
}

std::int64_t HistoryManager::startPageIndexForPageCount(std::int64_t pageCount) const {
    // Must precede the clamp: a count of 0 would make the upper bound -1, below the lower one,
    // which std::clamp doesn't allow.
    if (pageCount <= 0) return 0;
    // A stored page 7 in a course that now has 5 pages gives 4, the last one.
    return std::clamp<std::int64_t>(selectedHistoryPageIndex_, 0, pageCount - 1);
}
