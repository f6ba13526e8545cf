// The exam-item selection store on a real file of the logged-in teacher: ticking and unticking
// items, which items count as selected or as repeated across the courses of a catalog, the
// selection handed out by type and rule, and the removal and re-keying of whole selections.

#include "src/exam/data/ExamItemInfoManager.h"

#include <gtest/gtest.h>

#include <set>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "db/ObjectStore.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/TestWorld.h"

namespace examselectiontest {

// Works through the shared manager as the exam pages do, and compares what the store holds
// afterwards. Ticking takes its type and rule from the manager, its catalog from the course cache
// and its course from TeacherGlobal, so all four must be set before an item is added; the longer
// add call takes them as arguments instead. Records are turned into short strings, so that one
// comparison covers course, rule, type, catalog, items and order. Several calls without a course
// argument work on the current course, c1 unless a test changes it.
constexpr std::int64_t kChoice = ExamItemInfoManager::kTypeMultipleChoice;
constexpr std::int64_t kReading = ExamItemInfoManager::kTypeReading;
constexpr std::int64_t kCloze = ExamItemInfoManager::kTypeCloze;

// Keeps the order of the items, so comparing the result checks the order as well.
std::vector<std::string> ids(const std::vector<ExamItemInfo>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.itemId);
    return out;
}

// One line per record: "<course>/<rule>/<type>@<catalog>: item item ...".
std::vector<std::string> lines(const std::vector<SelectedExamInfo>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) {
        // A record without items ends at the colon, so an empty record that was left behind would
        // show up in a comparison.
        std::string line = r.categoryId + "/" + r.selectRule + "/" + std::to_string(r.type) + "@" +
                           r.mainCatalog + ":";
        for (const auto& item : r.itemArray) line += " " + item.itemId;
        out.push_back(line);
    }
    return out;
}

// Builds a record in memory only; nothing is stored until it is handed to the manager. The items
// carry just their ids.
SelectedExamInfo record(const std::string& catalog, const std::string& course, std::int64_t type,
                        const std::string& rule, const std::vector<std::string>& items = {}) {
    SelectedExamInfo info;
    info.mainCatalog = catalog;
    info.categoryId = course;
    info.type = type;
    info.selectRule = rule;
    for (const auto& id : items) {
        ExamItemInfo item;
        item.itemId = id;
        info.itemArray.push_back(item);
    }
    return info;
}

class ExamItemInfoManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        // The catalog 101 and the course c1 are what ticking picks up unseen, and the expected
        // lines name them.
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
        TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("c1"));
    }
    ExamItemInfoManager& manager() { return ExamItemInfoManager::sharedInstance(); }
    // Ticks as the page does: under the browsed type and rule of the current course.
    void tick(const std::string& item, std::int64_t type, const std::string& rule) {
        // Type and rule come before the add, because the call with only an item id reads both from
        // the manager.
        manager().setCurrentExamItemType(type);
        manager().setSelectRule(rule);
        manager().addItemByItemId(item);
    }
    // Counts the stored items of all courses together, which reveals items that stay in the store
    // after their record is gone.
    std::size_t storedItemObjects() {
        return TeacherStorageWrapper::getRealm()->objects("ExamItemInfo").count();
    }
};

// Course, rule and type together pick the record, so q1 may stand once under 时态 and once under 从句.
TEST_F(ExamItemInfoManagerTest, TickingKeepsOneRecordPerCourseRuleAndTypeWithoutDuplicates) {
    tick("q1", kChoice, "时态");
    tick("q2", kChoice, "时态");
    tick("q1", kChoice, "时态");  // again: no second entry
    tick("q1", kChoice, "从句");  // another rule: its own record
    tick("r1", kReading, "环保");
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(202);
    tick("q3", kChoice, "时态");  // the record keeps the catalog it was made under
    // q3 was ticked under catalog 202 but joins the first record, which still says 101. Records
    // come in the order they were first made.
    EXPECT_EQ(lines(manager().getExamInfoByCategoryId("c1")),
              (std::vector<std::string>{"c1/时态/0@101: q1 q2 q3", "c1/从句/0@101: q1",
                                        "c1/环保/1@101: r1"}));
    // Without a course the question is about the current one, c1; the next two checks name the
    // course themselves.
    EXPECT_TRUE(manager().isItemSelectedByItemId("q1"));
    EXPECT_TRUE(manager().isItemSelectedByItemId("r1", "c1"));
    EXPECT_FALSE(manager().isItemSelectedByItemId("q1", "c2"));

    // The file is the teacher's: another user sees none of it, and it outlives the manager.
    ExamItemInfoManager::resetForTesting();
    // Asking again makes a new manager, so this answer can only come from the file.
    EXPECT_TRUE(manager().isItemSelectedByItemId("q2"));
    storagetest::loginAs("bob");
    EXPECT_FALSE(manager().isItemSelectedByItemId("q2"));
}

// An empty item id, an empty course and a missing current course each leave the store without a
// record.
TEST_F(ExamItemInfoManagerTest, MissingIdsAddAndFindNothing) {
    manager().addItemByItemId("", "101", "c1", kChoice, "时态");
    manager().addItemByItemId("q1", "101", "", kChoice, "时态");
    // With no current course a tick has nowhere to go, and the question after it finds nothing
    // either.
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::nullopt);
    tick("q1", kChoice, "时态");
    EXPECT_FALSE(manager().isItemSelectedByItemId("q1"));
    EXPECT_TRUE(manager().getExamInfoByCategoryId("").empty());
    EXPECT_TRUE(manager().getCategoryIdList().empty());
    // Without a logged-in user there is no store at all.
    storagetest::loginAs("");
    manager().addItemByItemId("q1", "101", "c1", kChoice, "时态");
    EXPECT_FALSE(manager().isItemSelectedByItemId("q1", "c1"));
}

TEST_F(ExamItemInfoManagerTest, UntickingTakesTheItemOutOfEveryRecordOfTheCourse) {
    tick("q1", kChoice, "时态");
    tick("q2", kChoice, "时态");
    tick("q1", kChoice, "从句");
    // The same item in c2 shows that unticking stays within the current course.
    manager().addItemByItemId("q1", "101", "c2", kChoice, "时态");
    manager().addSelectedExamInfo(record("101", "c1", kCloze, "旅行"));  // an empty record
    // Only the item id is given, so q1 leaves both rules of c1. The record under 从句 held nothing
    // else and goes with it.
    manager().deleteItemByItemId("q1");
    EXPECT_EQ(lines(manager().getExamInfoByCategoryId("c1")),
              (std::vector<std::string>{"c1/时态/0@101: q2"}))
        << "the record left empty and the record empty before are gone";
    EXPECT_FALSE(manager().isItemSelectedByItemId("q1"));
    EXPECT_TRUE(manager().isItemSelectedByItemId("q1", "c2")) << "other courses keep theirs";
    // Four items were stored: three in c1 and one in c2. Taking q1 out twice leaves q2 in c1 and
    // q1 in c2.
    EXPECT_EQ(storedItemObjects(), 2u) << "the items taken out are deleted too";
}

// The course asked for is left out of the search, and so are courses of other catalogs. The
// current catalog is 101 from the set-up, so "shared", held by c2, is repeated for c1 but not for
// c2 itself.
TEST_F(ExamItemInfoManagerTest, RepeatedMeansUsedByAnotherCourseOfTheCurrentCatalog) {
    manager().addItemByItemId("own", "101", "c1", kChoice, "时态");
    manager().addItemByItemId("own", "101", "c1", kReading, "环保");
    manager().addItemByItemId("shared", "101", "c2", kCloze, "旅行");
    manager().addItemByItemId("elsewhere", "202", "c3", kChoice, "时态");
    struct Case {
        const char* item;
        const char* course;
        bool repeated;
    };
    const std::vector<Case> cases = {
        {"own", "c1", false},        // only in the asked course, under two rules
        {"shared", "c1", true},      // in another course of catalog 101
        {"shared", "c2", false},     // the course that holds it
        {"elsewhere", "c1", false},  // only in a course of another catalog
        {"nowhere", "c1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager().isItemRepeated(c.item, c.course), c.repeated)
            << c.item << " for " << c.course;
    }
}

TEST_F(ExamItemInfoManagerTest, SelectionHandedOutByTypeAndRule) {
    const auto empty = manager().getExamInfoArrayListBycategoryId("c1");
    // Three lists come back even when nothing is selected, so a caller may index them without
    // checking the count.
    ASSERT_EQ(empty.size(), 3u);
    for (const auto& list : empty) EXPECT_TRUE(list.empty());

    // The types are ticked in mixed order, so the order of the results below cannot simply be the
    // order of ticking.
    tick("r1", kReading, "环保");
    tick("q1", kChoice, "时态");
    tick("k1", kCloze, "旅行");
    tick("q2", kChoice, "从句");
    tick("r2", kReading, "环保");
    tick("q3", kChoice, "时态");
    manager().addSelectedExamInfo(record("101", "c1", 7, "别的", {"x1"}));  // a type nobody lists
    const auto lists = manager().getExamInfoArrayListBycategoryId("c1");
    ASSERT_EQ(lists.size(), 3u);
    // The lists run choice, cloze, reading, which is not the order of the type numbers 0, 2, 1.
    // Inside a list the records follow their first tick: 时态 before 从句, although q3 came after q2.
    EXPECT_EQ(lines(lists[0]),
              (std::vector<std::string>{"c1/时态/0@101: q1 q3", "c1/从句/0@101: q2"}));
    EXPECT_EQ(lines(lists[1]), (std::vector<std::string>{"c1/旅行/2@101: k1"}));
    EXPECT_EQ(lines(lists[2]), (std::vector<std::string>{"c1/环保/1@101: r1 r2"}));

    // The flat order is the three lists joined: q1 q3 and q2, then k1, then r1 r2. The item x1 of
    // type 7 belongs to no list and is missing here too.
    const std::vector<std::string> ordered = {"q1", "q3", "q2", "k1", "r1", "r2"};
    EXPECT_EQ(ids(manager().getExamInfoOrderedByTypeWithCategoryId_isShuffle("c1", false)),
              ordered);
    // The rule 全部 sets the type aside: reading is asked for, yet the items of all three listed
    // types come back.
    EXPECT_EQ(ids(manager().getExamInfoBySelectRule_categoryId_type("全部", "c1", kReading)),
              ordered);
    EXPECT_EQ(ids(manager().getExamInfoBySelectRule_categoryId_type("时态", "c1", kChoice)),
              (std::vector<std::string>{"q1", "q3"}));
    // Other rules need the type to fit as well; 时态 has choice items only, so cloze gives nothing.
    EXPECT_TRUE(manager().getExamInfoBySelectRule_categoryId_type("时态", "c1", kCloze).empty());

    // Shuffling mixes items only within their type.
    const auto shuffled =
        ids(manager().getExamInfoOrderedByTypeWithCategoryId_isShuffle("c1", true));
    ASSERT_EQ(shuffled.size(), 6u);
    // Compared as sets, since the order within a type is random. The positions are fixed by the
    // counts: 0 to 2 choice, 3 cloze, 4 and 5 reading.
    EXPECT_EQ(std::set<std::string>(shuffled.begin(), shuffled.begin() + 3),
              (std::set<std::string>{"q1", "q2", "q3"}));
    EXPECT_EQ(shuffled[3], "k1");
    EXPECT_EQ(std::set<std::string>(shuffled.begin() + 4, shuffled.end()),
              (std::set<std::string>{"r1", "r2"}));
}

// Goes from the narrowest removal to the widest and checks after each one what had to stay.
TEST_F(ExamItemInfoManagerTest, RemovingWholeSelections) {
    tick("q1", kChoice, "时态");
    tick("r1", kReading, "时态");
    tick("q2", kChoice, "从句");
    manager().addItemByItemId("q9", "101", "c2", kChoice, "时态");
    manager().addItemByItemId("q8", "101", "c3", kChoice, "时态");
    // Each course is listed once, in order of its first record, although c1 holds three records.
    EXPECT_EQ(manager().getCategoryIdList(), (std::vector<std::string>{"c1", "c2", "c3"}));

    manager().deleteSelectedItemBySelectRule("时态");  // every type under the rule
    EXPECT_EQ(lines(manager().getExamInfoByCategoryId("c1")),
              (std::vector<std::string>{"c1/从句/0@101: q2"}));
    // c2 has a record under the same rule, but the removal by rule touched only the current
    // course.
    EXPECT_TRUE(manager().isItemSelectedByItemId("q9", "c2"));

    // This removal names its course, so it works on c2 while c1 is the current one.
    manager().deleteInfoByCategoryId("c2");
    EXPECT_EQ(manager().getCategoryIdList(), (std::vector<std::string>{"c1", "c3"}));
    manager().deleteAllSelectedItems();
    // Despite its name the call clears only the current course, c1; the selection of c3 is still
    // there.
    EXPECT_EQ(manager().getCategoryIdList(), (std::vector<std::string>{"c3"}));

    const auto records = manager().getExamInfoByCategoryId("c3");
    ASSERT_EQ(records.size(), 1u);
    // The record handed back is a plain value read from the store, and it is enough to find and
    // remove the stored one.
    manager().deleteSelectedExamInfo(records.front());
    manager().deleteSelectedExamInfo(SelectedExamInfo{});  // not a stored record: nothing
    EXPECT_TRUE(manager().getCategoryIdList().empty());
    // Removing records takes their items along, so none are left without an owner.
    EXPECT_EQ(storedItemObjects(), 0u);
}

TEST_F(ExamItemInfoManagerTest, ConvertReKeysCoursesByTheFileAndIgnoresABadOne) {
    manager().addItemByItemId("q1", "101", "old1", kChoice, "时态");
    manager().addItemByItemId("q2", "101", "old2", kChoice, "时态");
    manager().addItemByItemId("q3", "101", "keep", kChoice, "时态");
    // The file maps old course ids to new ones and has to lie at exactly this place to be found.
    const std::string path = *PathTools::getDocumentDirectoryPathDataBasePath("convert.json");
    const std::vector<std::string> before = {"old1", "old2", "keep"};

    manager().convert();  // no file
    EXPECT_EQ(manager().getCategoryIdList(), before);
    // The first text is no JSON at all. The second is valid JSON but a list and not an object, so
    // it gives no mapping either.
    for (const char* bad : {"not json", R"(["old1","new1"])"}) {
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path, std::string_view(bad)));
        manager().convert();
        EXPECT_EQ(manager().getCategoryIdList(), before) << bad;
    }
    // Only old1 has a usable entry. The number given for old2 is no course id and is passed over,
    // and "gone" has no record to change.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        path, std::string_view(R"({"old1":"new1","old2":42,"gone":"x"})")));
    manager().convert();
    // The new id takes the place of the old one in the list, and "keep", which the file does not
    // mention, stays as it was.
    EXPECT_EQ(manager().getCategoryIdList(), (std::vector<std::string>{"new1", "old2", "keep"}));
    // The items stay with their record when its course id changes.
    EXPECT_TRUE(manager().isItemSelectedByItemId("q1", "new1"));
}

// Only rule and type are compared. The first case differs in catalog, course and items and still
// counts as the same; changing just the type or just the rule is enough to differ.
TEST_F(ExamItemInfoManagerTest, RecordsDifferByRuleOrType) {
    const SelectedExamInfo a = record("101", "c1", kChoice, "时态");
    struct Case {
        SelectedExamInfo b;
        bool different;
    };
    const std::vector<Case> cases = {
        {record("202", "c2", kChoice, "时态", {"q"}), false},  // catalog, course, items: alike
        {record("101", "c1", kCloze, "时态"), true},
        {record("101", "c1", kChoice, "从句"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager().isSourceExamInfo_differentWithDestinationExamInfo(a, c.b), c.different)
            << c.b.selectRule << " " << c.b.type;
    }
}

}  // namespace examselectiontest
