/*
 * Exercises the teacher's local SQLite store against real files, from creating and upgrading the
 * file to reading back each kind of record. The fixture gives each test a reset world and the
 * shared store, which a test opens with initStorage() before using it. Results are checked through
 * the store's own answers and through onFile(), a second connection that also plants old schemas,
 * failing triggers and damaged rows. Two subclasses override protected hooks to make an upgrade
 * fail and to look at the file halfway through its creation. The path of the file depends on the
 * logged-in user, so the order of login and initStorage() matters.
 */
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "db/ObjectStore.h"
#include "db/ResultSet.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/Book.h"
#include "src/storage/CoursePage.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

// Resource ids are accepted as 32 hex digits. RecordsResourcesAndBookSizes shows shorter ids,
// paths and a non-hex letter being refused, so new ids here must keep this shape.
const std::string kRes1 = "0123456789abcdef0123456789abcdef";
const std::string kRes2 = "fedcba9876543210fedcba9876543210";

class TeacherStoreTest : public TestWorld {
  protected:
    // Also called by hand at the top of each upgrade case, so it has to stay repeatable within one
    // test.
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        store = TeacherStorageWrapper::sharedInstance();
    }

    // Worked out on each call, so it follows whoever is logged in at that moment. The result is
    // dereferenced without a check: call it only while a user is logged in.
    std::string dbPath() const { return *PathTools::getUserStorageInfoPath() + "/courseInfo.db"; }

    // Runs statements on the file directly, as another program (or an older version) would.
    void onFile(const std::function<void(db::Database&)>& block) {
        // The ASSERT below leaves only this helper, not the calling test. If the open fails, the
        // block is skipped, the failure is recorded and the test carries on.
        db::Database database(dbPath());
        ASSERT_TRUE(database.open());
        block(database);
    }

    // Leaves categoryArray unset, so adding this book stores no lesson list. Tests that need a
    // list, or the customized flag, set it on the returned object.
    std::shared_ptr<Book> book(const std::string& id, const std::string& title = "Book") {
        auto b = std::make_shared<Book>();
        b->bookId = id;
        b->title = title;
        b->bookCoverImageName = "cover.png";
        b->owner = "alice";
        return b;
    }

    // Static so that lambdas that capture nothing can call it. It asks SQLite's own schema table
    // and accepts an index of any name, and a failed query counts as no index.
    static bool hasLearnedPagesIndex(db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
            "'classLearnedPages'");
        return rs && rs->next();
    }

    std::shared_ptr<TeacherStorageWrapper> store;
};

TEST_F(TeacherStoreTest, NewFileHasEveryTableAndTheCurrentVersion) {
    store->initStorage();
    ASSERT_TRUE(base::FileManager::exists(dbPath()));
    for (const char* table :
         {"BookInfo", "DownloadedLearningResource", "FavoriteBook", "FavoriteCategory",
          "InfoVersion", "LastModifiedDatetime", "removedPages", "pageRemark", "classLearnedPages",
          "CategoryInfoOfFavoriteBook", "UnselectedKeyword"}) {
        EXPECT_TRUE(store->isTableExist(table)) << table;
    }
    // If the name were pasted into the SQL text, the quote would close the literal and OR '1'='1'
    // would match every row, giving true. False shows it is compared as plain text.
    EXPECT_FALSE(store->isTableExist("x' OR '1'='1"));
    onFile([](db::Database& database) {
        EXPECT_EQ(database.userVersion(), 5u);
        EXPECT_TRUE(hasLearnedPagesIndex(database));
    });
}

// Older files: the favourite-book table without its two later columns, and (up to version 1)
// category times kept in the user defaults.
TEST_F(TeacherStoreTest, UpgradesEveryOlderVersionAndStampsIt) {
    struct Case {
        int version;
        bool oldColumns;   // the favourite-book table lacks isCustomizedBook and owner
        bool legacyMoved;  // the user-defaults time moves into the table
    };
    // Version 3 appears with and without the later columns, so adding them has to depend on the
    // table itself and not on the number alone. Version 9 is above the current 5 and is still
    // expected to end up stamped 5. The time moves for 0 and 1 only.
    const Case cases[] = {{0, true, true},   {1, true, true},   {2, true, false}, {3, true, false},
                          {3, false, false}, {4, false, false}, {9, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        // Each case needs its own start: a file already at version 5, or a time already moved by
        // the case before, would hide what this one does.
        SetUp();
        // SQLite creates a missing file but not a missing folder, so the folder must exist before
        // onFile() opens the database.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        onFile([&](db::Database& database) {
            database.executeUpdate(c.oldColumns ? "CREATE TABLE FavoriteBook (bookId Text primary "
                                                  "key, bookName Text, bookCoverImageName Text)"
                                                : "CREATE TABLE FavoriteBook (bookId Text primary "
                                                  "key, bookName Text, bookCoverImageName "
                                                  "Text, isCustomizedBook Integer, owner Text)");
            // Names just the two columns shared by both table shapes. The row has to survive the
            // upgrade, and its unset isCustomizedBook has to read back as false.
            database.executeUpdate(
                "INSERT INTO FavoriteBook (bookId, bookName) VALUES ('b1', 'Old')");
            // Stamped through the same connection that made the table, so initStorage() meets an
            // existing file that has both content and an old version.
            database.setUserVersion(static_cast<std::uint32_t>(c.version));
        });
        auto& defaults = base::UserDefaults::standard();
        // The fraction is there on purpose: 1500.7 must come back as 1500, so the move cuts it off
        // and does not round up to 1501.
        defaults.setDouble_forKey(1500.7, "t-aliceCategoryLastModifiedKeyc42");

        store->initStorage();

        onFile([&](db::Database& database) {
            EXPECT_EQ(database.userVersion(), 5u);
            EXPECT_TRUE(hasLearnedPagesIndex(database));
            EXPECT_TRUE(database.columnExists("isCustomizedBook", "FavoriteBook"));
            EXPECT_TRUE(database.columnExists("owner", "FavoriteBook"));
        });
        auto books = store->getFavoriteBooks();
        ASSERT_EQ(books.size(), 1u);
        EXPECT_EQ(books[0]->title, "Old");
        EXPECT_FALSE(books[0]->isCustomizedBook);
        // The legacy time belongs to the production server (id 1, selected here).
        EXPECT_EQ(store->getLastModified("c42"), c.legacyMoved ? 1500 : 0);
        // The old entry goes away exactly when it was moved. From version 2 on it is ignored: the
        // key stays in the defaults and getLastModified() answers 0.
        EXPECT_EQ(defaults.has("t-aliceCategoryLastModifiedKeyc42"), !c.legacyMoved);
    }
}

// A store whose upgrade step fails: the file keeps its version and the step runs again next time.
class FailingUpgradeStore : public StorageWrapperBase {
  public:
    // Must be set before initStorage(), since getUserDbpath() hands it out as it is. It lets two
    // store objects share one file outside any user folder.
    std::string path;
    bool upgradeAnswer = false;
    // One entry per upgrade call, holding the version the file had at that time. Its length
    // therefore tells how often the step ran.
    std::vector<std::int64_t> upgradesSeen;

  protected:
    std::string getUserDbpath() override { return path; }
    std::int32_t getCurrentDbVersion() override { return 5; }
    // Changes nothing in the database, so the return value alone decides whether the base class
    // stamps the file.
    bool upgrade_database(std::int64_t version, db::Database&) override {
        upgradesSeen.push_back(version);
        return upgradeAnswer;
    }
};

TEST_F(TeacherStoreTest, VersionIsStampedOnlyAfterASuccessfulUpgrade) {
    FailingUpgradeStore fresh;
    fresh.path = base::Sandbox::documentsPath() + "/x.db";
    fresh.initStorage();  // a new file is born at the current version, without an upgrade
    EXPECT_TRUE(fresh.upgradesSeen.empty());
    {
        // The inner scope ends this connection before the second store opens the same file.
        // Setting the version back to 2 makes a current file look old.
        db::Database database(fresh.path);
        database.open();
        EXPECT_EQ(database.userVersion(), 5u);
        database.setUserVersion(2);
    }
    FailingUpgradeStore again;
    again.path = fresh.path;
    again.initStorage();
    again.initStorage();
    // Two failed attempts both saw version 2. Had the first one stamped the file regardless, the
    // second initStorage() would have had nothing to upgrade and the list would be {2}.
    EXPECT_EQ(again.upgradesSeen, (std::vector<std::int64_t>{2, 2}));
    again.upgradeAnswer = true;
    again.initStorage();
    again.initStorage();  // stamped now: no further upgrade
    // The third entry comes from the first successful run. The call after it finds version 5 and
    // adds none.
    EXPECT_EQ(again.upgradesSeen.size(), 3u);
    db::Database database(fresh.path);
    database.open();
    EXPECT_EQ(database.userVersion(), 5u);
}

// Looks at the file from a second connection right after the tables are made, as a process
// killed at that moment would leave it.
class PeekingTeacherStore : public TeacherStorageWrapper {
  public:
    bool sawTablesBeforeStamp = false;
    // Empty means the second connection never opened, which has to stay distinct from a version of
    // 0 that was really read.
    std::optional<std::uint32_t> versionSeen;

  protected:
    // Runs the real table creation first and then reads through another connection. SQLite hides
    // uncommitted changes from other connections, so what is seen here tells whether the
    // transaction is still open.
    void createTables() override {
        TeacherStorageWrapper::createTables();
        db::Database other(getUserDbpath());
        // Leaving early keeps versionSeen empty. The test asserts on it first, because
        // sawTablesBeforeStamp would otherwise still be false and pass without anything having
        // been looked at.
        if (!other.open()) return;
        sawTablesBeforeStamp = other.tableExists("removedPages");
        versionSeen = other.userVersion();
    }
};

TEST_F(TeacherStoreTest, ANewFileGetsItsTablesAndStampInOneTransaction) {
    PeekingTeacherStore peeking;
    peeking.initStorage();
    ASSERT_TRUE(peeking.versionSeen);
    EXPECT_FALSE(peeking.sawTablesBeforeStamp);  // nothing is visible until the stamp is there too
    // SQLite reports 0 for a database whose user version was never set, so neither the tables nor
    // the stamp had been committed at that point.
    EXPECT_EQ(*peeking.versionSeen, 0u);
    onFile([](db::Database& database) {
        EXPECT_TRUE(database.tableExists("removedPages"));
        EXPECT_EQ(database.userVersion(), 5u);
    });
}

TEST_F(TeacherStoreTest, ClosedStoreGivesStartingAnswersAndStoresNothing) {
    storagetest::loginAs("");  // nobody logged in: no user folder, the store stays closed
    store->initStorage();
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 1, "b") ==
                false);  // refused while closed
    // With no file open, the removing calls answer true, as there is nothing left to remove, while
    // the adding calls answer false. Reads give zero, an empty list or no value.
    EXPECT_TRUE(store->clearBookByBookId("b"));
    EXPECT_TRUE(store->removeVersionTagByInfoId("x"));
    EXPECT_TRUE(store->restoreRemovedPage_classId("p", 1));
    EXPECT_FALSE(store->addFavoriteBook(book("b")));
    EXPECT_FALSE(store->isFavoriteBook("b"));
    EXPECT_EQ(store->getBookSizeKbByBookId("b"), 0);
    EXPECT_FALSE(store->getVersionTagByInfoId(std::string("x")));
    EXPECT_TRUE(store->getFavoriteBooks().empty());
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(1, "c", "p"), 0);
    // The path is spelled out because dbPath() needs a user folder, and there is none here.
    EXPECT_FALSE(base::FileManager::exists(base::Sandbox::documentsPath() +
                                           "/teacher/main.test/courseInfo.db"));
}

// initStorage() follows each login so that the shared store works on that user's file. Bob's
// lookup asks for alice's own name and page and still finds nothing, so the separation comes from
// the file and not from the username column.
TEST_F(TeacherStoreTest, EachUserHasTheirOwnFile) {
    store->initStorage();
    ASSERT_TRUE(store->addPageRemarkWithUsername_pageId_remark("alice", "p1", "note"));
    storagetest::loginAs("bob");
    store->initStorage();
    EXPECT_FALSE(store->getPageRemarkWithUsername_pageId("alice", "p1"));
    storagetest::loginAs("alice");
    store->initStorage();
    EXPECT_EQ(store->getPageRemarkWithUsername_pageId("alice", "p1"), "note");
}

TEST_F(TeacherStoreTest, RecordsResourcesAndBookSizes) {
    store->initStorage();
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 0);
    EXPECT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 10, "A"));
    EXPECT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 10, "A"));  // same book: nothing added
    // Still 10 and not 20: the repeated save answered true but did not count the size again.
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 10);

    // Already under A: B creates its size row (yes), keeps the row under A and counts the size.
    EXPECT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 10, "B"));
    EXPECT_EQ(store->getBookSizeKbByBookId("B"), 10);
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(kRes2, 5, "C"));
    EXPECT_FALSE(store->saveResourceId_withSize_bookId(kRes1, 10, "C"));  // C had a size row: no
    // 5 from kRes2 plus 10 from kRes1. The save of kRes1 answered false and yet its size was
    // added, so for a resource held by another book the answer does not tell whether the size
    // changed.
    EXPECT_EQ(store->getBookSizeKbByBookId("C"), 15);
    // A resource stays listed under the first book that saved it. B and C count its size but do
    // not own it, so B has nothing to delete.
    EXPECT_EQ(store->getDeletableResourceListByBookId("A"), std::vector<std::string>{kRes1});
    EXPECT_TRUE(store->getDeletableResourceListByBookId("B").empty());

    // A path that climbs out of the folder, an id that is too short, and one of the right length
    // whose last letter is not a hex digit. Refusing them must also leave the size of A alone.
    for (const char* bad : {"../../etc/passwd", "abc", "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(store->saveResourceId_withSize_bookId(bad, 1, "A")) << bad;
    }
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 10);
}

TEST_F(TeacherStoreTest, AFailedResourceInsertAddsNoSize) {
    store->initStorage();
    onFile([](db::Database& database) {
        // The trigger makes SQLite reject each insert into this table, which stands in for a write
        // error in the middle of saving.
        database.executeUpdate(
            "CREATE TRIGGER refuse BEFORE INSERT ON DownloadedLearningResource "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    EXPECT_FALSE(store->saveResourceId_withSize_bookId(kRes1, 10, "A"));
    // The resource row and the size belong together: a size without its row would count something
    // that was never recorded.
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 0);
}

TEST_F(TeacherStoreTest, ClearingABookRemovesItsFilesRowsAndSize) {
    store->initStorage();
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 10, "A"));
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(kRes2, 4, "A"));
    const std::string file1 = *PathTools::getResourcePath(kRes1);
    // The stored file may carry an extension that the id does not have. Clearing must find it as
    // well, or the video would stay on disk with no row pointing to it.
    const std::string file2 = *PathTools::getResourcePath(kRes2) + ".mp4";  // a stored video
    ASSERT_TRUE(base::FileManager::writeFileAtomically(file1, std::string("x")));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(file2, std::string("y")));

    EXPECT_TRUE(store->clearBookByBookId("A"));
    EXPECT_FALSE(base::FileManager::exists(file1));
    EXPECT_FALSE(base::FileManager::exists(file2));
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 0);
    EXPECT_TRUE(store->getDeletableResourceListByBookId("A").empty());
    // A book with no resources counts as cleared, so callers need not check first.
    EXPECT_TRUE(store->clearBookByBookId("Empty"));
}

TEST_F(TeacherStoreTest, AFailedClearKeepsTheBooksFilesAndSize) {
    store->initStorage();
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 10, "A"));
    const std::string file1 = *PathTools::getResourcePath(kRes1);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(file1, std::string("x")));
    onFile([](db::Database& database) {
        // A row trigger fires only when there is a row to delete, which is why kRes1 is saved
        // under A beforehand.
        database.executeUpdate(
            "CREATE TRIGGER refuse BEFORE DELETE ON DownloadedLearningResource "
            "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    });
    EXPECT_FALSE(store->clearBookByBookId("A"));
    // The file must outlive a refused row deletion. Otherwise the database would still list a
    // resource whose file is gone.
    EXPECT_TRUE(base::FileManager::exists(file1));
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 10);
}

TEST_F(TeacherStoreTest, ClearAllResourceInfoEmptiesBothTables) {
    store->initStorage();
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 10, "A"));
    ASSERT_TRUE(store->addFavoriteBook(book("b1")));
    EXPECT_TRUE(store->clearAllResourceInfo());
    EXPECT_EQ(store->getBookSizeKbByBookId("A"), 0);
    // The table must still be there after clearing, since the last save in this test writes to it
    // again without another initStorage(). Favourites are outside this call's reach.
    EXPECT_TRUE(store->isTableExist("DownloadedLearningResource"));
    EXPECT_TRUE(store->isFavoriteBook("b1"));
    EXPECT_TRUE(store->saveResourceId_withSize_bookId(kRes1, 3, "A"));
}

TEST_F(TeacherStoreTest, VersionTagsDecideWhetherToFetch) {
    store->initStorage();
    const std::string id = "CourseCatalogEtag";
    EXPECT_FALSE(store->getVersionTagByInfoId(id));
    // Flag yes: a first-seen tag means "fetch", and nothing is stored.
    EXPECT_TRUE(store->isInfoNeedUpdateByInfoId_versionTag(id, std::string("e1")));
    EXPECT_FALSE(store->getVersionTagByInfoId(id));
    // Flag no: the first tag is taken as the cached state; others differ; the stored one never
    // changes.
    struct Step {
        const char* tag;
        bool need;
    };
    // The first e1 is stored because no tag exists yet. e2 differs and asks for a fetch but is not
    // stored, so the second e1 still matches. Had e2 replaced it, the last step would answer true.
    for (const Step& s : {Step{"e1", false}, Step{"e2", true}, Step{"e1", false}}) {
        EXPECT_EQ(store->isInfoNeedUpdateByInfoId_versionTag_updateWhenEmpty(id, std::string(s.tag),
                                                                             false),
                  s.need)
            << s.tag;
    }
    EXPECT_EQ(store->getVersionTagByInfoId(id), "e1");
    // Storing a new tag is a separate, explicit call, so a fetch that is needed but never finishes
    // keeps being asked for.
    EXPECT_TRUE(store->setInfoVersionByInfoId_versionTag(id, std::string("e2")));
    EXPECT_EQ(store->getVersionTagByInfoId(id), "e2");
    EXPECT_FALSE(store->setInfoVersionByInfoId_versionTag(std::nullopt, std::string("e2")));
    // Without a tag to compare there is no reason to fetch, so the answer is false even though a
    // tag is stored for this id.
    EXPECT_FALSE(store->isInfoNeedUpdateByInfoId_versionTag(id, std::nullopt));
    EXPECT_TRUE(store->removeVersionTagByInfoId(id));
    EXPECT_FALSE(store->getVersionTagByInfoId(id));
}

TEST_F(TeacherStoreTest, LastModifiedTimesBelongToTheSelectedServer) {
    store->initStorage();
    store->saveCategoryLastModified_withCategoryId(123.9, "c1");
    // The time is kept as text with its fraction cut off, 123.9 becoming "123", and
    // getLastModified() turns that text back into a number.
    EXPECT_EQ(store->getCategoryLastModifiedInfoByCategoryId_server("c1", "main.test"), "123");
    EXPECT_EQ(store->getLastModified("c1"), 123);
    EXPECT_TRUE(store->hasCachedCategoryInfo("c1"));
    EXPECT_EQ(store->getLastModified("never"), 0);

    // The same file seen with another server selected (rows of other hosts are kept, not shown).
    storagetest::selectServer(2);
    EXPECT_EQ(store->getLastModified("c1"), 0);
    store->saveCategoryLastModified_withCategoryId(77, "c1");
    // Removes the 77 just saved for server 2. The 123 saved under server 1 has to survive, which
    // the checks after switching back confirm.
    EXPECT_TRUE(store->resetLastModified());
    EXPECT_FALSE(store->hasCachedCategoryInfo("c1"));
    storagetest::selectServer(1);
    EXPECT_EQ(store->getLastModified("c1"), 123);
    EXPECT_TRUE(store->hasCachedCategoryInfo("c1"));

    EXPECT_FALSE(store->saveLastModifiedInfo_categoryId_server(std::nullopt, std::string("c"),
                                                               std::string("h")));
    // Text that is not a number is accepted when saving and reads back as 0, the same answer as
    // for a lesson never saved.
    ASSERT_TRUE(store->saveLastModifiedInfo_categoryId_server(
        std::string("not a number"), std::string("c2"), std::string("main.test")));
    EXPECT_EQ(store->getLastModified("c2"), 0);
}

TEST_F(TeacherStoreTest, FavouriteBooksAndCategories) {
    store->initStorage();
    auto b = book("b1", "Title");
    b->isCustomizedBook = true;
    EXPECT_TRUE(store->addFavoriteBook(b));
    // A second add with the same id is refused and does not overwrite the first. Changing the
    // title takes renameFavoriteBook_newName().
    EXPECT_FALSE(store->addFavoriteBook(book("b1", "Other")));
    EXPECT_FALSE(store->addFavoriteBook(nullptr));
    EXPECT_TRUE(store->renameFavoriteBook_newName("b1", "Renamed"));
    auto books = store->getFavoriteBooks();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0]->title, "Renamed");
    EXPECT_EQ(books[0]->bookCoverImageName, "cover.png");
    EXPECT_TRUE(books[0]->isCustomizedBook);
    EXPECT_TRUE(books[0]->categoryArray.isNil());  // no lesson list stored
    EXPECT_TRUE(store->deleteFavoriteBook("b1"));
    EXPECT_FALSE(store->isFavoriteBook("b1"));

    EXPECT_TRUE(store->getFavoriteCategories().empty());
    EXPECT_EQ(store->getFavoriteCategoryById("none").count(), 0u);
    // The values have mixed types on purpose. The time does not fit in 32 bits and must come back
    // as plain digits, without exponent or fraction. The difficulty goes in as the number 2 and
    // comes back as the text "2".
    const Value full = Value::dictionary({{"id", "c1"},
                                          {"name", "Lesson \"1\""},
                                          {"lastModified", 1700000000123.0},
                                          {"sectionInfo", 3},
                                          {"bookId", "b1"},
                                          {"difficulty", 2},
                                          {"courseType", "word"},
                                          {"coverUrl", "http://x/c.png"}});
    // Leaves out the optional fields and passes the time as text. When read back, sectionInfo
    // becomes 0, while courseType and coverUrl are missing altogether, so readers should test with
    // has().
    const Value bare = Value::dictionary(
        {{"id", "c2"}, {"name", "Bare"}, {"lastModified", "5"}, {"bookId", "b1"}});
    EXPECT_TRUE(store->addFavoriteCategory(full));
    EXPECT_TRUE(store->addFavoriteCategory(bare));
    EXPECT_FALSE(store->addFavoriteCategory(full));
    EXPECT_FALSE(store->addFavoriteCategory(Value()));
    const Value c1 = store->getFavoriteCategoryById("c1");
    EXPECT_EQ(c1.get("name").string(), "Lesson \"1\"");
    EXPECT_EQ(c1.get("lastModified").string(), "1700000000123");
    EXPECT_EQ(c1.get("sectionInfo").intValue(), 3);
    EXPECT_EQ(c1.get("difficulty").string(), "2");
    EXPECT_EQ(c1.get("courseType").string(), "word");
    EXPECT_EQ(c1.get("coverUrl").string(), "http://x/c.png");
    // Not part of the stored input: the store adds this flag to what it returns.
    EXPECT_TRUE(c1.get("isFavorite").boolValue());
    const Value c2 = store->getFavoriteCategoryById("c2");
    EXPECT_EQ(c2.get("sectionInfo").intValue(), 0);
    EXPECT_FALSE(c2.has("courseType"));
    EXPECT_FALSE(c2.has("coverUrl"));
    EXPECT_EQ(store->getFavoriteCategories().size(), 2u);
    EXPECT_TRUE(store->deleteFavoriteCategory("c1"));
    EXPECT_FALSE(store->isFavoriteCategory("c1"));
    EXPECT_TRUE(store->isFavoriteCategory("c2"));
}

TEST_F(TeacherStoreTest, RemovedPagesPerUserLessonAndClass) {
    store->initStorage();
    // p2 goes in before p1 so that the later checks can tell insertion order from sorted order.
    EXPECT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "p2", 7));
    EXPECT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "p1", 7));
    EXPECT_FALSE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "p1", 7));
    EXPECT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "p3", 8));
    EXPECT_TRUE(store->addRemovedPageWithUsername_categoryId_pageId_classId("bob", "c1", "p4", 7));
    EXPECT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c2", "p1", 7));
    // The same page and class as alice's row, but another user, so it is a new row and not a
    // duplicate. The row for lesson c2 differs in the same way by its lesson.
    EXPECT_TRUE(store->addRemovedPageWithUsername_categoryId_pageId_classId("bob", "c1", "p1", 7));

    auto pages = store->getRemovedPages_categoryId_classId("alice", "c1", 7);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->pageId, "p2");
    EXPECT_EQ(pages[1]->pageId, "p1");
    EXPECT_EQ(pages[1]->categoryId, "c1");
    EXPECT_EQ(store->getRemovedPageIdsWithUsername_categoryId_classId("alice", "c1", 7),
              (std::vector<std::string>{"p2", "p1"}));
    EXPECT_TRUE(store->getRemovedPages_categoryId_classId("alice", "c9", 7).empty());

    // Restoring brings the page back for the whole class: every lesson and every user's rows,
    // while other pages and other classes keep theirs.
    EXPECT_TRUE(store->restoreRemovedPage_classId("p1", 7));
    EXPECT_EQ(store->getRemovedPageIdsWithUsername_categoryId_classId("alice", "c1", 7),
              std::vector<std::string>{"p2"});
    EXPECT_TRUE(store->getRemovedPageIdsWithUsername_categoryId_classId("alice", "c2", 7).empty());
    EXPECT_EQ(store->getRemovedPageIdsWithUsername_categoryId_classId("bob", "c1", 7),
              std::vector<std::string>{"p4"});
    EXPECT_EQ(store->getRemovedPageIdsWithUsername_categoryId_classId("alice", "c1", 8),
              std::vector<std::string>{"p3"});
}

TEST_F(TeacherStoreTest, RemarksTaughtPagesAndKeywords) {
    store->initStorage();
    EXPECT_FALSE(store->getPageRemarkWithUsername_pageId("alice", "p1"));
    EXPECT_TRUE(store->addPageRemarkWithUsername_pageId_remark("alice", "p1", "first"));
    EXPECT_TRUE(store->addPageRemarkWithUsername_pageId_remark("alice", "p1", "latest"));
    // The second remark takes the place of the first, and a single delete then leaves none, so no
    // older text reappears.
    EXPECT_EQ(store->getPageRemarkWithUsername_pageId("alice", "p1"), "latest");
    EXPECT_TRUE(store->deletePageRemarkWithUsername_pageId("alice", "p1"));
    EXPECT_FALSE(store->getPageRemarkWithUsername_pageId("alice", "p1"));

    EXPECT_TRUE(store->countPageLearnedByClass_withCategoryId_pageId(3, "A", "p"));
    EXPECT_FALSE(store->countPageLearnedByClass_withCategoryId_pageId(3, "A", "p"));
    EXPECT_TRUE(store->countPageLearnedByClass_withCategoryId_pageId(3, "B", "p"));
    EXPECT_TRUE(store->countPageLearnedByClass_withCategoryId_pageId(4, "C", "p"));
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "A", "p"), 1);
    // Class 3 has rows for p under A and B, yet asking with A gives 1 and asking with C gives 2.
    // This fits a count that leaves out the lesson asked about: A leaves B, while C leaves both.
    // The C row of class 4 is not counted.
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "C", "p"), 2);
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "C", "q"), 0);
    EXPECT_TRUE(store->deletePageLearnedByClass_withCategoryId_pageId(3, "B", "p"));
    // With B deleted, just the row under A is left for class 3, so the count drops from 2 to 1.
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "C", "p"), 1);

    EXPECT_TRUE(store->getUnselectedKeywordList("c1").empty());
    EXPECT_TRUE(store->unselectKeyword_categoryId("apple", "c1"));
    EXPECT_FALSE(store->unselectKeyword_categoryId("apple", "c1"));
    EXPECT_TRUE(store->unselectKeyword_categoryId("pear", "c1"));
    EXPECT_EQ(store->getUnselectedKeywordList("c1"), (std::vector<std::string>{"apple", "pear"}));
    EXPECT_TRUE(store->reselectKeyword_categoryId("apple", "c1"));
    EXPECT_EQ(store->getUnselectedKeywordList("c1"), std::vector<std::string>{"pear"});
}

TEST_F(TeacherStoreTest, FavouriteBookKeepsOneLessonList) {
    store->initStorage();
    auto b = book("b1");
    b->categoryArray = Value::array({Value::dictionary({{"id", "c1"}, {"name", "One"}})});
    ASSERT_TRUE(store->addFavoriteBook(b));
    // A different list for the same book, so the final comparison can tell whether the first list
    // was really replaced.
    b->categoryArray = Value::array({Value::dictionary({{"id", "c2"}})});
    EXPECT_TRUE(store->addCategoryInfoOfFavoriteBook(b));
    EXPECT_TRUE(store->updateCategoryInfoOfFavoriteBook(b));
    // Starts at -1 so that a failed query cannot pass for a real count.
    int rows = -1;
    onFile([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT count(*) AS n FROM CategoryInfoOfFavoriteBook");
        if (rs && rs->next()) rows = rs->intForColumn("n");
    });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(store->getFavoriteBooks()[0]->categoryArray, b->categoryArray);

    auto noList = book("b2");
    EXPECT_FALSE(store->addCategoryInfoOfFavoriteBook(noList));
    // Deleting the favourite must take its lesson list along, or the row would be left without a
    // book.
    EXPECT_TRUE(store->deleteFavoriteBook("b1"));
    EXPECT_TRUE(store->getCategoryInfoByBookId("b1").isNil());

    // A damaged BLOB reads as no list.
    onFile([](db::Database& database) {
        // The blob is bound as a parameter from outside the store. No favourite book b3 exists,
        // and the lookup by book id does not need one.
        database.executeUpdate(
            "INSERT INTO CategoryInfoOfFavoriteBook (bookId, categoryInfo) VALUES ('b3', ?)",
            Value::data({'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2}));
    });
    EXPECT_TRUE(store->getCategoryInfoByBookId("b3").isNil());
}

// Typed remarks and keywords, book names and ids from the server: stored as they are, and no
// text can end a statement early or start another.
TEST_F(TeacherStoreTest, OutsideTextNeverChangesAStatement) {
    store->initStorage();
    // Quotes of both kinds, comment marks, a second statement, format specifiers, a trailing
    // backslash and non-ASCII text. The entries must be distinct, since each one also serves as a
    // primary id below.
    const std::string nasty[] = {"it's",         "say \"hi\"",  "x'); DROP TABLE pageRemark; --",
                                 "\" OR 1=1 --", "' OR '1'='1", "%s%n\\",
                                 "汉字 ✓"};
    // A bystander row. A condition that matched too much would overwrite or remove it, which the
    // check after the loop would show.
    ASSERT_TRUE(store->addPageRemarkWithUsername_pageId_remark("alice", "safe", "keep"));
    for (const std::string& text : nasty) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(store->addPageRemarkWithUsername_pageId_remark("alice", text, text));
        EXPECT_EQ(store->getPageRemarkWithUsername_pageId("alice", text), text);
        EXPECT_TRUE(store->unselectKeyword_categoryId(text, "c1"));
        EXPECT_TRUE(store->addFavoriteBook(book(text, text)));
        EXPECT_TRUE(store->renameFavoriteBook_newName(text, text + "!"));
        EXPECT_TRUE(store->isFavoriteBook(text));
        EXPECT_TRUE(store->addFavoriteCategory(Value::dictionary({{"id", text}, {"name", text}})));
        EXPECT_EQ(store->getFavoriteCategoryById(text).get("name").string(), text);
    }
    // "' OR '1'='1" as an id matches itself only.
    EXPECT_FALSE(store->isFavoriteBook("' OR 'a'='a"));
    EXPECT_EQ(store->getPageRemarkWithUsername_pageId("alice", "safe"), "keep");
    // Exactly one keyword and one book per text. A lower number would mean an entry was lost or
    // merged with another, a higher one that a statement added rows of its own.
    EXPECT_EQ(store->getUnselectedKeywordList("c1").size(), std::size(nasty));
    EXPECT_EQ(store->getFavoriteBooks().size(), std::size(nasty));
    EXPECT_TRUE(store->isTableExist("pageRemark"));
}

TEST_F(TeacherStoreTest, ExamSelectionDatabaseLivesInTheUserFolder) {
    // These calls are static and resolve the path from the login, so this test never opens the
    // SQLite store.
    EXPECT_EQ(TeacherStorageWrapper::getRealmPath(),
              *PathTools::getUserStorageInfoPath() + "/examCacheInfo.realm");
    auto realm = TeacherStorageWrapper::getRealm();
    ASSERT_TRUE(realm);
    ASSERT_TRUE(realm->write([&] {
        realm->add("SelectedExamInfo",
                   Value::dictionary(
                       {{"categoryId", "c1"},
                        {"type", 10},
                        {"mainCatalog", "m"},
                        {"itemArray", Value::array({Value::dictionary({{"itemId", "i1"}})})}}));
    }));
    // Asks for the database afresh instead of reusing the first handle, to show that the written
    // object can be reached from a later call.
    auto again = TeacherStorageWrapper::getRealm();
    auto found = again->objects("SelectedExamInfo");
    EXPECT_EQ(found.count(), 1u);
    storagetest::loginAs("bob");
    EXPECT_EQ(TeacherStorageWrapper::getRealm()->objects("SelectedExamInfo").count(), 0u);
    storagetest::loginAs("");
    // With nobody logged in there is no folder to hold the file, so callers must check for null
    // before using the result.
    EXPECT_EQ(TeacherStorageWrapper::getRealm(), nullptr);
}

}  // namespace
