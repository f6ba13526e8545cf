// The student store on real files: a new user, stores left by every earlier layout, the move of
// old statistics into their own file, the reference word databases and the switch of users.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

class StudentStoreTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        becomeStudent();
        store = StudentStorageWrapper::sharedInstance();
    }

    static void becomeStudent() { editiontest::useStudentEdition(); }

    static std::string file(const std::string& name) {
        return *PathTools::getUserStorageInfoPath() + "/" + name;
    }

    // Runs statements on a file of the user's folder directly, as an older version would have.
    static void onFile(const std::string& name, const std::function<void(db::Database&)>& block) {
        db::Database database(file(name));
        ASSERT_TRUE(database.open());
        block(database);
    }

    static std::int64_t count(const std::string& name, const std::string& sql,
                              const std::vector<Value>& arguments = {}) {
        std::int64_t n = -1;
        onFile(name, [&](db::Database& database) {
            auto rs = database.executeQuery(sql, arguments);
            if (rs && rs->next()) n = rs->longLongIntForColumn(0);
        });
        return n;
    }

    static std::int64_t version(const std::string& name) {
        std::int64_t v = -1;
        onFile(name, [&](db::Database& database) { v = database.userVersion(); });
        return v;
    }

    static bool hasTable(const std::string& name, const char* table) {
        return count(name, "SELECT count(*) FROM sqlite_master WHERE name = ?", {Value(table)}) > 0;
    }

    static bool sameBytes(const std::string& a, const std::string& b) {
        const auto x = base::FileManager::readFile(a);
        const auto y = base::FileManager::readFile(b);
        return x && y && *x == *y;
    }

    static std::string bundleDb(const char* name) {
        return base::Bundle::main().pathForResource(name, "db");
    }

    // Level codes of the statistics file by word ("" words are left out).
    static std::vector<std::pair<std::string, std::int64_t>> wordLevels() {
        std::vector<std::pair<std::string, std::int64_t>> levels;
        onFile("wordStatistic.db", [&](db::Database& database) {
            auto rs = database.executeQuery("SELECT word, level FROM WordStatistic ORDER BY id");
            while (rs && rs->next())
                levels.emplace_back(rs->stringForColumn(0), rs->intForColumn(1));
        });
        return levels;
    }

    std::shared_ptr<StudentStorageWrapper> store;
};

// --- A new user ------------------------------------------------------------------------------

TEST_F(StudentStoreTest, NewUserGetsEveryFileTableAndTheCurrentVersion) {
    store->initStorage();
    ASSERT_TRUE(store->isOpen());

    EXPECT_EQ(version("courseInfo.db"), 7);
    for (const char* table :
         {"BookInfo", "FavoriteBook", "FavoriteCategory", "TestWrongNote", "WrongDate",
          "TopicStudyCounter", "ArticleListeningStatistic", "ArticleReadingStatistic", "MyCourse",
          "LearningStatististicCache", "RequestVersion"}) {
        EXPECT_TRUE(store->isTableExist(table)) << table;
    }
    // Statistics live in their own file, never in the course file.
    EXPECT_FALSE(store->isTableExist("WordStatistic"));
    EXPECT_FALSE(store->ifHasWordStatisticData());
    for (const char* object : {"WordStatistic", "PhraseStatistic", "word_index", "phrase_index"}) {
        EXPECT_TRUE(hasTable("wordStatistic.db", object)) << object;
    }
    // Words are one word in any case, in the table and in its index.
    EXPECT_EQ(count("wordStatistic.db",
                    "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE NOCASE%'"),
              4);

    // The reference files are the bundle's.
    ASSERT_FALSE(bundleDb("wordlist").empty());
    EXPECT_TRUE(sameBytes(file("wordlist.db"), bundleDb("wordlist")));
    EXPECT_TRUE(sameBytes(file("wordlistLevel.db"), bundleDb("wordlistLevel")));
    EXPECT_GE(version("wordlist.db"), 1);
    EXPECT_EQ(StudentStorageWrapper::getWordlistDBPath(), file("wordlist.db"));
    EXPECT_EQ(store->getWordStatisticDbPath(), file("wordStatistic.db"));

    // The template weights shipped with the app.
    const Value rates = store->goalWordRateArray();
    ASSERT_TRUE(rates.isArray());
    ASSERT_GT(rates.count(), 0u);
    EXPECT_EQ(rates[0].get("template").intValue(), 500);

    EXPECT_EQ(store->getTotalLearnedWordCount(), 0);
    EXPECT_EQ(store->getTotalLearnedPhraseCount(), 0);
}

TEST_F(StudentStoreTest, TemplateWeightsComeFromTheNewestReadableFile) {
    const std::string downloaded =
        *PathTools::getSandBoxUpdatableResourcePathBySubpath("config/goal_word_rate.json");
    struct Case {
        const char* name;
        const char* text;  // the downloaded file, nullptr for none
        bool isArray;
        std::int64_t firstTemplate;
    };
    const Case cases[] = {
        {"shipped", nullptr, true, 500},
        {"downloaded", R"([{"template": 601, "rate": 0.25}])", true, 601},
        {"damaged", "[{\"template\": 601,", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            ASSERT_TRUE(base::FileManager::writeFileAtomically(downloaded, std::string(c.text)));
        }
        store->initStorage();
        const Value rates = store->goalWordRateArray();
        EXPECT_EQ(rates.isArray(), c.isArray);
        if (c.isArray) {
            EXPECT_EQ(rates[0].get("template").intValue(), c.firstTemplate);
        }
    }
}

// --- Stores of every earlier layout ----------------------------------------------------------

// What a store of each version held. Versions up to 4 kept the statistics and the list of
// finished courses in the course file; the wrong-answer table got its section column with 6, the
// favourite-category columns came with 7.
struct StudentStoreLayout {
    int version;
    bool doneCategory;    // a DoneCategory list of two finished courses
    bool doneMoved;       // ...which the upgrade turns into finished marks
    bool oldStatistics;   // WordStatistic / PhraseStatistic in the course file
    bool wrongNoteTable;  // TestWrongNote exists (an old store may never have made it)
    bool legacyMoved;     // category times kept in the user defaults move into the file
};

void writeStudentStore(db::Database& database, const StudentStoreLayout& c) {
    const int v = c.version;
    database.executeUpdate(
        v <= 3 ? "CREATE TABLE FavoriteBook (bookId Text primary key, bookName Text, "
                 "bookCoverImageName Text)"
               : "CREATE TABLE FavoriteBook (bookId Text primary key, bookName Text, "
                 "bookCoverImageName Text, isCustomizedBook Integer, owner Text)");
    database.executeUpdate(
        v <= 6 ? "CREATE TABLE FavoriteCategory (categoryId Text primary key, categoryName Text, "
                 "lastModified Text, sectionInfo integer, bookId Text)"
               : "CREATE TABLE FavoriteCategory (categoryId Text primary key, categoryName Text, "
                 "lastModified Text, sectionInfo integer, bookId Text, difficulty integer, "
                 "cover Text, courseType Text)");
    database.executeUpdate("INSERT INTO FavoriteCategory (categoryId, categoryName) VALUES (?, ?)",
                           "k1", "Kept");
    if (c.wrongNoteTable) {
        database.executeUpdate(
            v <= 5 ? "CREATE TABLE TestWrongNote (testInfoFile TEXT, itemIndex integer, "
                     "createdTime TimeStamp NOT NULL DEFAULT (date('now','localtime')) )"
                   : "CREATE TABLE TestWrongNote (testInfoFile TEXT, itemIndex integer, section "
                     "TEXT, createdTime TimeStamp NOT NULL DEFAULT (date('now','localtime')) )");
        database.executeUpdate(
            "INSERT INTO TestWrongNote (testInfoFile, itemIndex) VALUES ('b/c.test', 3)");
    }
    if (c.doneCategory) {
        database.executeUpdate("CREATE TABLE DoneCategory (categoryId Text, level integer)");
        database.executeUpdate("CREATE UNIQUE INDEX category_index ON DoneCategory (categoryId)");
        database.executeUpdate("INSERT INTO DoneCategory (categoryId) VALUES ('d1'), ('d2')");
    }
    if (c.oldStatistics) {
        // Version 0 words had no template and no level; later ones got both appended. The
        // version-1 store has them already (an upgrade that was cut short after adding them),
        // which must not keep it from being stamped.
        database.executeUpdate(
            v == 0 ? "CREATE TABLE WordStatistic (id integer primary key autoincrement, word "
                     "TEXT, showCount integer)"
                   : "CREATE TABLE WordStatistic (id integer primary key autoincrement, word "
                     "TEXT, showCount integer, template Integer DEFAULT 500, level Integer "
                     "DEFAULT 9)");
        database.executeUpdate(
            "INSERT INTO WordStatistic (word, showCount) VALUES ('Apple', 3), ('hypothesis', 2), "
            "('o''clock', 1), ('quokka', 0)");
        database.executeUpdate(
            "CREATE TABLE PhraseStatistic (id integer primary key autoincrement, phrase TEXT, "
            "template integer DEFAULT 500, showCount integer)");
        database.executeUpdate(
            "INSERT INTO PhraseStatistic (phrase, showCount) VALUES ('look after', 2)");
    }
    database.setUserVersion(static_cast<std::uint32_t>(v));
}

TEST_F(StudentStoreTest, EveryStoredVersionReachesSevenOnceAndStaysThere) {
    const StudentStoreLayout cases[] = {
        {0, true, true, true, true, true},
        {1, true, true, true, true, true},
        {2, true, true, true, false, false},
        {3, true, true, true, true, false},
        {4, true, true, true, true, false},
        // A store of version 5 runs only the last two steps: a leftover list stays as it is.
        {5, true, false, false, true, false},
        {6, false, false, false, true, false},
        {7, false, false, false, true, false},
        {8, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        onFile("courseInfo.db", [&](db::Database& database) { writeStudentStore(database, c); });
        auto& defaults = base::UserDefaults::standard();
        defaults.setDouble_forKey(1500.7, "alice-CategoryLastModifiedKey-c42");

        store->initStorage();

        EXPECT_EQ(version("courseInfo.db"), 7);
        onFile("courseInfo.db", [&](db::Database& database) {
            for (const char* column : {"isCustomizedBook", "owner"}) {
                EXPECT_TRUE(database.columnExists(column, "FavoriteBook")) << column;
            }
            for (const char* column : {"difficulty", "cover", "courseType"}) {
                EXPECT_TRUE(database.columnExists(column, "FavoriteCategory")) << column;
            }
            EXPECT_TRUE(database.columnExists("section", "TestWrongNote"));
            EXPECT_EQ(database.tableExists("DoneCategory"), c.doneCategory && !c.doneMoved);
            EXPECT_FALSE(database.tableExists("WordStatistic"));
            EXPECT_FALSE(database.tableExists("PhraseStatistic"));
        });
        EXPECT_EQ(store->getFavoriteCategoryById("k1").get("name").stringValue(), "Kept");
        if (c.wrongNoteTable && c.version <= 5) {
            // Wrong answers from before sections belong to none: the empty text, never NULL.
            EXPECT_EQ(
                count("courseInfo.db", "SELECT count(*) FROM TestWrongNote WHERE section = ''"), 1);
        }
        EXPECT_EQ(store->isCourseFinished("d1"), c.doneMoved);
        EXPECT_EQ(store->getLastModified("c42"), c.legacyMoved ? 1500 : 0);

        // Old statistics arrive with their levels: the earliest list holding the word, in any
        // case; a word of no list is "other".
        using Levels = std::vector<std::pair<std::string, std::int64_t>>;
        const Levels moved = {{"Apple", 1}, {"hypothesis", 3}, {"o'clock", 1}, {"quokka", 0}};
        EXPECT_EQ(wordLevels(), c.oldStatistics ? moved : Levels{});
        EXPECT_EQ(store->getTotalLearnedWordCount(), c.oldStatistics ? 3 : 0);
        EXPECT_EQ(store->getTotalLearnedPhraseCount(), c.oldStatistics ? 1 : 0);

        // The next opening finds version 7: nothing runs again and nothing is copied twice.
        store->initStorage();
        EXPECT_EQ(version("courseInfo.db"), 7);
        EXPECT_EQ(wordLevels(), c.oldStatistics ? moved : Levels{});
    }
}

TEST_F(StudentStoreTest, FinishedCourseListBecomesFinishedMarks) {
    struct Case {
        const char* name;
        const char* create;
        bool moved;
    };
    const Case cases[] = {
        {"list of the old layout", "CREATE TABLE DoneCategory (categoryId Text, level integer)",
         true},
        // Only the layout that carried levels is known; another table of that name is left.
        {"unknown table", "CREATE TABLE DoneCategory (categoryId Text)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        onFile("courseInfo.db", [&](db::Database& database) {
            database.executeUpdate(c.create);
            database.executeUpdate("CREATE INDEX category_index ON DoneCategory (categoryId)");
            database.executeUpdate(
                "INSERT INTO DoneCategory (categoryId) VALUES ('c1'), ('c''2'), ('c3')");
            // c1 is owned and unfinished, with a score.
            database.executeUpdate(
                "CREATE TABLE MyCourse (id integer primary key autoincrement, categoryId Text, "
                "isLearned integer, haveScore integer, isFinished integer, sectionInfo blob, "
                "finishedSectionInfo blob)");
            database.executeUpdate(
                "INSERT INTO MyCourse (categoryId, isLearned, haveScore, isFinished) VALUES "
                "('c1', 0, 1, 0)");
            database.setUserVersion(3);
        });

        store->initStorage();

        EXPECT_EQ(version("courseInfo.db"), 7);
        EXPECT_EQ(hasTable("courseInfo.db", "DoneCategory"), !c.moved);
        EXPECT_EQ(hasTable("courseInfo.db", "category_index"), !c.moved);
        for (const char* id : {"c1", "c'2", "c3"}) EXPECT_EQ(store->isCourseFinished(id), c.moved);
        EXPECT_EQ(count("courseInfo.db", "SELECT count(*) FROM MyCourse"), c.moved ? 3 : 1);
        if (!c.moved) continue;
        // The owned course keeps its row; the others are added as learned without a score.
        EXPECT_EQ(count("courseInfo.db",
                        "SELECT count(*) FROM MyCourse WHERE categoryId = 'c1' AND isLearned = 0 "
                        "AND haveScore = 1 AND isFinished = 1"),
                  1);
        EXPECT_EQ(count("courseInfo.db",
                        "SELECT count(*) FROM MyCourse WHERE categoryId != 'c1' AND isLearned = 1 "
                        "AND haveScore = 0 AND isFinished = 1 AND sectionInfo IS NULL"),
                  2);
    }
}

// --- The move of old statistics --------------------------------------------------------------

TEST_F(StudentStoreTest, OldStatisticsMoveOnceEvenWhenAMoveFailsAndIsRetried) {
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    onFile("courseInfo.db", [](db::Database& database) {
        writeStudentStore(database, {7, false, false, true, true, false});
        database.executeUpdate(
            "INSERT INTO PhraseStatistic (phrase, template, showCount) VALUES ('refuse', 501, 1)");
    });
    // The statistics file refuses one phrase, so the first move fails half-way through.
    onFile("wordStatistic.db", [](db::Database& database) {
        database.executeUpdate(
            "CREATE TABLE PhraseStatistic (id integer primary key autoincrement, phrase TEXT "
            "COLLATE NOCASE, template integer DEFAULT 500, showCount integer)");
        database.executeUpdate(
            "CREATE TRIGGER refuse BEFORE INSERT ON PhraseStatistic WHEN NEW.phrase = 'refuse' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });

    store->initStorage();
    // Nothing moved and nothing dropped: the words did not arrive without their phrases.
    EXPECT_TRUE(store->ifHasWordStatisticData());
    EXPECT_EQ(count("wordStatistic.db", "SELECT count(*) FROM WordStatistic"), 0);
    EXPECT_EQ(count("courseInfo.db", "SELECT count(*) FROM PhraseStatistic"), 2);

    onFile("wordStatistic.db",
           [](db::Database& database) { database.executeUpdate("DROP TRIGGER refuse"); });
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        store->initStorage();
        EXPECT_FALSE(store->ifHasWordStatisticData());
        EXPECT_EQ(count("wordStatistic.db", "SELECT count(*) FROM WordStatistic"), 4);
        EXPECT_EQ(count("wordStatistic.db", "SELECT sum(showCount) FROM WordStatistic"), 6);
        EXPECT_EQ(count("wordStatistic.db",
                        "SELECT count(*) FROM PhraseStatistic WHERE phrase = 'refuse' AND "
                        "template = 501"),
                  1);
        EXPECT_EQ(store->getTotalLearnedPhraseCount(), 2);
    }
}

TEST_F(StudentStoreTest, OldWordsMoveWithoutAnOldPhraseTable) {
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    onFile("courseInfo.db", [](db::Database& database) {
        writeStudentStore(database, {7, false, false, true, true, false});
        database.executeUpdate("DROP TABLE PhraseStatistic");
    });
    store->initStorage();
    // No phrases to move is not a failure: the words move and are not copied again later.
    EXPECT_FALSE(store->ifHasWordStatisticData());
    store->initStorage();
    EXPECT_EQ(count("wordStatistic.db", "SELECT count(*) FROM WordStatistic"), 4);
    EXPECT_EQ(count("wordStatistic.db", "SELECT count(*) FROM PhraseStatistic"), 0);
}

// --- Reference word databases ----------------------------------------------------------------

TEST_F(StudentStoreTest, OutdatedWordListIsReplacedOthersStay) {
    struct Case {
        const char* name;
        const char* file;
        int userVersion;  // -1: a file that is not a database at all
        bool replaced;
    };
    const Case cases[] = {
        {"word list of version 0", "wordlist.db", 0, true},
        {"word list of version 1", "wordlist.db", 1, false},
        {"damaged word list", "wordlist.db", -1, true},
        // The level file is only ever copied when missing.
        {"level file of version 0", "wordlistLevel.db", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool openedBefore : {false, true}) {
            SetUp();
            ASSERT_TRUE(PathTools::createUserStorageInfoPath());
            // Opened before: the store has a queue on the file when it is found outdated.
            if (openedBefore) {
                store->initStorage();
                ASSERT_TRUE(base::FileManager::remove(file(c.file)));
            }
            if (c.userVersion < 0) {
                ASSERT_TRUE(base::FileManager::writeFileAtomically(
                    file(c.file), std::string("not a database, just text")));
            } else {
                onFile(c.file, [&](db::Database& database) {
                    database.executeUpdate("CREATE TABLE PrimarySchoolWords (word TEXT)");
                    database.executeUpdate("INSERT INTO PrimarySchoolWords VALUES ('own')");
                    database.setUserVersion(static_cast<std::uint32_t>(c.userVersion));
                });
            }
            const auto before = base::FileManager::readFile(file(c.file));

            store->initStorage();

            const std::string bundled =
                bundleDb(std::string(c.file) == "wordlist.db" ? "wordlist" : "wordlistLevel");
            EXPECT_EQ(sameBytes(file(c.file), bundled), c.replaced);
            EXPECT_EQ(base::FileManager::readFile(file(c.file)) == before, !c.replaced);
            EXPECT_FALSE(base::FileManager::exists(file(c.file) + ".partial"));
        }
    }
}

TEST_F(StudentStoreTest, WordsHoldingQuotesAreStoredAndLevelled) {
    // A user name with a quote puts one in every path the store attaches, too.
    storagetest::loginAs("o'brien \"ob\"");
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    const std::vector<std::string> words = {
        "o'clock", "don't", "say \"hi\"", "x'); DROP TABLE MyCourse; --", "\"", "'"};
    onFile("courseInfo.db", [&](db::Database& database) {
        writeStudentStore(database, {0, false, false, true, true, false});
        database.executeUpdate("DELETE FROM WordStatistic");
        for (const auto& word : words) {
            database.executeUpdate("INSERT INTO WordStatistic (word, showCount) VALUES (?, 1)",
                                   word);
        }
    });

    store->initStorage();

    EXPECT_EQ(version("courseInfo.db"), 7);
    EXPECT_TRUE(store->isTableExist("MyCourse"));
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"o'clock", 1}, {"don't", 2}, {"say \"hi\"", 0}, {"x'); DROP TABLE MyCourse; --", 0},
        {"\"", 0},      {"'", 0}};
    EXPECT_EQ(wordLevels(), expected);
    EXPECT_EQ(store->getTotalLearnedWordCount(), static_cast<std::int64_t>(words.size()));
}

// --- Switching users -------------------------------------------------------------------------

TEST_F(StudentStoreTest, ClearBeforeTheNextOpeningMovesEveryFileToTheNewUser) {
    store->initStorage();
    onFile("wordStatistic.db", [](db::Database& database) {
        database.executeUpdate(
            "INSERT INTO WordStatistic (word, template, showCount) VALUES ('apple', 500, 2), "
            "('pear', 500, 1)");
    });
    ASSERT_EQ(store->getTotalLearnedWordCount(), 2);

    storagetest::loginAs("bob");
    store->clear();
    // Cleared: the statistics are closed until the next opening.
    EXPECT_EQ(store->getTotalLearnedWordCount(), 0);
    store->initStorage();
    EXPECT_TRUE(base::FileManager::exists(file("wordStatistic.db")));
    EXPECT_TRUE(base::FileManager::exists(file("wordlist.db")));
    EXPECT_TRUE(base::FileManager::exists(file("wordlistLevel.db")));
    EXPECT_EQ(store->getTotalLearnedWordCount(), 0);

    storagetest::loginAs("alice");
    store->clear();
    store->initStorage();
    EXPECT_EQ(store->getTotalLearnedWordCount(), 2);
}

TEST_F(StudentStoreTest, TeacherEditionOpensNoStudentFile) {
    editiontest::useTeacherEdition();
    store->initStorage();
    store->clear();
    EXPECT_FALSE(store->isOpen());
    EXPECT_EQ(store->getTotalLearnedWordCount(), 0);
    for (const char* name : {"courseInfo.db", "wordStatistic.db", "wordlist.db"}) {
        EXPECT_FALSE(base::FileManager::exists(file(name))) << name;
    }
    EXPECT_EQ(StudentStorageWrapper::getWordlistDBPath(), "");
}

}  // namespace
