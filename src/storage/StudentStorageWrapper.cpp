#include "src/storage/StudentStorageWrapper.h"

#include <utility>
#include <vector>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "db/Database.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/storage/StorageEnvironment.h"

using base::Value;

namespace {
std::mutex studentWrapperMutex;
std::shared_ptr<StudentStorageWrapper> studentWrapper;

// The collation clause of word and phrase comparisons: a word is the same word in any case.
const std::string kStudentCollateNoCase = StudentGlobal::getCollateSetting();

// The student tables of "courseInfo.db"; every statement is made with "IF NOT EXISTS", so a store
// of any earlier layout gets the ones it lacks (with their current columns) before its upgrade.
const char* const kStudentTables[] = {
    "CREATE TABLE IF NOT EXISTS TestWrongNote (testInfoFile TEXT, itemIndex integer, section "
    "TEXT, createdTime TimeStamp NOT NULL DEFAULT (date('now','localtime')) )",
    "CREATE TABLE IF NOT EXISTS WrongDate (wrongDate TEXT, status integer)",
    "CREATE TABLE IF NOT EXISTS TopicStudyCounter (id integer primary key autoincrement, "
    "categoryId TEXT, topicId TEXT, topicCount integer)",
    "CREATE TABLE IF NOT EXISTS ArticleListeningStatistic (id integer primary key autoincrement, "
    "articleId Text, learnedCount integer, wordCount integer, level integer, speed integer, "
    "duration float)",
    "CREATE TABLE IF NOT EXISTS ArticleReadingStatistic (id integer primary key autoincrement, "
    "articleId Text, learnedCount integer, wordCount integer, level integer)",
    "CREATE TABLE IF NOT EXISTS MyCourse (id integer primary key autoincrement, categoryId Text, "
    "isLearned integer, haveScore integer, isFinished integer, sectionInfo blob, "
    "finishedSectionInfo blob)",
    "CREATE TABLE IF NOT EXISTS LearningStatististicCache (id Text primary key, type integer, "
    "info blob)",
    "CREATE TABLE IF NOT EXISTS RequestVersion (id Text primary key, requestType Text, version "
    "Text)",
};

// The tables of "wordStatistic.db", with 500 as the default template.
std::vector<std::string> studentWordStatisticTables() {
    const std::string defaultTemplate = std::to_string(StudentStorageWrapper::kDefaultTemplate);
    return {
        "CREATE TABLE IF NOT EXISTS WordStatistic (id integer primary key autoincrement, word "
        "TEXT " +
            kStudentCollateNoCase + ", template integer DEFAULT " + defaultTemplate +
            ", showCount integer, level integer DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS PhraseStatistic (id integer primary key autoincrement, phrase "
        "TEXT " +
            kStudentCollateNoCase + ", template integer DEFAULT " + defaultTemplate +
            ", showCount integer)",
        "CREATE INDEX IF NOT EXISTS word_index ON WordStatistic (word " + kStudentCollateNoCase +
            ")",
        "CREATE INDEX IF NOT EXISTS phrase_index ON PhraseStatistic (phrase " +
            kStudentCollateNoCase + ")",
    };
}

// The four lists of "wordlist.db" with their level codes, earliest (lowest code) first.
struct StudentWordList {
    const char* table;
    std::int64_t level;
};
const StudentWordList kStudentWordLists[] = {
    {StudentStorageWrapper::kPrimarySchoolWords, 1},
    {StudentStorageWrapper::kJuniorHighSchoolWords, 2},
    {StudentStorageWrapper::kSeniorHighSchoolWords, 3},
    {StudentStorageWrapper::kTOEFLWords, 4},
};

const char* const kStudentGoalWordRateFile = "config/goal_word_rate.json";
const char* const kStudentCourseInfoSchema = "courseInfoDb";

// Whether the stored creation statement of a table (or of an index on it) holds the word.
bool studentCreationStatementContains(db::Database& database, const char* table, const char* word) {
    auto rs =
        database.executeQuery("select sql from sqlite_master where tbl_name = ? and sql like ?",
                              {Value(table), Value(std::string("%") + word + "%")});
    return rs && rs->next();
}

// Runs one update statement and ANDs its success into answer; the statement runs either way.
void studentAndUpdate(bool& answer, db::Database& database, std::string_view sql,
                      const std::vector<Value>& arguments = {}) {
    const bool ok = database.executeUpdate(sql, arguments);
    answer = ok && answer;
}

// What an old "courseInfo.db" holds of a statistics table.
struct OldStudentStatisticTable {
    bool exists = false;
    bool hasTemplate = false;
    bool hasLevel = false;
};
OldStudentStatisticTable describeOldStudentTable(db::Database& database, const char* table) {
    OldStudentStatisticTable old;
    old.exists = database.tableExists(table);
    if (old.exists) {
        old.hasTemplate = database.columnExists("template", table);
        old.hasLevel = database.columnExists("level", table);
    }
    return old;
}

// The user's folder for the student files; "" in the teacher edition, whose user folder holds
// the teacher store's files of the same names.
std::string studentUserFolder() {
    if (StorageEnvironment::isTeacherEdition()) return {};
    return StorageEnvironment::userFolder();
}

std::string inStudentUserFolder(const char* name) {
    const std::string user = studentUserFolder();
    return user.empty() ? std::string() : user + "/" + name;
}
}  // namespace

std::shared_ptr<StudentStorageWrapper> StudentStorageWrapper::sharedInstance() {
    std::lock_guard lock(studentWrapperMutex);
    if (!studentWrapper) studentWrapper = std::make_shared<StudentStorageWrapper>();
    return studentWrapper;
}

void StudentStorageWrapper::resetForTesting() {
    std::shared_ptr<StudentStorageWrapper> old;
    {
        std::lock_guard lock(studentWrapperMutex);
        old = std::move(studentWrapper);
        studentWrapper.reset();
    }
    // Its queues close here, outside the lock: a block of theirs may ask for the shared wrapper.
}
static const base::TestResetRegistration studentStorageWrapperReset(
    "StudentStorageWrapper", base::ResetLayer::App,
    [] { StudentStorageWrapper::resetForTesting(); });

// --- Queues
// ---------------------------------------------------------------------------------------

std::shared_ptr<db::DatabaseQueue> StudentStorageWrapper::wordStatisticQueue() const {
    std::lock_guard lock(studentMutex_);
    return _dbQueueForWordStatisticDB;
}

bool StudentStorageWrapper::inWordStatisticDatabase(
    const std::function<void(db::Database&)>& block) {
    auto queue = wordStatisticQueue();
    if (!queue) return false;
    queue->inDatabase(block);
    return true;
}

bool StudentStorageWrapper::inWordlistDatabase(const std::function<void(db::Database&)>& block) {
    std::shared_ptr<db::DatabaseQueue> queue;
    {
        std::lock_guard lock(studentMutex_);
        queue = _dbQueueForWordlistDB;
    }
    if (!queue) return false;
    queue->inDatabase(block);
    return true;
}

bool StudentStorageWrapper::inWordlistLevelDatabase(
    const std::function<void(db::Database&)>& block) {
    std::shared_ptr<db::DatabaseQueue> queue;
    {
        std::lock_guard lock(studentMutex_);
        queue = _dbQueueForWordlistLevelDB;
    }
    if (!queue) return false;
    queue->inDatabase(block);
    return true;
}

void StudentStorageWrapper::clear() {
    std::shared_ptr<db::DatabaseQueue> wordlist, level, statistic;
    {
        std::lock_guard lock(studentMutex_);
        wordlist = std::move(_dbQueueForWordlistDB);
        level = std::move(_dbQueueForWordlistLevelDB);
        statistic = std::move(_dbQueueForWordStatisticDB);
        _dbQueueForWordlistDB.reset();
        _dbQueueForWordlistLevelDB.reset();
        _dbQueueForWordStatisticDB.reset();
    }
    // The queues close here, outside the lock (a running block is waited for).
}

base::Value StudentStorageWrapper::goalWordRateArray() const {
    std::lock_guard lock(studentMutex_);
    return _goalWordRateArray;
}

// --- Files
// ----------------------------------------------------------------------------------------

std::string StudentStorageWrapper::getUserDbpath() {
    return inStudentUserFolder("courseInfo.db");
}

std::string StudentStorageWrapper::getWordStatisticDbPath() {
    return inStudentUserFolder("wordStatistic.db");
}

std::string StudentStorageWrapper::getWordlistDBPath() {
    return inStudentUserFolder("wordlist.db");
}

std::string StudentStorageWrapper::getWordlistLevelDBPath() {
    return inStudentUserFolder("wordlistLevel.db");
}

std::string StudentStorageWrapper::getOldDataBaseName() {
    return StorageEnvironment::currentUsername() + "-trainning.db";
}

std::string StudentStorageWrapper::getOldUserDbpath() {
    const std::string name = getOldDataBaseName();
    // The user name becomes a file name: one that would leave the folder names no file.
    if (StorageEnvironment::currentUsername().empty() || !base::isSafePathSegment(name)) return {};
    return base::joinPath(StorageEnvironment::documentsFolder(), name);
}

std::string StudentStorageWrapper::getOldWordlistDBPath() {
    const std::string name = StorageEnvironment::currentUsername() + "-wordlist.db";
    if (StorageEnvironment::currentUsername().empty() || !base::isSafePathSegment(name)) return {};
    return base::joinPath(StorageEnvironment::documentsFolder(), name);
}

void StudentStorageWrapper::copyWordlistDB() {
    std::string wordlist, level;
    {
        std::lock_guard lock(studentMutex_);
        wordlist = _wordListDbPath;
        level = _wordListLevelDbPath;
    }
    copyBundleDbByDbName_destination("wordlist", wordlist);
    copyBundleDbByDbName_destination("wordlistLevel", level);
}

void StudentStorageWrapper::copyBundleDbByDbName_destination(const std::string& name,
                                                             const std::string& destination) {
    if (destination.empty() || base::FileManager::exists(destination)) return;
    const std::string source = base::Bundle::main().pathForResource(name, "db");
    if (source.empty()) return;
    // Copied beside the destination and renamed, so that a copy cut short never stands as the
    // reference file (which is never copied again once present).
    const std::string partial = destination + ".partial";
    if (base::FileManager::exists(partial)) base::FileManager::remove(partial);
    if (base::FileManager::copy(source, partial) && base::FileManager::move(partial, destination))
        return;
    base::FileManager::remove(partial);  // a failed copy is ignored: the store works without it
}

// --- Opening
// --------------------------------------------------------------------------------------

std::int32_t StudentStorageWrapper::getCurrentDbVersion() {
    return kCurrentDbVersion;
}

void StudentStorageWrapper::createTables() {
    // Each opening reads the template weights anew (a resource update may have brought new ones)
    // and points at the then user's reference files, which the tables below and the upgrade
    // steps need.
    const auto ratePath = PathTools::getUpdatableResourcePathBySubpath(kStudentGoalWordRateFile);
    const auto rateText = ratePath ? base::FileManager::readText(*ratePath) : std::nullopt;
    {
        std::lock_guard lock(studentMutex_);
        if (rateText) _goalWordRateArray = base::Json::parse(*rateText).value;
        _wordListDbPath = getWordlistDBPath();
        _wordListLevelDbPath = getWordlistLevelDBPath();
    }

    StorageWrapperBase::createTables();
    inDatabase([](db::Database& database) {
        for (const char* sql : kStudentTables) database.executeUpdate(sql);
    });
    copyWordlistDB();
}

bool StudentStorageWrapper::upgrade_database(std::int64_t version, db::Database& database) {
    // Every step of the stored version's row runs, also after one that failed; the file is
    // stamped only when all of them succeeded.
    bool answer = true;
    auto step = [&](bool (StudentStorageWrapper::*run)(db::Database&)) {
        const bool ok = (this->*run)(database);
        answer = ok && answer;
    };
    if (version <= 1) {
        dealWithLegacyLastModifiedData(database);
        step(&StudentStorageWrapper::upgradeDbForBelowVersion3_1);
    }
    if (version <= 4) step(&StudentStorageWrapper::upgradeDbForBelowVersion4);
    if (version <= 5) step(&StudentStorageWrapper::upgradeDbForBelowVersion4_1_0);
    if (version <= 6) step(&StudentStorageWrapper::upgradeDbForBelowVersion5_2_0);
    // A file of a later layout is taken as it is and stamped with ours.
    return answer;
}

bool StudentStorageWrapper::upgradeDbForBelowVersion3_1(db::Database& database) {
    // A store that never kept statistics here has nothing to upgrade; columns already present
    // count as done, so a step that ran before (or half ran) lets the version be stamped.
    if (!database.tableExists(kWordStatistic)) return true;
    bool answer = true;
    if (!database.columnExists("template", kWordStatistic)) {
        studentAndUpdate(answer, database,
                         "alter table WordStatistic add column template Integer DEFAULT " +
                             std::to_string(kDefaultTemplate));
    }
    if (!database.columnExists("level", kWordStatistic)) {
        studentAndUpdate(answer, database,
                         "alter table WordStatistic add column level Integer DEFAULT 2");
    }
    addLevelInfo(database);  // the next step levels the words again and counts that result
    return answer;
}

bool StudentStorageWrapper::upgradeDbForBelowVersion4(db::Database& database) {
    upgradeDbForFavoriteBook(database);  // its result does not decide the step
    bool answer = true;
    if (database.tableExists(kWordStatistic)) {
        if (!database.columnExists("level", kWordStatistic)) {
            studentAndUpdate(answer, database,
                             "alter table WordStatistic add level Integer DEFAULT 0");
        }
        const bool levelled = addLevelInfo(database);
        answer = levelled && answer;
    }

    // Old stores listed finished courses in a table of their own; they become finished marks of
    // "MyCourse". Marking again is harmless, so a move cut short is simply repeated.
    if (studentCreationStatementContains(database, kDoneCategory, "level")) {
        std::vector<std::string> finished;
        if (auto rs = database.executeQuery("SELECT categoryId FROM DoneCategory")) {
            while (rs->next()) finished.push_back(rs->stringForColumn(0));
        } else {
            answer = false;
        }
        for (const auto& categoryId : finished) {
            const bool marked = saveMyCourseRecord_isFinished_database(categoryId, 1, database);
            answer = marked && answer;
        }
        if (answer) {
            studentAndUpdate(answer, database, "DROP INDEX IF EXISTS category_index");
            studentAndUpdate(answer, database, "DROP TABLE IF EXISTS DoneCategory");
        }
    }
    return answer;
}

bool StudentStorageWrapper::upgradeDbForBelowVersion4_1_0(db::Database& database) {
    // Present counts as done: a wrong-answer table made with its current columns needs nothing.
    if (database.columnExists("section", kTestWrongNote)) return true;
    return database.executeUpdate("alter table TestWrongNote add column section Text DEFAULT ''");
}

bool StudentStorageWrapper::upgradeDbForBelowVersion5_2_0(db::Database& database) {
    bool answer = true;
    if (!database.columnExists("difficulty", kFavoriteCategory)) {
        studentAndUpdate(answer, database,
                         "alter table FavoriteCategory add difficulty Integer DEFAULT 0");
    }
    if (!database.columnExists("cover", kFavoriteCategory)) {
        studentAndUpdate(answer, database, "alter table FavoriteCategory add cover Text");
    }
    if (!database.columnExists("courseType", kFavoriteCategory)) {
        studentAndUpdate(answer, database, "alter table FavoriteCategory add courseType Text");
    }
    return answer;
}

bool StudentStorageWrapper::addLevelInfo(db::Database& database) {
    std::string wordlistPath;
    {
        std::lock_guard lock(studentMutex_);
        wordlistPath = _wordListDbPath;
    }
    if (wordlistPath.empty() || !base::FileManager::exists(wordlistPath)) return false;

    // The lists are read through a connection of their own and handed over in a temporary
    // table: the upgrade runs inside the opening transaction of "courseInfo.db", in which a file
    // attached and read can no longer be detached.
    std::vector<std::pair<std::string, std::int64_t>> listed;
    {
        db::Database wordlist(wordlistPath);
        if (!wordlist.open(db::OpenReadOnly)) return false;
        for (const auto& list : kStudentWordLists) {
            auto rs = wordlist.executeQuery(std::string("SELECT word FROM ") + list.table);
            if (!rs) return false;
            while (rs->next()) {
                if (!rs->columnIsNull(0)) listed.emplace_back(rs->stringForColumn(0), list.level);
            }
        }
    }

    bool answer =
        database.executeUpdate("CREATE TEMP TABLE IF NOT EXISTS listedWordLevel (word TEXT " +
                               kStudentCollateNoCase + ", level integer)");
    if (!answer) return false;
    studentAndUpdate(answer, database, "DELETE FROM temp.listedWordLevel");
    for (const auto& [word, level] : listed) {
        studentAndUpdate(answer, database,
                         "INSERT INTO temp.listedWordLevel (word, level) VALUES (?, ?)",
                         {Value(word), Value(level)});
    }
    // Every word starts as "other"; then each list, earliest first, gives its code to the words
    // still without one, so a word in several lists keeps the lowest code.
    studentAndUpdate(answer, database, "UPDATE WordStatistic SET level = ?",
                     {Value(std::int64_t{0})});
    for (const auto& list : kStudentWordLists) {
        studentAndUpdate(
            answer, database,
            "UPDATE WordStatistic SET level = ? WHERE word " + kStudentCollateNoCase +
                " IN (SELECT word FROM temp.listedWordLevel WHERE level = ?) AND level = ?",
            {Value(list.level), Value(list.level), Value(std::int64_t{0})});
    }
    studentAndUpdate(answer, database, "DROP TABLE IF EXISTS temp.listedWordLevel");
    return answer;
}

void StudentStorageWrapper::createOtherDbTables() {
    const std::string statisticPath = getWordStatisticDbPath();
    if (statisticPath.empty()) return;
    // A queue takes its own lock as it opens its file, and blocks of the queues take
    // studentMutex_: queues are therefore made (and dropped) outside studentMutex_ and only
    // installed under it, so the two locks are always taken in one order.
    if (!wordStatisticQueue()) {
        auto made = std::make_shared<db::DatabaseQueue>(statisticPath);
        std::lock_guard lock(studentMutex_);
        if (!_dbQueueForWordStatisticDB) _dbQueueForWordStatisticDB = std::move(made);
    }
    inWordStatisticDatabase([](db::Database& database) {
        for (const auto& sql : studentWordStatisticTables()) database.executeUpdate(sql);
    });

    if (ifHasWordStatisticData()) moveOldStatistics();

    checkIfNeedUpdateWordlistDbTables();

    std::string wordlistPath, levelPath;
    {
        std::lock_guard lock(studentMutex_);
        if (!_dbQueueForWordlistDB) wordlistPath = _wordListDbPath;
        if (!_dbQueueForWordlistLevelDB) levelPath = _wordListLevelDbPath;
    }
    std::shared_ptr<db::DatabaseQueue> wordlist, level;
    if (!wordlistPath.empty()) wordlist = std::make_shared<db::DatabaseQueue>(wordlistPath);
    if (!levelPath.empty()) level = std::make_shared<db::DatabaseQueue>(levelPath);
    std::lock_guard lock(studentMutex_);
    if (!_dbQueueForWordlistDB && wordlist) _dbQueueForWordlistDB = std::move(wordlist);
    if (!_dbQueueForWordlistLevelDB && level) _dbQueueForWordlistLevelDB = std::move(level);
}

bool StudentStorageWrapper::ifHasWordStatisticData() {
    return isTableExist(kWordStatistic);
}

void StudentStorageWrapper::moveOldStatistics() {
    OldStudentStatisticTable words, phrases;
    inDatabase([&](db::Database& database) {
        words = describeOldStudentTable(database, kWordStatistic);
        phrases = describeOldStudentTable(database, kPhraseStatistic);
    });
    if (!words.exists && !phrases.exists) return;

    // Columns by name: an old table got its template and level columns appended, so its column
    // order is not the new table's. Missing columns take the new table's defaults.
    const std::string defaultTemplate = std::to_string(kDefaultTemplate);
    const std::string moveWords =
        "INSERT INTO main.WordStatistic (word, template, showCount, level) SELECT word, " +
        (words.hasTemplate ? std::string("template") : defaultTemplate) + ", showCount, " +
        (words.hasLevel ? "level" : "0") + " FROM courseInfoDb.WordStatistic ORDER BY rowid";
    const std::string movePhrases =
        "INSERT INTO main.PhraseStatistic (phrase, template, showCount) SELECT phrase, " +
        (phrases.hasTemplate ? std::string("template") : defaultTemplate) +
        ", showCount FROM courseInfoDb.PhraseStatistic ORDER BY rowid";

    // One transaction over both files: the rows arrive and the old tables go together, or
    // nothing changes and the next opening tries again. A move repeated after a partial one can
    // therefore never count a word twice. An old table that is missing has nothing to move.
    const std::string courseInfoPath = getUserDbpath();
    inWordStatisticDatabase([&](db::Database& database) {
        if (!database.attach(courseInfoPath, kStudentCourseInfoSchema)) return;
        bool ok = database.beginTransaction();
        if (ok && words.exists) ok = database.executeUpdate(moveWords);
        if (ok && phrases.exists) ok = database.executeUpdate(movePhrases);
        if (ok) ok = database.executeUpdate("DROP TABLE IF EXISTS courseInfoDb.WordStatistic");
        if (ok) ok = database.executeUpdate("DROP TABLE IF EXISTS courseInfoDb.PhraseStatistic");
        if (ok) ok = database.commit();
        if (!ok && database.isInTransaction()) database.rollback();
        database.detach(kStudentCourseInfoSchema);
    });
}

void StudentStorageWrapper::checkIfNeedUpdateWordlistDbTables() {
    std::string path;
    {
        std::lock_guard lock(studentMutex_);
        path = _wordListDbPath;
    }
    if (path.empty() || !base::FileManager::exists(path)) return;
    std::int32_t version = 0;
    {
        // Read directly, outside the queues; a file that is not a database reads as version 0
        // and is replaced like an outdated one.
        db::Database direct(path);
        if (direct.open(db::OpenReadOnly))
            version = static_cast<std::int32_t>(direct.userVersion());
    }
    if (version >= 1) return;
    std::shared_ptr<db::DatabaseQueue> old;
    {
        // A queue still open on the outdated file would keep reading it after the replacement.
        std::lock_guard lock(studentMutex_);
        old = std::move(_dbQueueForWordlistDB);
        _dbQueueForWordlistDB.reset();
    }
    old.reset();
    if (base::FileManager::remove(path)) copyBundleDbByDbName_destination("wordlist", path);
}

std::string StudentStorageWrapper::wordListDbPath() const {
    std::lock_guard lock(studentMutex_);
    return _wordListDbPath;
}

std::string StudentStorageWrapper::wordListLevelDbPath() const {
    std::lock_guard lock(studentMutex_);
    return _wordListLevelDbPath;
}

bool StudentStorageWrapper::attachExisting(db::Database& database, const std::string& path,
                                           const char* schemaName) {
    if (path.empty() || !base::FileManager::exists(path)) return false;
    return database.attach(path, schemaName);
}
