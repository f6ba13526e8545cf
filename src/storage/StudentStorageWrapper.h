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

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Value.h"

#include "src/storage/StorageWrapperBase.h"

class StudentStorageWrapper : public StorageWrapperBase {
  public:
    static std::shared_ptr<StudentStorageWrapper> sharedInstance();
    static void resetForTesting();

    // Distinct words shown at least once; distinct phrases shown at least once.
    std::int64_t getTotalLearnedWordCount();
    std::int64_t getTotalLearnedPhraseCount();

    // --- Server batches (StudentStorageWrapper_SyncBatches.cpp) ----------------------------------
    // The word and phrase lists of a synchronisation: entries {"word" or "phrase", "template",
    // "count"}. Each entry's count replaces the stored show count of that word or phrase and
    // template (matched without regard to case), or makes its row; a word row also takes the
    // word's level. One transaction per list. The answer is false when a write failed (the other
    // entries are still written); entries without a text are skipped. The completion gets the
    // answer after the block has run. An empty word list answers true without calling the
    // completion; an empty phrase list calls it with true. While the store is closed nothing is
    // written and the answer is true. isForCount is accepted for the callers' sake: the server's
    // counts always replace the stored ones.
    bool updateWordByWordArray_isForCount_completion(const base::Value& words, bool isForCount,
                                                     const std::function<void(bool)>& completion);
    bool updatePhrase_isForCount_completion(const base::Value& phrases, bool isForCount,
                                            const std::function<void(bool)>& completion);

    // Wrong answers of the learner's notes to show as slides while a course downloads: up to 200
    // in random order, each a dictionary {"imageId", "explain", "voiceId"} whose picture and
    // voice are in the resource cache. The notes join the student store with their own
    // operations; until then there are none, and the list is empty.
    base::Value getTestWrongedItemsInfoForSlide();

    // --- My courses ------------------------------------------------------------------------------
    // Adds an unfinished course; true when a row was added (an owned course is left as it is).
    bool saveMyCourseRecord(const std::string& categoryId);
    // Sets the finished mark, adding the course (as learned) when it has no row yet.
    bool saveMyCourseRecord_isFinished(const std::string& categoryId, std::int64_t finished);
    // The same on an open "courseInfo.db" (inside a block of its queue).
    static bool saveMyCourseRecord_isFinished_database(const std::string& categoryId,
                                                       std::int64_t finished,
                                                       db::Database& database);
    bool isCourseBought(const std::string& categoryId);
    bool isCourseFinished(const std::string& categoryId);

    // --- Versions of the server's lists ("MyBoughtCourse", "MyFinishedCourse") -------------------
    std::optional<std::string> getRequestVersionByType(const std::string& requestType);
    // Replaces the type's version.
    bool saveRequest_version(const std::string& requestType, const std::string& version);
    bool removeRequestVersion(const std::string& requestType);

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
    void moveOldStatistics();

    mutable std::mutex studentMutex_;
    std::shared_ptr<db::DatabaseQueue> _dbQueueForWordlistDB;
    std::shared_ptr<db::DatabaseQueue> _dbQueueForWordlistLevelDB;
    std::shared_ptr<db::DatabaseQueue> _dbQueueForWordStatisticDB;
    std::string _wordListDbPath;
    std::string _wordListLevelDbPath;
    base::Value _goalWordRateArray;
};
