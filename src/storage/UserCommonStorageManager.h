#pragma once
// UserCommonStorageManager: a handful of small per-user values (the lesson last chosen, the
// recommended course last studied or bought, counters and flags of the course screens) kept in
// one keyed archive, "commonStorageFile.plist", in the user's storage folder, so they follow the
// user and the server host as the folder does. The root is one dictionary from key to value.
//
// Nothing is kept in memory: every operation forms the path from the current user and reads or
// rewrites the whole file, so a change of user or host changes the file and two screens never
// disagree. A missing or damaged file reads as no values and is replaced by the next save. Without
// a logged-in user nothing is read or written. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class UserCommonStorageManager {
  public:
    static constexpr const char* kFileName = "commonStorageFile.plist";
    static constexpr const char* kCurrentCategoryNameKey = "currentCategoryName";
    static constexpr const char* kCurrentLevelKey = "currentLevel";
    static constexpr const char* kLastSelectSubCatalogIndexKey = "lastSelectSubCatalogIndex";
    static constexpr const char* kSelectedFirstItemKey = "SelectedFirstItemKey";
    static constexpr const char* kStudentLastStudyRecommendCategoryInfoKey =
        "StudentLastStudyRecommendCategoryInfo";
    static constexpr const char* kStudentLastBuyRecommendCategoryIdKey =
        "StudentLastBuyRecommendCategoryId";
    static constexpr const char* kStudentSkipCourseCountKey = "StudentSkipCourseCount";

    static UserCommonStorageManager& sharedInstance();

    // "<user storage folder>/commonStorageFile.plist"; nullopt while nobody is logged in.
    static std::optional<std::string> getFilePath();

    // The whole dictionary of the file; nil when the file is missing, unreadable or holds no
    // dictionary.
    base::Value getAllInfo() const;
    // The value under the key; nil when nothing is stored.
    base::Value getDataByKey(std::string_view key) const;
    // Sets the key to the value and rewrites the file; a nil or null value removes the key. False
    // when there is no user folder or the file could not be written (the old file then stays).
    bool saveDatasByKey_data(std::string_view key, const base::Value& data);
    // Archives the dictionary as the whole file.
    bool saveDatasToLocal(const base::Value& datas);

    // The typed values. The numbers read 0 and the flag NO when nothing is stored.
    std::optional<std::string> getCurrentCategoryName() const;
    bool saveCurrentCategoryName(const std::string& name);
    base::Value getCurrentUserLevel() const;
    bool saveUserLevel(const base::Value& level);
    std::int64_t getLastSelectSubCatalogIndex() const;
    bool saveLastSelectSubCatalogIndex(std::int64_t index);
    // A flag an earlier version kept for every user in the user defaults moves into the file (and
    // out of the defaults) the first time it is read.
    bool getHasSelectedFirstItemKey();
    bool saveHasSelectedFirstItemKey(bool selected);
    base::Value getStudentLastStudyRecommendCategory() const;
    bool saveStudentLastStudyRecommendCategory(const base::Value& category);
    base::Value getStudentLastBuyRecommendCategoryId() const;
    bool saveStudentLastBuyRecommendCategoryId(const base::Value& categoryId);
    std::int64_t getStudentSkipCourseCount() const;
    bool saveStudentSkipCourseCount(std::int64_t count);

  private:
    UserCommonStorageManager() = default;
};
