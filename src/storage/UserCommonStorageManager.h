#pragma once
// UserCommonStorageManager: small per-user values kept in "commonStorageFile.plist" in the
// user's storage folder. Today it holds the name of the lesson the teacher chose
// ("currentCategoryName"). Nothing is kept in memory: every read goes to the file, so two screens
// never disagree, and a missing or damaged file reads as no values. Without a logged-in user
// nothing is read or written.

#include <optional>
#include <string>

#include "base/Value.h"

class UserCommonStorageManager {
  public:
    static constexpr const char* kFileName = "commonStorageFile.plist";
    static constexpr const char* kCurrentCategoryNameKey = "currentCategoryName";

    static UserCommonStorageManager& sharedInstance();

    std::optional<std::string> getCurrentCategoryName() const;
    // False when there is no user folder or the file could not be written.
    bool saveCurrentCategoryName(const std::string& name);

    // "<user storage folder>/commonStorageFile.plist"; nullopt while nobody is logged in.
    static std::optional<std::string> getFilePath();

  private:
    UserCommonStorageManager() = default;
    base::Value read() const;
    bool save(const std::string& key, base::Value value);
};
