#pragma once
// StudentStorageWrapper: the student side's per-user store, one object for the process reached
// through sharedInstance(). Student screens and shared managers use it in both editions; in the
// teacher edition nothing opens it, so every operation gives its starting answer and stores
// nothing.
//
// It keeps four SQLite files in the user's folder, each behind its own serial queue:
//   courseInfo.db     the shared store tables and the student tables (layout version 7);
//   wordStatistic.db  how often each word and phrase was shown, per page template;
//   wordlist.db       four fixed word lists by school level (reference, copied from the bundle);
//   wordlistLevel.db  a level code for each listed word (reference, copied from the bundle).
// Opening (initStorage) reads the template weights of "config/goal_word_rate.json", copies the
// reference files that are missing, brings "courseInfo.db" to version 7, moves statistics that
// older stores kept in "courseInfo.db" into "wordStatistic.db" and replaces a "wordlist.db"
// older than the bundle's layout. To switch users, clear() comes before the next initStorage():
// the three extra queues are opened only when none is open.
//
// Every upgrade step alters only what is missing and answers yes when there is nothing left to
// do, so a store whose upgrade was cut short reaches version 7 at its next opening; the move of
// old statistics is one transaction over both files, so it happens once or not at all.
//
// The operations on the tables live in one source file per family: show counts, learning
// statistics, wrong-answer notes, my courses (with topic counters and request versions) and
// article statistics (with the statistics cache). Every value reaches SQLite bound, also the
// paths of attached files; table names and comparison operators come from fixed lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

#include "src/storage/ArticleInfo.h"
#include "src/storage/StorageWrapperBase.h"

class StudentStorageWrapper : public StorageWrapperBase {
  public:
    static std::shared_ptr<StudentStorageWrapper> sharedInstance();
    static void resetForTesting();

    // --- Show counts of words and phrases ("wordStatistic.db") ----------------------------------
    // A word or phrase is the same in any letter case and has one row per page template. The
    // counting operations add to the count (words are stored in lower case); the synchroniser's
    // batches set the count the server holds. Each word row carries its level code (0 other,
    // 1 primary, 2 junior high, 3 senior high, 4 TOEFL) from "wordlistLevel.db".
    bool countPhrase_withTemplate(const std::string& phrase, std::int64_t templateId);
    bool countPhrase_template_byCount(const std::string& phrase, std::int64_t templateId,
                                      std::int64_t count);
    // add: the count is added to the stored one; otherwise it replaces it.
    bool updatePhrase_template_byCount_isForCount(const std::string& phrase,
                                                  std::int64_t templateId, std::int64_t count,
                                                  bool add);
    static bool updatePhrase_template_byCount_isForCount_database(const std::string& phrase,
                                                                  std::int64_t templateId,
                                                                  std::int64_t count, bool add,
                                                                  db::Database& database);
    // Entries {"phrase", "template", "count"}, in one transaction; every entry is written even
    // after one failed. The completion (when given) gets the result after the queue has run.
    bool updatePhrase_isForCount_completion(const base::Value& entries, bool add,
                                            const std::function<void(bool)>& completion);
    // Counts each word once under the template; the words the student had never met before
    // (under any template), in list order. A word is new at most once, and only when its row
    // was written.
    std::vector<std::string> countWordByWordArray_template(const std::vector<std::string>& words,
                                                           std::int64_t templateId);
    bool countWord_withTemplate(const std::string& word, std::int64_t templateId);
    bool countWord_template_byCount(const std::string& word, std::int64_t templateId,
                                    std::int64_t count);
    // False for an empty word.
    bool updateWord_template_byCount_isForCount(const std::string& word, std::int64_t templateId,
                                                std::int64_t count, bool add);
    // On the open statistics database. With add: whether the word was new and its row was
    // written; without: whether the row was written.
    static bool updateWordInfo_template_count_word_isForCount_levelType(
        db::Database& database, std::int64_t templateId, std::int64_t count,
        const std::string& word, bool add, std::int64_t level);
    // The word's level code from a database in which "WordLevel" is reachable; 0 without one.
    static std::int64_t getWordLevel_byWord(db::Database& database, const std::string& word);
    // Entries {"word", "template", "count"} from the server: each sets its row's count and level
    // (the word kept as received when the row is new). add is accepted and has no effect. An
    // empty list answers true at once without calling the completion.
    bool updateWordByWordArray_isForCount_completion(const base::Value& entries, bool add,
                                                     const std::function<void(bool)>& completion);
    // "showCount + <count>" when adding, else "<count>".
    static std::string getSetCountSqlpartByCount_isForCount(std::int64_t count, bool add);
    // Whether one of the dictionaries holds exactly that "word".
    static bool isArray_containsWord(const base::Value& array, const std::string& word);

    // --- Learning statistics read from the show counts ------------------------------------------
    // Count lists are arrays of integers: entry k (from 1) counts the words or phrases met
    // exactly k times, the last one those met that often or more. Summaries are dictionaries of
    // count lists under "total" / "other", "primary", "juniorHigh", "seniorHigh", "toefl".
    // Distinct words shown at least once; distinct phrases shown at least once.
    std::int64_t getTotalLearnedWordCount();
    std::int64_t getTotalLearnedPhraseCount();
    // Distinct words shown exactly n times; method 1: at least n times.
    std::int64_t getTotalWordCountByShowCount(std::int64_t n);
    std::int64_t getTotalWordCountByShowCount_compareMethod(std::int64_t n, std::int64_t method);
    // The phrase's count under the default template.
    std::int64_t getPhraseLearnedCount(const std::string& phrase);
    // Count list of 10 for the default template.
    base::Value getPhraseLearnedInfo();
    // op is "=" or ">="; anything else counts nothing.
    static std::int64_t getPhraseCountByLearnedCount_template_operator_database(
        std::int64_t count, std::int64_t templateId, std::string_view op, db::Database& database);
    // For templates 1, 3, 6, 500, 501, 502, 503: {"template", "summary": {"other", "primary",
    // "juniorHigh", "seniorHigh", "toefl"}} with count lists of 10.
    base::Value getWordLearnedInfo();
    // Template -1: every template; then level 0 means every word.
    static std::int64_t getWordCountByLearnedCount_type_template_operator_database(
        std::int64_t count, std::int64_t level, std::int64_t templateId, std::string_view op,
        db::Database& database);
    // Each word counted once with its showings weighted by their template ("config/
    // goal_word_rate.json") and rounded: {"total", "primary", "juniorHigh", "seniorHigh",
    // "toefl"} count lists of R entries. R is between 1 and 10; a repeat count outside that
    // range is read as 10 (the goal statistics' own default).
    base::Value getWordLearnedInfoWithTemplateWeightByRepeatCount(std::int64_t repeatCount);
    // The template's weight; 0 for a template without one (and while no weights were read).
    double getWeightByTemplate(std::int64_t templateId);
    // The weighted count list of a query of this store giving word, template and showCount
    // ordered by word.
    base::Value getCountArray_command_repeatCount(db::Database& database, std::string_view command,
                                                  std::int64_t repeatCount);
    // The weighted count list of the words of one list table ("wordlist.db" attached).
    base::Value getFixedWordLearnedInfoWithTemplateWeightByRepeatCount_database_tableName(
        std::int64_t repeatCount, db::Database& database, std::string_view tableName);
    // Per stored template: {"template", "summary": {"total", "primary", "juniorHigh",
    // "seniorHigh", "toefl"}} with count lists of R entries.
    base::Value getWordLearnedInfoByRepeatCount(std::int64_t repeatCount);
    static std::int64_t getFixedWordCountByLearnedCount_tableName_operator_database_template(
        std::int64_t count, std::string_view tableName, std::string_view op, db::Database& database,
        std::int64_t templateId);
    // Words in one of the four list tables; 0 for any other name.
    std::int64_t getTotalWordCountForFixedWordList(const std::string& tableName);
    // Words of the list the student has met; each once, its counts summed over the templates.
    std::int64_t getTotalLearnedWordCountForFixedWordList(const std::string& tableName);
    std::int64_t getTotalLearnedWordCountForFixedWordList_threshold(const std::string& tableName,
                                                                    std::int64_t threshold);

    // --- Wrong-answer notes ---------------------------------------------------------------------
    // Items answered wrongly, filed under the local day: the file (stored relative to the
    // documents folder), the item's index and its section ("courses", "exercises", "listening";
    // "" for exam files, read as "exercises").
    // A negative index files nothing; filing sets the day's status to 0 (not yet practised).
    void saveTestWrongedItemToNote_withIndex_section(const std::string& fullPath,
                                                     std::int64_t itemIndex,
                                                     const std::string& section);
    // The days with filed items, newest first ("YYYY-MM-DD").
    std::vector<std::string> getTestWrongedNoteDate();
    // 1 once the day's items were practised, else 0.
    std::int64_t getWrongDateStatus(const std::string& day);
    void updateWrongDate_Status(const std::string& day, std::int64_t status);
    // The full file path of every item filed on the day, in filing order.
    std::vector<std::string> getTestWrongedItemInfoFilePath(const std::string& day);
    // The items of the day, each a copy of the item's dictionary from its file with
    // "CategoryNameKey" added; items whose file is gone or lacks the index are left out.
    base::Value getTestWrongedItem(const std::string& day);
    // Up to 200 random filed exercises of course test files as slides (see
    // getSlideDataByTestItemInfo), with "source" 0. Whether their picture and voice are at hand
    // is for the slide show to check.
    base::Value getTestWrongedItemsInfoForSlide();
    // {"explain", "imageId", "voiceId"} of an item by its "type" (1, 2, 3 or 6); nil for others.
    static base::Value getSlideDataByTestItemInfo(const base::Value& item);
    bool deleteWrongItemsByDate(const std::string& day);
    // The part of a full path after "/Documents/<edition folder>/"; with checkOldData, a path of
    // an older version (beginning "/var/") is cut after "/Documents/" instead. A path without
    // the marker comes back unchanged.
    static std::string getSubPathOfDocumentsPath(const std::string& path);
    static std::string getSubPathOfDocumentsPath_checkOldData(const std::string& path,
                                                              bool checkOldData);
    // The full path of a stored file path, inside the edition's documents folder; nullopt for a
    // stored path that would lead out of it.
    static std::optional<std::string> getTestInfoFilePath(const std::string& storedPath);

    // --- My courses ------------------------------------------------------------------------------
    // Adds an unfinished course; true when a row was added (an owned course is left as it is).
    bool saveMyCourseRecord(const std::string& categoryId);
    // Sets the finished mark, adding the course (as learned) when it has no row yet.
    bool saveMyCourseRecord_isFinished(const std::string& categoryId, std::int64_t finished);
    // The same on an open "courseInfo.db" (inside a block of its queue).
    static bool saveMyCourseRecord_isFinished_database(const std::string& categoryId,
                                                       std::int64_t finished,
                                                       db::Database& database);
    // Sets the learned mark of an owned course; a course without a row is not added.
    bool saveMyCourseRecord_isLearned(const std::string& categoryId, std::int64_t learned);
    bool isCourseBought(const std::string& categoryId);
    bool isCourseLearned(const std::string& categoryId);
    bool isCourseFinished(const std::string& categoryId);
    bool isMyCourseFinished(const std::string& categoryId);
    // Stores the course's sections (key -> 1) and answers the sections done so far (nil when
    // none were done or the course has no row); the finished mark follows from the two.
    base::Value saveMyCourseRecord_sectionInfo(const std::string& categoryId,
                                               const base::Value& sectionInfo);
    // Marks one section done; true when the course is now finished. False without a row. A mark
    // the store cannot write holds for the rest of the run (both calls answer with it).
    bool saveMyCourseRecord_sectionIsDone(const std::string& categoryId,
                                          const std::string& sectionKey);
    // Writes the finished mark as whether the two dictionaries are equal; true when they are and
    // the mark was written.
    static bool setCourseIsFinishedByCategoryId_sectionInfo_finishedSectionInfo_database(
        const std::string& categoryId, const base::Value& sectionInfo,
        const base::Value& finishedSectionInfo, db::Database& database);

    // --- How often each page (topic) was put into a course run -----------------------------------
    // True when the topic may be shown again in the category (at most three times until the
    // category is cleared); counts the showing. Each category counts its own showings, so that
    // clearing one never leaves a page filtered out of another course for good.
    bool countTopicWithCategoryId_topicId(const std::string& categoryId,
                                          const std::string& topicId);
    bool clearCategoryTopicCounter(const std::string& categoryId);

    // --- Versions of the server's lists ("MyBoughtCourse", "MyFinishedCourse") -------------------
    std::optional<std::string> getRequestVersionByType(const std::string& requestType);
    // Replaces the type's version.
    bool saveRequest_version(const std::string& requestType, const std::string& version);
    bool removeRequestVersion(const std::string& requestType);

    // --- Article statistics of the running lesson ------------------------------------------------
    // One row per article: the learned counts add up, the rest stays as first recorded.
    bool saveArticleReadingInfo(const ArticleInfo& info);
    // A listening record without a positive duration is not stored (false).
    bool saveArticleListeningInfo(const ArticleInfo& info);
    std::vector<ArticleInfo> getSavedArticleReadingInfo();
    std::vector<ArticleInfo> getSavedArticleListeningInfo();
    // Empties both article tables (dropped and made again).
    bool clearLocalSavedArticleStatisticInfo();

    // --- Statistics waiting for the server -------------------------------------------------------
    // Keeps a lesson's (type 0) or an exam's (type 1) statistics dictionary; its new identifier,
    // nullopt when nothing was stored.
    std::optional<std::string> cacheLearningStatisticInfo_type(const base::Value& info,
                                                               std::int64_t type);
    // False without an identifier; true also when nothing matched.
    bool deleteCachedStatisticInfoById(const std::optional<std::string>& infoId);
    // Every kept record: {"infoId", "statisticInfo" (an empty dictionary when unreadable),
    // "type"}, in storing order.
    base::Value makeLearningStatisticsArray();
    bool clearCachedStatisticInfoInfo();

    // --- Files
    // ------------------------------------------------------------------------------------
    std::string getWordStatisticDbPath();
    // Paths of the reference files for the current user ("" when nobody is logged in).
    static std::string getWordlistDBPath();
    static std::string getWordlistLevelDBPath();
    // Where the first layout kept the store and the word lists, for the migration of old stores.
    static std::string getOldUserDbpath();
    static std::string getOldWordlistDBPath();
    static std::string getOldDataBaseName();

    static std::string getPrimarySchoolWordsTableName() { return kPrimarySchoolWords; }
    static std::string getJuniorHighSchoolWordsTableName() { return kJuniorHighSchoolWords; }
    static std::string getSeniorHighSchoolWordsTableName() { return kSeniorHighSchoolWords; }
    static std::string getTOEFLWordsTableName() { return kTOEFLWords; }

    // The parsed "config/goal_word_rate.json": dictionaries {"template", "rate"}; nil before the
    // first readable file and when its text is not JSON.
    base::Value goalWordRateArray() const;

    // Lets go of the queues of "wordlist.db", "wordlistLevel.db" and "wordStatistic.db" (the
    // queue of "courseInfo.db" stays), so that the next initStorage() opens the then user's.
    void clear();

    // --- Opening, in the order initStorage() uses them ------------------------------------------
    // Whether "courseInfo.db" still holds the statistics of an old store.
    bool ifHasWordStatisticData();
    // Replaces a "wordlist.db" whose version is below the bundle's layout (1).
    void checkIfNeedUpdateWordlistDbTables();
    // Copies the two reference files from the bundle where they are missing.
    void copyWordlistDB();
    // Copies the bundle file "<name>.db" to destination unless a file is there; a failed copy is
    // ignored (the store then works without it).
    static void copyBundleDbByDbName_destination(const std::string& name,
                                                 const std::string& destination);

    // Upgrade steps of "courseInfo.db", each on the open database; true when the step's part of
    // the layout is in place (also when it already was).
    bool upgradeDbForBelowVersion3_1(db::Database& database);
    bool upgradeDbForBelowVersion4(db::Database& database);
    bool upgradeDbForBelowVersion4_1_0(db::Database& database);
    bool upgradeDbForBelowVersion5_2_0(db::Database& database);
    // Sets the level code of every word of the old statistics table of "courseInfo.db" from the
    // word lists: the earliest list holding the word, 0 for none. False when the lists cannot be
    // read or an update fails.
    bool addLevelInfo(db::Database& database);

    static constexpr std::int32_t kCurrentDbVersion = 7;
    static constexpr std::int64_t kDefaultTemplate = 500;

    // Tables of "courseInfo.db".
    static constexpr const char* kTestWrongNote = "TestWrongNote";
    static constexpr const char* kWrongDate = "WrongDate";
    static constexpr const char* kTopicStudyCounter = "TopicStudyCounter";
    static constexpr const char* kArticleListeningStatistic = "ArticleListeningStatistic";
    static constexpr const char* kArticleReadingStatistic = "ArticleReadingStatistic";
    static constexpr const char* kMyCourse = "MyCourse";
    static constexpr const char* kLearningStatististicCache = "LearningStatististicCache";
    static constexpr const char* kRequestVersion = "RequestVersion";
    // Kept by old stores only; the upgrades move their contents and drop them.
    static constexpr const char* kDoneCategory = "DoneCategory";
    // Tables of "wordStatistic.db" (old stores kept them in "courseInfo.db").
    static constexpr const char* kWordStatistic = "WordStatistic";
    static constexpr const char* kPhraseStatistic = "PhraseStatistic";
    // Tables of "wordlist.db" and "wordlistLevel.db".
    static constexpr const char* kPrimarySchoolWords = "PrimarySchoolWords";
    static constexpr const char* kJuniorHighSchoolWords = "JuniorHighSchoolWords";
    static constexpr const char* kSeniorHighSchoolWords = "SeniorHighSchoolWords";
    static constexpr const char* kTOEFLWords = "TOEFLWords";
    static constexpr const char* kWordLevel = "WordLevel";

  protected:
    std::string getUserDbpath() override;
    std::int32_t getCurrentDbVersion() override;
    void createTables() override;
    bool upgrade_database(std::int64_t version, db::Database& database) override;
    void createOtherDbTables() override;

    // Run block on the queue of "wordStatistic.db", "wordlist.db" or "wordlistLevel.db"; false
    // (block not run) while that queue is not open.
    bool inWordStatisticDatabase(const std::function<void(db::Database&)>& block);
    bool inWordlistDatabase(const std::function<void(db::Database&)>& block);
    bool inWordlistLevelDatabase(const std::function<void(db::Database&)>& block);

  private:
    std::shared_ptr<db::DatabaseQueue> wordStatisticQueue() const;
    // Paths of the reference files of the opened user ("" before the first opening).
    std::string wordListDbPath() const;
    std::string wordListLevelDbPath() const;
    // Attaches a reference file under schemaName when it exists (attaching a missing file
    // would make an empty one, which then is never copied from the bundle).
    static bool attachExisting(db::Database& database, const std::string& path,
                               const char* schemaName);
    void moveOldStatistics();

    mutable std::mutex studentMutex_;
    // Per course, the sections marked done that the store could not write (a full disk): they
    // count as done for the rest of the run and are written with the course's next record.
    base::Value unwrittenDoneSections_ = base::Value::dictionary();  // guarded by studentMutex_
    base::Value unwrittenDoneOf(const std::string& categoryId) const;
    void setUnwrittenDone(const std::string& categoryId, const base::Value& sections);
    std::shared_ptr<db::DatabaseQueue> _dbQueueForWordlistDB;
    std::shared_ptr<db::DatabaseQueue> _dbQueueForWordlistLevelDB;
    std::shared_ptr<db::DatabaseQueue> _dbQueueForWordStatisticDB;
    std::string _wordListDbPath;
    std::string _wordListLevelDbPath;
    base::Value _goalWordRateArray;
};
