/*
 * Checks the cache of catalogs, books and courses on disk, the per-server store of resource verify
 * codes, and the rule for what counts as a course document. Cache paths hang on the logged-in
 * user's folder, and many also on the current catalog id, so both must be set before a path is
 * asked for. Saves and reads go through these paths: an unusable id gives an empty path and the
 * save answers false, while a missing or damaged file reads as nil.
 */
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/CommonStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

class CourseInfoCacheTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        cache = TeacherCourseInfoCacheManager::sharedInstance();
        // The path is optional and exists only while a user is logged in; resetWorld has taken
        // care of that, so it can be unwrapped here.
        user = *PathTools::getUserStorageInfoPath();
        C = user + "/courseInfoCache";
    }
    std::shared_ptr<TeacherCourseInfoCacheManager> cache;
    std::string user, C;
};

TEST_F(CourseInfoCacheTest, TreePaths) {
    cache->setCurrentCatalogId(7);
    struct Case {
        std::string got, want;
    };
    // The catalog list, the learned counts and the preference belong to the user as a whole and
    // carry no catalog id. Shelf, book, course and class files lie under the current catalog, here
    // 7. The default picture and the cover take their catalog as an argument, so they ignore the
    // 7, and covers lie outside courseInfoCache.
    const Case cases[] = {
        {cache->getCatalogInfoCacheFilePath(), C + "/courseCatalog"},
        {cache->getCatalogInfoLearnedCountCacheFilePath(), C + "/courseCatalogLearnedCount"},
        {cache->getPreferenceInfoCacheFilePath(), C + "/preference"},
        {cache->getBookShelfInfoCacheFilePath(), C + "/catalog7/select/bookShelfInfo"},
        {cache->getBookCategoryInfoCachePathByBookId("12"),
         C + "/catalog7/select/12/courseListInfo"},
        {cache->getCourseInfoCachePathBySubPath_andcourseId("select/12", "c9"),
         C + "/catalog7/select/12/c9.course"},
        {cache->getCourseResourceInfoCachePathBySubPath_andcourseId("recommend/3", "c9"),
         C + "/catalog7/recommend/3/c9.resource"},
        {cache->getClassLastChoiceInfoCacheFilePath(), C + "/catalog7/classLastChoice"},
        {cache->getCourseLastChoiceInfoCacheFilePathByClassId(3),
         C + "/catalog7/3/courseLastChoice"},
        {cache->getRecommendCourseListCacheFilePathByClassId(3), C + "/catalog7/3/courseList"},
        {cache->getDefaultPicturePathWithCatalogId(5), C + "/catalog5/default.png"},
        {cache->getCachedCatalogCoverFilePathWithCatalog(12),
         user + "/catalog_covers/12/cover.jpg"},
        {cache->getCachedCatalogCoverFilePathWithCatalog(std::nullopt), ""},
        {PLECourseInfoCacheManager::getCachedCourseInfoSubPathByBookId("12"), "select/12"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // Catalog 0 gets a folder like any other id, so it does not mean "no catalog" to the path
    // functions.
    cache->setCurrentCatalogId(0);
    EXPECT_EQ(cache->getBookShelfInfoCacheFilePath(), C + "/catalog0/select/bookShelfInfo");
}

TEST_F(CourseInfoCacheTest, UnsafeIdsNameNoPath) {
    // The length 3 is needed for the last id: built from the plain literal, the string would end
    // at the zero byte and be a harmless "a". In a file call that byte would cut the path short.
    for (const std::string& bad : {std::string(".."), std::string("../x"), std::string("a/b"),
                                   std::string(), std::string("a\0b", 3)}) {
        EXPECT_EQ(cache->getBookCategoryInfoCachePathByBookId(bad), "") << bad;
        EXPECT_EQ(cache->getCourseInfoCachePathBySubPath_andcourseId("select/1", bad), "") << bad;
    }
    // A sub path may contain a slash, as in "select/12", so it is judged part by part: no "..", no
    // empty part, and no slash at the front.
    for (const char* badSub : {"../..", "select/../../x", "/etc", "select//1", ""}) {
        EXPECT_EQ(cache->getCourseInfoCachePathBySubPath_andcourseId(badSub, "c1"), "") << badSub;
    }
    EXPECT_FALSE(
        cache->cacheCourseInfo_subPath_courseId(Value::dictionary(), "select/../../..", "x"));
    // With an empty user name there is no user folder to build on, so the path is empty and saving
    // fails instead of writing somewhere else.
    storagetest::loginAs("");
    EXPECT_EQ(cache->getCatalogInfoCacheFilePath(), "");
    EXPECT_FALSE(cache->cachedCatalogInfo(Value::array()));
}

TEST_F(CourseInfoCacheTest, ArchivesRoundTripAndDamageReadsAsNothing) {
    const Value catalogs =
        Value::array({Value::dictionary({{"id", 7}}), Value::dictionary({{"id", 101}})});
    EXPECT_TRUE(cache->getCachedCatalogInfo().isNil());
    ASSERT_TRUE(cache->cachedCatalogInfo(catalogs));
    // Nil is refused before anything is written, so the list saved just before is still there on
    // the next line.
    EXPECT_FALSE(cache->cachedCatalogInfo(Value()));
    EXPECT_EQ(cache->getCachedCatalogInfo(), catalogs);
    // The folders are made for the ids in the cached catalog list, 7 and 101, so the list has to
    // be saved first.
    cache->createCatalogCacheFolders();
    for (const char* folder : {"/catalog7/select", "/catalog7/recommend", "/catalog101/select"}) {
        EXPECT_TRUE(base::FileManager::isDirectory(C + folder)) << folder;
    }
    // The shelf and book calls below work on the current catalog, which must be one whose folders
    // were just made.
    cache->setCurrentCatalogId(7);
    const Value shelf = Value::array({Value::dictionary({{"id", "12"}, {"title", "书"}})});
    ASSERT_TRUE(cache->cacheBookShelfInfo(shelf));
    EXPECT_TRUE(cache->hasCachedBookShelfInfo());
    EXPECT_EQ(cache->getCachedBookShelfInfo(), shelf);

    // This question has a side effect: it creates the book's folder, and the course saved below
    // goes into that folder.
    EXPECT_FALSE(cache->hasCachedBookCategoryInfoByBookId("12"));
    EXPECT_TRUE(
        base::FileManager::isDirectory(C + "/catalog7/select/12"));  // made even when answering no

    const Value course = Value::dictionary(
        {{"id", "c9"}, {"exercises", Value::array({Value::dictionary({{"type", 0}})})}});
    ASSERT_TRUE(cache->cacheCourseInfo_subPath_courseId(course, "select/12", "c9"));
    // The book id "12" and the sub path "select/12" lead to the same file, so a course saved with
    // one form is found with the other.
    EXPECT_TRUE(cache->hasCachedCourseInfoByBookId_andCourseId("12", "c9"));
    EXPECT_EQ(cache->getCachedCourseInfoBySubPath_courseId("select/12", "c9"), course);
    // A recommended course caches although nothing made its class folder before.
    ASSERT_TRUE(cache->cacheCourseInfo_subPath_courseId(course, "recommend/3", "c9"));
    EXPECT_EQ(cache->getCachedCourseInfoBySubPath_courseId("recommend/3", "c9"), course);

    // Unlike a recommended course, a class's course list does not create its folder. Class 3 gets
    // one here and can save its list; class 4 has none and is refused.
    ASSERT_TRUE(cache->createRecommendClassFolderWithClassId(3));
    ASSERT_TRUE(cache->cacheRecommendClassLastChoiceInfo(Value::dictionary({{"id", 3}})));
    ASSERT_TRUE(cache->cacheRecommendCourseListInfo_ClassId(Value::array({Value("x")}), 3));
    EXPECT_EQ(cache->getCachedRecommendClassLastChoiceInfo().get("id").intValue(), 3);
    EXPECT_FALSE(
        cache->cacheRecommendCourseListInfo_ClassId(Value::array(), 4));  // no folder for class 4

    ASSERT_TRUE(base::FileManager::writeFileAtomically(cache->getBookShelfInfoCacheFilePath(),
                                                       std::string("damaged")));
    EXPECT_TRUE(cache->getCachedBookShelfInfo().isNil());

    ASSERT_TRUE(
        cache->cachedPreferenceInfo(Value::dictionary({{"selectedLevels", Value::array()}})));
    base::FileManager::writeFileAtomically(C + "/notAFolder", std::string("x"));
    const auto folders = cache->getCatalogFolderList();
    // The two folders are catalog7 and catalog101, the ones made from the cached list.
    EXPECT_EQ(folders.size(), 2u);  // preference and plain files are skipped
    // Clearing the course lists removes the shelf but is separate from clearing the catalog list,
    // which has its own call below.
    cache->clearCachedCourseListInfo();
    EXPECT_FALSE(cache->hasCachedBookShelfInfo());
    cache->clearCachedCatalogInfo();
    EXPECT_TRUE(cache->getCachedCatalogInfo().isNil());
}

TEST_F(CourseInfoCacheTest, CommonStoreJudgesUpdatableFilesPerServer) {
    auto& common = CommonStorageWrapper::sharedInstance();
    // Before initialize the store has no open database and answers false, so nothing is updated on
    // the strength of a missing record.
    EXPECT_FALSE(
        common.canUpdateJudgeByResourceFileName_verifyCode("config/a.json", "A"));  // closed
    common.initialize();
    EXPECT_EQ(CommonStorageWrapper::getCommonUserDbpath(),
              *PathTools::getHostStorageInfoPath() + "/common.db");
    // The name contains a quote and SQL text. The calls below can only find it again if it reaches
    // the database as a plain value and not as part of the statement.
    const std::string file = "config/x'; DROP TABLE UpdatableResource; --.json";
    // A file without a stored code may be updated, and so may one whose code differs. After saving
    // "A", "A" answers false and "B" true; saving "B" then replaces the old code.
    EXPECT_TRUE(common.canUpdateJudgeByResourceFileName_verifyCode(file, "A"));
    common.saveNewVerifyCode_forResourceFileName("A", file);
    EXPECT_FALSE(common.canUpdateJudgeByResourceFileName_verifyCode(file, "A"));
    EXPECT_TRUE(common.canUpdateJudgeByResourceFileName_verifyCode(file, "B"));
    common.saveNewVerifyCode_forResourceFileName("B", file);
    EXPECT_FALSE(common.canUpdateJudgeByResourceFileName_verifyCode(file, "B"));
    storagetest::loginAs("bob");  // same server, same codes
    EXPECT_FALSE(common.canUpdateJudgeByResourceFileName_verifyCode(file, "B"));
    storagetest::selectServer(2);
    // The database lies in the server's own folder, so after a change of server the store must be
    // opened again. Server 2 has no code for this file yet, and "B" counts as new.
    common.initialize();
    EXPECT_TRUE(common.canUpdateJudgeByResourceFileName_verifyCode(file, "B"));
}

}  // namespace

namespace {

// What the course screen can be built from. A page may name an exam item's kind in place of its
// number (the student's run shows it as an exam page); any other text is damage.
TEST(CourseDocumentTest, ExamItemKindsArePagesAndOtherTextIsNot) {
    // A page's type may be absent, a number (9.0 is accepted too) or one of the exam kinds in its
    // exact lower-case spelling, so "Reading_Comprehension" fails. The "listening" list is held to
    // the same rule as "exercises". The entries of "types" must be numbers, so the text "9" is
    // refused, and the outermost value must be a dictionary, not an array.
    const struct {
        const char* json;
        bool document;
    } cases[] = {
        {R"({"types": [0], "exercises": [{"type": 0}, {"type": 9.0}, {}]})", true},
        {R"({"types": [9, 10], "exercises": [{"type": "reading_comprehension"},)"
         R"( {"type": "jumbled_sentence"}, {"type": "multiple_choice"}, {"type": 9}]})",
         true},
        {R"({"types": [0], "exercises": [{"type": "zero"}]})", false},
        {R"({"types": [0], "exercises": [{"type": "Reading_Comprehension"}]})", false},
        {R"({"types": [0], "exercises": [{"type": 0}], "listening": [{"type": "x"}]})", false},
        {R"({"types": ["9"], "exercises": []})", false},
        {R"([{"type": 0}])", false},
    };
    for (const auto& c : cases) {
        const auto parsed = base::Json::parse(c.json);
        // Each text must be valid JSON, so that a "false" below comes from the document check and
        // not from a parse error.
        ASSERT_TRUE(parsed.ok()) << c.json;
        EXPECT_EQ(PLECourseInfoCacheManager::isCourseDocument(parsed.value), c.document) << c.json;
    }
}

}  // namespace
