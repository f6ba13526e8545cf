#pragma once
// UserLevelManager: the exam level of each teacher ("初中" or "高中"), kept per server in
// "userExamLevel.plist" (a keyed archive of one dictionary: login name -> level text), shared by
// every user of that server and edition. The file is read on every question and rewritten whole
// on every save. The store's path is fixed when the manager is first used.
//
// The level also chooses the knowledge catalog that lists the knowledge points of multiple-choice
// items: "初中" takes "catalog1.json", anything else (no level included) "catalog2.json".

#include <optional>
#include <string>

#include "base/Value.h"

class UserLevelManager {
  public:
    static constexpr const char* kJuniorLevel = "初中";
    static constexpr const char* kSeniorLevel = "高中";

    static UserLevelManager& sharedInstance();
    static void resetForTesting();

    // <host storage folder>/userExamLevel.plist ("" when there is no host folder).
    static std::string getUserExamLevelFilePath();
    // The same name directly in the Documents folder; nothing reads or writes it.
    static std::string getOldUserExamLevelFilePath();

    const std::string& userExamLevelFilePath() const { return userExamLevelFilePath_; }

    // The stored dictionary; nil when the file is missing or cannot be read.
    base::Value getLevelInfo() const;
    // The level stored under exactly that name (no case folding).
    std::optional<std::string> getLevelByUserName(const std::string& userName) const;
    // Sets the user's level and rewrites the file (its folder is made when missing). An unreadable
    // file is started anew.
    void saveLevelToLocal_user(const std::string& level, const std::string& userName);

    // The saved login name's level.
    std::optional<std::string> getCurrentUserLevel() const;
    // "knowledge/catalog1.json" for "初中", else "knowledge/catalog2.json".
    static std::string knowledgePointFileSubPath(const std::optional<std::string>& level);
    static constexpr const char* kTopicFileSubPath = "knowledge/topic.json";

  private:
    std::string userExamLevelFilePath_ = getUserExamLevelFilePath();
};
