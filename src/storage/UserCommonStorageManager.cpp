/*
 * Keeps small per-user values in one archived dictionary by loading, changing and rewriting it.
 * The typed getters go through getDataByKey and getAllInfo down to the file; the typed savers go
 * through saveDatasByKey_data, which reloads the dictionary, changes one key and hands the result
 * to saveDatasToLocal. Load and write are separate steps with no lock, so saves have to follow one
 * another on one thread or a later write can drop an earlier one. One getter,
 * getHasSelectedFirstItemKey, may also write.
 */
#include "src/storage/UserCommonStorageManager.h"

#include "base/KeyedArchive.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"

using base::Value;

UserCommonStorageManager& UserCommonStorageManager::sharedInstance() {
    // No state of its own (the file is the state), so nothing to reset between tests.
    static UserCommonStorageManager manager;
    return manager;
}

std::optional<std::string> UserCommonStorageManager::getFilePath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + kFileName;
}

// No user folder, no readable file and a root of another type all end in the same nil value, so a
// caller cannot tell them apart.
Value UserCommonStorageManager::getAllInfo() const {
    const auto path = getFilePath();
    if (!path) return {};
    const Value stored = base::KeyedArchive::unarchiveObjectWithFile(*path);
    return stored.isDictionary() ? stored : Value();
}

// A stored null is turned into nil, so callers see one kind of "nothing". The lookup also runs on
// the nil that getAllInfo gives for a missing file.
Value UserCommonStorageManager::getDataByKey(std::string_view key) const {
    const Value value = getAllInfo().get(key);
    return value.isNull() ? Value() : value;
}

bool UserCommonStorageManager::saveDatasByKey_data(std::string_view key, const Value& data) {
    // Tested before the load because getAllInfo would give nil here too, which looks like an empty
    // store.
    if (!getFilePath()) return false;
    const Value stored = getAllInfo();
    // The change is made on a copy, or on a new dictionary when nothing is stored yet, so the
    // first save creates the content.
    Value values = stored.isDictionary() ? stored.copy() : Value::dictionary();
    if (data.isNilOrNull())
        values.remove(key);
    else
        values.set(key, data);
    return saveDatasToLocal(values);
}

// Replaces the whole file, so the dictionary passed in must hold every key that is to survive.
bool UserCommonStorageManager::saveDatasToLocal(const Value& datas) {
    const auto path = getFilePath();
    if (!path) return false;
    const base::Bytes bytes = base::KeyedArchive::archivedDataWithRootObject(datas);
    // Empty bytes mean there is nothing to write; leaving here keeps the old file.
    if (bytes.empty()) return false;
    return PLECommonTools::saveData_toFile(bytes, *path);
}

std::optional<std::string> UserCommonStorageManager::getCurrentCategoryName() const {
    const Value name = getDataByKey(kCurrentCategoryNameKey);
    // A value of another type under this key reads as no name.
    if (!name.isString()) return std::nullopt;
    return name.string();
}

bool UserCommonStorageManager::saveCurrentCategoryName(const std::string& name) {
    return saveDatasByKey_data(kCurrentCategoryNameKey, Value(name));
}

Value UserCommonStorageManager::getCurrentUserLevel() const {
    return getDataByKey(kCurrentLevelKey);
}

bool UserCommonStorageManager::saveUserLevel(const Value& level) {
    return saveDatasByKey_data(kCurrentLevelKey, level);
}

// A stored 0 and a missing index both read as 0.
std::int64_t UserCommonStorageManager::getLastSelectSubCatalogIndex() const {
    return getDataByKey(kLastSelectSubCatalogIndexKey).longLongValue();
}

bool UserCommonStorageManager::saveLastSelectSubCatalogIndex(std::int64_t index) {
    return saveDatasByKey_data(kLastSelectSubCatalogIndexKey, Value(index));
}

bool UserCommonStorageManager::getHasSelectedFirstItemKey() {
    auto& defaults = base::UserDefaults::standard();
    if (defaults.has(kSelectedFirstItemKey)) {
        // The default is removed only once the file holds the value, so a failed write loses
        // nothing.
        if (saveHasSelectedFirstItemKey(defaults.boolForKey(kSelectedFirstItemKey)))
            defaults.removeObjectForKey(kSelectedFirstItemKey);
    }
    // Read after the move, so a flag just taken from the defaults is returned by the same call. If
    // that save failed, the answer comes from the file alone and the move is tried again next
    // time.
    return getDataByKey(kSelectedFirstItemKey).boolValue();
}

// False is stored as a value; it does not remove the key.
bool UserCommonStorageManager::saveHasSelectedFirstItemKey(bool selected) {
    return saveDatasByKey_data(kSelectedFirstItemKey, Value(selected));
}

Value UserCommonStorageManager::getStudentLastStudyRecommendCategory() const {
    return getDataByKey(kStudentLastStudyRecommendCategoryInfoKey);
}

bool UserCommonStorageManager::saveStudentLastStudyRecommendCategory(const Value& category) {
    return saveDatasByKey_data(kStudentLastStudyRecommendCategoryInfoKey, category);
}

Value UserCommonStorageManager::getStudentLastBuyRecommendCategoryId() const {
    return getDataByKey(kStudentLastBuyRecommendCategoryIdKey);
}

bool UserCommonStorageManager::saveStudentLastBuyRecommendCategoryId(const Value& categoryId) {
    return saveDatasByKey_data(kStudentLastBuyRecommendCategoryIdKey, categoryId);
}

std::int64_t UserCommonStorageManager::getStudentSkipCourseCount() const {
    return getDataByKey(kStudentSkipCourseCountKey).longLongValue();
}

// Replaces the stored count; adding to it is up to the caller.
bool UserCommonStorageManager::saveStudentSkipCourseCount(std::int64_t count) {
    return saveDatasByKey_data(kStudentSkipCourseCountKey, Value(count));
}
