/*
 * Checks where a student's course files are kept, what the readers accept from them, and how the
 * student cache chooses between two file trees. The fixture starts in a reset teacher-edition
 * world with alice logged in and book b1, course c1 current. The path functions read that shared
 * state at the moment of the call, so a later change of user, book or course redirects the calls
 * after it. Two tests also follow the link to the student store: a book's first course list resets
 * the stored times of its courses, and the file is written even when that store is closed.
 */
#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/TestWorld.h"

using base::Value;
using P = StudentCourseInfoPersistenceManager;

namespace {

class StudentCourseInfoTest : public TestWorld {
  protected:
    // The order matters: resetWorld drops the singletons and logs alice in, so it comes before the
    // folder is made and before the current book and course are set. A failed assertion here makes
    // GoogleTest skip the test body, so no test runs with an empty folder path.
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        user = *PathTools::getUserStorageInfoPath();
        run("b1", "c1");
    }
    // Changes shared state rather than returning anything: path calls made afterwards use this
    // book and course, while strings fetched earlier keep the old ones.
    static void run(const char* book, const char* course) {
        TestInfoManager::sharedInstance().setCurrentBookId(std::string(book));
        TestInfoManager::sharedInstance().setCurrentCategoryId(std::string(course));
    }
    // The path of alice's storage folder, not her name; expected paths are built by appending to
    // it.
    std::string user;
};

TEST_F(StudentCourseInfoTest, BookFilePaths) {
    ASSERT_TRUE(PathTools::createCachedInfoFolderPath());
    // Must stay ahead of the table below, because building the table already creates the b1
    // folder.
    EXPECT_FALSE(base::FileManager::exists(user + "/b1"));
    struct Case {
        std::string got, want;
    };
    // The calls run while the array is built, from top to bottom. An id that would climb out of
    // the folder, such as ".." for the book or "../../x" for the course, gives an empty path, and
    // so does a missing book id.
    const Case cases[] = {
        {P::getCurrentCategoryInfoFilePath(), user + "/b1/b1.category"},
        {P::getCurrentCategoryInfoFilePath(true), user + "/b1/b1.nestSelectedCategory"},
        {P::getCategoryInfoFilePathByBookId(std::string("b2")), user + "/b2/b2.category"},
        {P::getCurrentTestInfoFile(), user + "/b1/c1.test"},
        {P::getTestResourceInfoFileWithBookId_categoryId(std::string("b1"), std::string("c1")),
         user + "/b1/c1.resource"},
        {P::getCurrentExamInfoFilePath(), user + "/b1/c1.exam"},
        {P::getCurrentCandidateExamInfoFilePath(), user + "/b1/c1-new.exam"},
        {P::getAchievementFilePath(), user + "/alice.achievement"},
        {P::getCachedAchievementFilePath(), user + "/infoFile/alice.achievement"},
        {P::getCategoryInfoFilePathByBookId(std::string("..")), ""},
        {P::getTestInfoFileWithBookId_categoryId(std::string("b1"), std::string("../../x")), ""},
        {P::getTestInfoFileWithBookId_categoryId(std::nullopt, std::string("c1")), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // Asking for a course-list path made the book folders.
    EXPECT_TRUE(base::FileManager::isDirectory(user + "/b1"));
    // b2 was never the current book, so its folder can come only from the by-id call in the table.
    EXPECT_TRUE(base::FileManager::isDirectory(user + "/b2"));
}

TEST_F(StudentCourseInfoTest, CourseFilesRoundTripAndKeepTheirKind) {
    // Written before the book's course list was ever asked for: the book folder is made.
    const Value course = Value::dictionary({{"id", "c1"}, {"exercises", Value::array()}});
    ASSERT_TRUE(P::setTestInfo(course));
    EXPECT_TRUE(P::hasLocalTestInfoFile());
    EXPECT_EQ(P::getTestInfo(), course);
    ASSERT_TRUE(P::setTestResourceInfo(Value::array({"r1"})));
    EXPECT_EQ(P::getTestResourceInfo(), Value::array({"r1"}));
    // Nil is refused before it replaces anything: the array with r1 is still read back afterwards.
    EXPECT_FALSE(P::setTestResourceInfo(Value()));
    EXPECT_EQ(P::getTestResourceInfo(), Value::array({"r1"}));
    ASSERT_TRUE(P::cacheExamInfo(Value::array({"e"})));
    EXPECT_TRUE(P::hasLocalExamInfoFile());
    EXPECT_EQ(P::getExamInfo(), Value::array({"e"}));
    // The candidate goes to c1-new.exam beside c1.exam, so it does not replace the exam cached
    // above.
    ASSERT_TRUE(P::cacheCandidateExamInfo(Value::array({"newer"})));
    EXPECT_EQ(P::getInfoFromFile(P::getCurrentCandidateExamInfoFilePath()),
              Value::array({"newer"}));

    // Content of the wrong kind reads as nothing.
    ASSERT_TRUE(P::setTestInfo(Value::array({"not a course"})));
    // The write succeeded, so the kind is checked on reading: a course must be a dictionary, and
    // the exam list below must be an array.
    EXPECT_TRUE(P::getTestInfo().isNil());
    ASSERT_TRUE(P::cacheExamInfo(Value::dictionary({{"x", 1}})));
    EXPECT_TRUE(P::getExamInfo().isNil());
    ASSERT_TRUE(P::cacheExamInfo(Value("text")));
    // The general reader returned an array above, but a plain string at the top of an archive
    // reads as nil.
    EXPECT_TRUE(P::getInfoFromFile(P::getCurrentExamInfoFilePath()).isNil());
    EXPECT_TRUE(P::getInfoFromFile(std::nullopt).isNil());

    // A damaged file reads as nothing; another course of the book has none.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(P::getCurrentTestInfoFile(),
                                                       std::string("bplist00 broken")));
    // The content begins like a binary property list but has no valid body, so decoding fails and
    // the reader answers nil.
    EXPECT_TRUE(P::getTestInfo().isNil());
    run("b1", "c2");
    EXPECT_FALSE(P::hasLocalTestInfoFile());
    EXPECT_TRUE(P::getTestInfo().isNil());
}

TEST_F(StudentCourseInfoTest, FirstCourseListMarksItsCoursesAsNeverFetched) {
    // The student store opens in the student edition only.
    editiontest::useStudentEdition();
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();
    ASSERT_TRUE(store->isOpen());
    // Gives c1 a stored time, so that the reset made by the first course list can be seen.
    store->saveCategoryLastModified_withCategoryId(500, "c1");
    ASSERT_TRUE(store->hasCachedCategoryInfo("c1"));

    // Two entries carry ids. The bare string and the entry without an id must be passed over when
    // courses are marked, yet the whole tree is stored and read back unchanged.
    const Value tree = Value::dictionary({{"list", Value::array({
                                                       Value::dictionary({{"id", "c1"}}),
                                                       Value::dictionary({{"id", "c2"}}),
                                                       Value("stray"),
                                                       Value::dictionary({{"name", "no id"}}),
                                                   })}});
    ASSERT_TRUE(P::setCategoryInfo_bookId(tree, std::string("b1")));
    EXPECT_TRUE(P::hasLocalCategoryInfoFileByBookId(std::string("b1")));
    EXPECT_EQ(P::getCategoryInfoByBookId(std::string("b1")), tree);
    // The 500 stored for c1 no longer counts, because this was the first list written for b1.
    EXPECT_FALSE(store->hasCachedCategoryInfo("c1"));
    const auto host = ServerManager::sharedInstance().getHost();
    ASSERT_TRUE(host);
    // c2 had no stored time before; the list gave it one of "0", looked up by course and server
    // host.
    EXPECT_EQ(store->getCategoryLastModifiedInfoByCategoryId_server("c2", *host), "0");

    // Writing the list again leaves the stored times alone.
    store->saveCategoryLastModified_withCategoryId(700, "c1");
    // Without a book id the current book b1 is used. Its list file exists by now, so the 700
    // survives.
    ASSERT_TRUE(P::setCategoryInfo(tree));
    EXPECT_EQ(store->getLastModified("c1"), 700);
}

TEST_F(StudentCourseInfoTest, StudentStoreNeverOpensInTheTeacherEdition) {
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(base::FileManager::exists(user + "/courseInfo.db"));
    // Writing the course list does not depend on the store: it succeeds while the store is closed,
    // and the time then reads as 0.
    EXPECT_TRUE(P::setCategoryInfo(
        Value::dictionary({{"list", Value::array({Value::dictionary({{"id", "c1"}})})}})));
    EXPECT_EQ(store->getLastModified("c1"), 0);
}

TEST_F(StudentCourseInfoTest, AchievementAndItsUnsentCopy) {
    ASSERT_TRUE(PathTools::createCachedInfoFolderPath());
    EXPECT_FALSE(P::getAchievement());
    auto achievement = std::make_shared<Achievement>();
    achievement->setWordSummary(42);  // the totals come from the word statistics when read
    ASSERT_TRUE(P::saveAchievement(achievement));
    EXPECT_TRUE(P::hasLocalArchievementInfoFile());
    auto read = P::getAchievement();
    ASSERT_TRUE(read);
    // The 42 that was saved is replaced on reading by the store's own word total; the unsent copy
    // below gives back the 42.
    EXPECT_EQ(read->wordSummary(),
              StudentStorageWrapper::sharedInstance()->getTotalLearnedWordCount());
    EXPECT_FALSE(P::getCachedAchievement());
    ASSERT_TRUE(P::cacheAchievement(achievement));
    ASSERT_TRUE(P::getCachedAchievement());
    EXPECT_EQ(P::getCachedAchievement()->wordSummary(), 42);

    // Another archive in the achievement file is not an achievement.
    ASSERT_TRUE(
        PLECourseInfoCacheManager::writeArchive(Value::array({1}), P::getAchievementFilePath()));
    EXPECT_FALSE(P::getAchievement());
    // Without a user name there is no file name to build, so the path is empty and saving fails.
    storagetest::loginAs("");
    EXPECT_EQ(P::getAchievementFilePath(), "");
    EXPECT_FALSE(P::saveAchievement(achievement));
}

TEST_F(StudentCourseInfoTest, ScoresArePerUserWithoutTheEditionPrefix) {
    EXPECT_EQ(P::getLastTotalScore(), 0);
    P::setLastTotalScore(120);
    P::setLastTodayScore(7);
    auto& defaults = base::UserDefaults::standard();
    // The key is the user name, a hyphen and the score's name. Bob's keys were never written, so
    // his scores read as 0.
    EXPECT_EQ(defaults.integerForKey("alice-LastTotalScore"), 120);
    EXPECT_EQ(defaults.integerForKey("alice-LastTodayScore"), 7);
    storagetest::loginAs("bob");
    EXPECT_EQ(P::getLastTotalScore(), 0);
    EXPECT_EQ(P::getLastTodayScore(), 0);
}

// The student cache uses the catalog tree for a course opened from a catalog and the user's
// per-book files otherwise.
TEST_F(StudentCourseInfoTest, CacheFollowsTheStudyType) {
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    // The catalog id becomes part of the folder name: 7 leads to courseInfoCache/catalog7.
    cache->setCurrentCatalogId(7);
    const std::string K = user + "/courseInfoCache/catalog7";
    EXPECT_EQ(cache->getCurrentTestInfoFilePath(), K + "/select/b1/c1.course");
    EXPECT_EQ(cache->getCurrentExamInfoFilePath(), K + "/select/b1/c1.exam");
    EXPECT_EQ(cache->getCurrentCandidateExamInfoFilePath(), K + "/select/b1/c1-new.exam");
    EXPECT_FALSE(cache->cacheExamInfo(Value()));
    ASSERT_TRUE(cache->cacheExamInfo(Value::array({"tree"})));
    ASSERT_TRUE(cache->cacheCandidateExamInfo(Value::array({"tree-new"})));
    EXPECT_TRUE(cache->hasLocalExamInfoFile());
    EXPECT_EQ(cache->getExamInfo(), Value::array({"tree"}));
    EXPECT_FALSE(P::hasLocalExamInfoFile());

    // Study type 3 moves the test and exam paths to the per-book files. The lookup by file name
    // stays in the catalog tree.
    StudentGlobal::sharedInstance().setStudyType(3);
    EXPECT_EQ(cache->getCurrentTestInfoFilePath(), user + "/b1/c1.test");
    EXPECT_EQ(cache->getCurrentExamInfoFilePath(), user + "/b1/c1.exam");
    EXPECT_EQ(cache->getCurrentExamInfoFilePathByFileName("x.exam"), K + "/select/b1/x.exam");
    EXPECT_FALSE(cache->hasLocalExamInfoFile());
    EXPECT_TRUE(cache->getExamInfo().isNil());
    // Lands in the per-book file, where the persistence manager finds it too. The tree's copy is
    // untouched, as the switch back to type 0 shows.
    ASSERT_TRUE(cache->cacheExamInfo(Value::array({"book"})));
    EXPECT_EQ(P::getExamInfo(), Value::array({"book"}));
    EXPECT_EQ(cache->getExamInfo(), Value::array({"book"}));

    StudentGlobal::sharedInstance().setStudyType(0);
    EXPECT_EQ(cache->getExamInfo(), Value::array({"tree"}));
    // A book id that climbs out of the tree gives an empty path, and caching then fails instead of
    // writing elsewhere.
    run("../..", "c1");
    EXPECT_EQ(cache->getCurrentExamInfoFilePath(), "");
    EXPECT_FALSE(cache->cacheExamInfo(Value::array({"x"})));
}

// The search goes down into the first entry that has a list of its own and returns that list. In
// the nested case g is entered, giving x, and its siblings on both sides are lost. Where no entry
// has a list, the level itself is returned, as with a and b.
TEST(CategoryListByInfo, FirstBranchWithSubLevelsWins) {
    const auto ids = [](const Value& list) {
        std::vector<std::string> out;
        for (const Value& v : list.items()) out.push_back(v.get("id").stringValue());
        return out;
    };
    const Value leaf = Value::dictionary(
        {{"list",
          Value::array({Value::dictionary({{"id", "a"}}), Value::dictionary({{"id", "b"}})})}});
    EXPECT_EQ(ids(StudentCourseInfoPersistenceManager::getCategoryListByInfo(leaf)),
              (std::vector<std::string>{"a", "b"}));
    const Value nested = Value::dictionary(
        {{"list",
          Value::array({
              Value::dictionary({{"id", "dropped"}}),
              Value::dictionary(
                  {{"id", "g"}, {"list", Value::array({Value::dictionary({{"id", "x"}})})}}),
              Value::dictionary({{"id", "never visited"}}),
          })}});
    EXPECT_EQ(ids(StudentCourseInfoPersistenceManager::getCategoryListByInfo(nested)),
              (std::vector<std::string>{"x"}));
    EXPECT_TRUE(StudentCourseInfoPersistenceManager::getCategoryListByInfo(Value()).empty());
}

}  // namespace
