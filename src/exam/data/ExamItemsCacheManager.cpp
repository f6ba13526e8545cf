/*
 * Keeps one list of exam items on disk for an item id, under the current user and course. Each
 * operation derives the path anew and gives up when there is none, so after a course change the
 * same object looks at another file. Saving archives the whole array, and the id list is drawn
 * from what reading gives back.
 */
#include "src/exam/data/ExamItemsCacheManager.h"

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"

namespace {

// One path component: no separators, not "." or "..", nothing hidden.
bool isPlainName(const std::string& name) {
    // The empty test must come first, because front() needs a character. Names such as "a/b", ".."
    // and ".x" are refused.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
           name.front() != '.';
}

}  // namespace

std::optional<std::string> ExamItemsCacheManager::getCachedExamItemsFilePath() const {
    const auto user = PathTools::getUserStorageInfoPath();
    const auto course = TeacherGlobal::sharedInstance().currentCategoryId();
    // With course "12" and item "7" the path ends in "cachedExamItem/12/7.exam".
    if (!user || !course || !isPlainName(*course) || !isPlainName(itemId_)) return std::nullopt;
    return *user + "/cachedExamItem/" + *course + "/" + itemId_ + ".exam";
}

bool ExamItemsCacheManager::saveExamItems(const base::Value& items) const {
    const auto path = getCachedExamItemsFilePath();
    if (!path) return false;
    const base::Bytes data = base::KeyedArchive::archivedDataWithRootObject(items);
    // Leaving before the write keeps an earlier file as it was.
    if (data.empty()) return false;
    // The folders of a course seen for the first time are made here.
    return PLECommonTools::saveData_toFile(data, *path);
}

base::Value ExamItemsCacheManager::getCachedExamItems() const {
    const auto path = getCachedExamItemsFilePath();
    if (!path || !base::FileManager::exists(*path)) return {};
    base::Value items = base::KeyedArchive::unarchiveObjectWithFile(*path);
    // An archive holding something other than an array counts as no cache, so callers meet an
    // array or nil.
    return items.isArray() ? items : base::Value();
}

// Tests presence only: a file that does not hold an array still gives true here, while
// getCachedExamItems gives nil.
bool ExamItemsCacheManager::hasCachedInfo() const {
    const auto path = getCachedExamItemsFilePath();
    return path && base::FileManager::exists(*path);
}

void ExamItemsCacheManager::removeCachedInfo() const {
    if (const auto path = getCachedExamItemsFilePath()) base::FileManager::remove(*path);
}

std::vector<std::string> ExamItemsCacheManager::getExamItemIdList() const {
    std::vector<std::string> ids;
    const base::Value items = getCachedExamItems();
    for (const auto& item : items.items()) {
        // An id that is not a string, such as a number, is skipped too, so positions here may not
        // match those in the stored array.
        const base::Value id = item.get("id");
        if (id.isString()) ids.push_back(id.string());
    }
    return ids;
}
