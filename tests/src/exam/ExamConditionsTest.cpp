// The conditions of exam making and their data: the per-user exam level and the catalog it
// chooses, the archived condition record, the topic lists, the knowledge-point search and
// catalogue levels, and the cached exam item files.

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/KnowledgePointTableViewController.h"
#include "src/exam/SelectionExamConditionSettingView.h"
#include "src/exam/TopicTableView.h"
#include "src/exam/data/ExamItemsCacheManager.h"
#include "src/exam/data/ExamSelectConditionInfo.h"
#include "src/exam/data/UserLevelManager.h"
#include "testing/TestWorld.h"

namespace exam_conditions_test {

using base::Value;

// Drives the stored exam settings through the managers' own calls and the choosing rules through
// static functions that need no storage. Level and item files are real files in the test world's
// storage, which the fixture resets for the user "teacher" before each test. The item cache also
// depends on the current course in TeacherGlobal, so its test sets that before asking for a path.
// The knowledge-point controllers are built straight from parsed records and are only read, not
// shown.
class ExamConditionsTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The base world has to be up before storage is reset. The tests count on the reset: the
        // first level check expects that there is no file at all.
        storagetest::resetWorld("teacher");
    }
};

// Saves for two users, then reads back through the file, so that the key, the overwrite and the
// catalog choice are checked together.
TEST_F(ExamConditionsTest, LevelsAreKeptPerExactUserNameAndChooseTheCatalog) {
    auto& levels = UserLevelManager::sharedInstance();
    EXPECT_FALSE(levels.getLevelInfo().isDictionary()) << "no file yet";
    // A user without a level gets the same catalog as 高中, so a missing level still leads to a
    // usable path.
    EXPECT_EQ(UserLevelManager::knowledgePointFileSubPath(std::nullopt), "knowledge/catalog2.json");

    // The two saves for Teacher, with one for bob between them, make three writes but only two
    // entries, as the count below shows.
    levels.saveLevelToLocal_user("初中", "Teacher");
    levels.saveLevelToLocal_user("高中", "bob");
    levels.saveLevelToLocal_user("初中", "Teacher");
    EXPECT_EQ(levels.getLevelByUserName("Teacher"), "初中");
    EXPECT_EQ(levels.getLevelByUserName("teacher"), std::nullopt) << "names are compared exactly";
    EXPECT_EQ(levels.getLevelInfo().count(), 2u) << "saving again keeps one entry per user";
    // 初中 leads to catalog1 and 高中 to catalog2.
    EXPECT_EQ(UserLevelManager::knowledgePointFileSubPath(levels.getLevelByUserName("Teacher")),
              "knowledge/catalog1.json");
    EXPECT_EQ(UserLevelManager::knowledgePointFileSubPath(levels.getLevelByUserName("bob")),
              "knowledge/catalog2.json");

    // The file lies in the server's folder under its own name, shared by its users.
    const std::string path = levels.userExamLevelFilePath();
    // Only the end of the path is compared, because the folders above it depend on the test world.
    EXPECT_NE(path.find("/userExamLevel.plist"), std::string::npos);
    ASSERT_TRUE(base::FileManager::exists(path));

    // A damaged file reads as nothing and the next save starts afresh.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, base::Bytes{'b', 'a', 'd'}));
    // The three bytes "bad" are no property list; the reader gives no level instead of failing.
    EXPECT_EQ(levels.getLevelByUserName("Teacher"), std::nullopt);
    levels.saveLevelToLocal_user("高中", "Teacher");
    EXPECT_EQ(levels.getLevelByUserName("Teacher"), "高中");
    // The save after the damage wrote a file with Teacher alone. Nothing of bob's earlier entry
    // could be read back, so it is lost.
    EXPECT_EQ(levels.getLevelByUserName("bob"), std::nullopt);
}

// Makes a round trip through the archive with values that differ from the defaults, so that a
// field that was skipped cannot pass by accident.
TEST_F(ExamConditionsTest, ConditionRecordArchivesItsNumbersButNotTheRegion) {
    ExamSelectConditionInfo::registerForArchiving();
    auto info = ExamSelectConditionInfo::create();
    // These defaults come from create(): ten items and the region 全国.
    EXPECT_EQ(info->totalExamItemCount, 10);
    EXPECT_EQ(info->region, "全国");
    info->knowledgePoint = "一般现在时";
    info->totalExamItemCount = 25;
    info->examLibType = 3;
    info->difficulty = 2;
    const base::Bytes bytes = base::KeyedArchive::archivedDataWithRootObject(
        std::static_pointer_cast<base::Archivable>(info));
    auto back = base::KeyedArchive::unarchiveObjectOf<ExamSelectConditionInfo>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->knowledgePoint, "一般现在时");
    EXPECT_EQ(back->totalExamItemCount, 25);
    EXPECT_EQ(back->examLibType, 3);
    EXPECT_EQ(back->difficulty, 2);
    // The field comes back empty and not as 全国, so code that reads an unarchived record must
    // handle a missing region.
    EXPECT_EQ(back->region, std::nullopt) << "the region is not archived";
    // The grades were never set, and the round trip keeps them unset instead of turning them into
    // an empty list.
    EXPECT_FALSE(back->gradeArray.has_value());
}

// The type number picks a key of the JSON object: 1 reads 阅读理解 and 2 reads 完形填空. Type 0 has no key
// and gives an empty list.
TEST_F(ExamConditionsTest, TopicsOfEachTypeComeFromTheirKey) {
    // The middle entry of the first list has a title but no name, so type 1 yields two topics from
    // three entries, in file order.
    const std::string file =
        R"({"阅读理解": [{"name": "校园生活"}, {"title": "no name"}, {"name": "旅行"}],
            "完形填空": [{"name": "家庭"}]})";
    // The last three cases are an array at the top level, broken JSON and a key whose value is a
    // string. Each gives an empty list and no error.
    struct Case {
        const char* text;
        std::int64_t type;
        std::vector<std::string> topics;
    } cases[] = {
        {file.c_str(), 1, {"校园生活", "旅行"}},
        {file.c_str(), 2, {"家庭"}},
        {file.c_str(), 0, {}},
        {"[1, 2]", 1, {}},
        {"{broken", 2, {}},
        {R"({"阅读理解": "not a list"})", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TopicTableView::topicsOfType(c.text, c.type), c.topics);
    }
}

// The search text is split at spaces and every word must occur somewhere in the name, in any
// order.
TEST_F(ExamConditionsTest, SearchWantsEveryWordInAnyCase) {
    // For "there was" the first word is found in "There Be 句型" but "was" is not, so the name
    // fails. A search of blanks holds no words, so nothing can fail and every name matches.
    struct Case {
        const char* name;
        const char* search;
        bool matches;
    } cases[] = {
        {"There Be 句型", "be there", true},   {"There Be 句型", "THERE 句型", true},
        {"There Be 句型", "there was", false}, {"一般现在时", "   ", true},
        {"一般现在时", "现在  一般", true},    {"名词复数", "形容词", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.search);
        EXPECT_EQ(SelectionExamConditionSettingView::nameMatchesSearch(c.name, c.search),
                  c.matches);
    }
}

TEST_F(ExamConditionsTest, CatalogueLevelsFollowThePaths) {
    // A path lists the groups from the outside in, parted by "|". The group 名词 stands under both
    // 词法 and 句法 on purpose, and one record has no path.
    const Value records = base::Json::parse(R"([
        {"name": "一般现在时", "path": "时态"},
        {"name": "名词复数", "path": "词法|名词"},
        {"name": "可数名词", "path": "词法|名词"},
        {"name": "比较级", "path": "词法|形容词"},
        {"name": "no path"},
        {"name": "宾语从句", "path": "句法|名词"}])")
                              .value;
    auto top = KnowledgePointTableViewController::initWithStyle_info_selectedKnowledgePointArray(
        ui::TableViewStyle::Grouped, records, {});
    // Sections are the first path parts in order of first appearance. The record without a path
    // adds no section and no row.
    EXPECT_EQ(top->sectionArray(), (std::vector<std::string>{"时态", "词法", "句法"}));
    ASSERT_EQ(top->rowInfoArray().size(), 3u);
    EXPECT_EQ(top->rowInfoArray()[0], (std::vector<std::string>{"一般现在时"}));
    // The flags run parallel to the rows. 一般现在时 has the one-part path 时态, so it is a point itself
    // and opens no further level; the rows of the next section are groups and do.
    EXPECT_EQ(top->hasSubItemsArray()[0], (std::vector<bool>{false}));
    EXPECT_EQ(top->rowInfoArray()[1], (std::vector<std::string>{"名词", "形容词"}))
        << "a group is listed once";
    EXPECT_EQ(top->hasSubItemsArray()[1], (std::vector<bool>{true, true}));

    // The group reached from two sections lists the points of both.
    auto nouns = KnowledgePointTableViewController::
        initWithStyle_info_currentGroupTitle_nestIndex_selectedKnowledgePointArray(
            ui::TableViewStyle::Grouped, records, std::string("名词"), 2, {});
    ASSERT_EQ(nouns->rowInfoArray().size(), 1u);
    // 比较级 is left out because its group is 形容词. The rest keep the order of the records, whichever
    // section they came from.
    EXPECT_EQ(nouns->rowInfoArray()[0],
              (std::vector<std::string>{"名词复数", "可数名词", "宾语从句"}));
}

TEST_F(ExamConditionsTest, CachedItemFilesMakeTheirFoldersAndRefuseOddNames) {
    // The course id becomes a folder of the path, so it has to be set before the cache is used.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c11"));
    ExamItemsCacheManager cache("preview");
    EXPECT_FALSE(cache.hasCachedInfo());
    EXPECT_TRUE(cache.getExamItemIdList().empty());
    ASSERT_TRUE(cache.saveExamItems(
        base::Json::parse(
            R"([{"id": "q1", "type": "multiple_choice"}, {"type": "no id"}, {"id": "q2"}])")
            .value))
        << "the first save makes cachedExamItem/c11";
    const auto path = cache.getCachedExamItemsFilePath();
    ASSERT_TRUE(path);
    EXPECT_NE(path->find("/cachedExamItem/c11/preview.exam"), std::string::npos);
    // The entry without an id is passed over, while q2 is listed although it has no type.
    EXPECT_EQ(cache.getExamItemIdList(), (std::vector<std::string>{"q1", "q2"}));

    // The path follows the current course.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c12"));
    // The same cache object now looks in the folder of c12, where nothing was saved; the path is
    // worked out at each call and not kept from construction.
    EXPECT_FALSE(cache.hasCachedInfo());
    // Going back to c11 matters: the removal works on the current course's file and would
    // otherwise miss the one saved above.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c11"));
    cache.removeCachedInfo();
    EXPECT_FALSE(cache.hasCachedInfo());
    cache.removeCachedInfo();  // a missing file is no error

    // A name that climbs out of the folder, holds a slash, is empty or starts with a dot gets no
    // path.
    for (const char* id : {"../escape", "a/b", "", ".hidden"}) {
        SCOPED_TRACE(id);
        ExamItemsCacheManager odd(id);
        EXPECT_FALSE(odd.getCachedExamItemsFilePath());
        // Without a path the save reports failure, even for an empty list.
        EXPECT_FALSE(odd.saveExamItems(Value::array()));
    }
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("../c11"));
    // The cache's own name "preview" is still valid here, so the refusal comes from the course id
    // alone.
    EXPECT_FALSE(cache.getCachedExamItemsFilePath()) << "nor is a course id a path";
}

}  // namespace exam_conditions_test
