#pragma once
// StudentCourseInfoPersistenceManager: the student's per-user records kept as keyed archives in
// the user's folder (U): per book, in U/<book id>, the book's course list and the data, resource
// list and exam information (with its newer candidate) of its courses; the user's achievement
// (U/<user>.achievement) and its unsent copy (U/infoFile/<user>.achievement); and the last total
// and today scores in the user defaults ("<user>-LastTotalScore", "<user>-LastTodayScore").
// Class operations only. The current book and course are those of TestInfoManager unless given.
//
// Every archive is written and read whole; a missing, damaged or wrong-kind file reads as nil.
// Ids that become path segments are checked first: an unsafe one (or no user logged in) names no
// file. The book folder is made when a course-list path of the book is asked for and before a
// course file of the book is written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

class Achievement;

class StudentCourseInfoPersistenceManager {
  public:
    StudentCourseInfoPersistenceManager() = delete;

    // --- Course list of a book ---------------------------------------------------------------
    // Makes U/<book> and answers U/<book>/<book>.category (.nestSelectedCategory when nested).
    static std::string getCurrentCategoryInfoFilePath_bookId(
        bool nested, const std::optional<std::string>& bookId);
    static std::string getCurrentCategoryInfoFilePath(bool nested);
    static std::string getCurrentCategoryInfoFilePath();
    static std::string getCategoryInfoFilePathByBookId(const std::optional<std::string>& bookId);
    static bool hasLocalCategoryInfoFile();
    static bool hasLocalCategoryInfoFileByBookId(const std::optional<std::string>& bookId);
    static base::Value getCategoryInfo();
    // The plain courses of a level: its "list" in order, except that the first entry with a
    // "list" of its own replaces everything by that entry's course list (followed down).
    static base::Value getCategoryListByInfo(const base::Value& level);
    static base::Value getCategoryInfoByBookId(const std::optional<std::string>& bookId);
    static bool setCategoryInfo(const base::Value& tree);
    static bool setCategoryInfo_bookId(const base::Value& tree,
                                       const std::optional<std::string>& bookId);
    // Writes the list; the first time a book's list is written, each of its courses is marked as
    // never fetched (last-modified time 0 in the student store).
    static bool setCategoryInfo_cacheFilePath(const base::Value& tree, const std::string& path);

    // --- Course data, resources and exam information of the current course -------------------
    static std::string getTestInfoFileWithBookId_categoryId(
        const std::optional<std::string>& bookId, const std::optional<std::string>& categoryId);
    static std::string getCurrentTestInfoFile();
    static bool hasLocalTestInfoFile();
    static bool setTestInfo(const base::Value& info);
    static base::Value getTestInfo();  // a dictionary or nil
    static std::string getTestResourceInfoFileWithBookId_categoryId(
        const std::optional<std::string>& bookId, const std::optional<std::string>& categoryId);
    static bool setTestResourceInfo(const base::Value& info);  // nil is not written
    static base::Value getTestResourceInfo();
    static std::string getCurrentExamInfoFilePath();
    static bool hasLocalExamInfoFile();
    static bool cacheExamInfo(const base::Value& info);
    static base::Value getExamInfo();  // a list or nil
    static std::string getCurrentCandidateExamInfoFilePath();
    static bool cacheCandidateExamInfo(const base::Value& info);
    // nil for no path or a missing file; the archive's root when it is a dictionary or a list.
    static base::Value getInfoFromFile(const std::optional<std::string>& path);

    // --- Achievement -------------------------------------------------------------------------
    static std::string getAchievementFilePath();
    static bool hasLocalArchievementInfoFile();
    static bool saveAchievement(const std::shared_ptr<Achievement>& achievement);
    // The stored record with its word and phrase totals taken from the student store; the file
    // is not rewritten.
    static std::shared_ptr<Achievement> getAchievement();
    static std::string getCachedAchievementFilePath();
    static bool cacheAchievement(const std::shared_ptr<Achievement>& achievement);
    static std::shared_ptr<Achievement> getCachedAchievement();

    // --- Scores (0 when absent; each write is flushed at once) --------------------------------
    static std::int64_t getLastTotalScore();
    static void setLastTotalScore(std::int64_t score);
    static std::int64_t getLastTodayScore();
    static void setLastTodayScore(std::int64_t score);
};
