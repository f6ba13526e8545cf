/*
 * Checks the state that a teacher's session shares through TeacherGlobal and the answers worked
 * out from it. Tests set the current class, lesson or book on the singleton and then ask it, or
 * call TeacherGlobal_Stores, which joins that state with cached files, the teacher store or the
 * course cache. The order matters: a class id of -1 means that none is selected, so a call made
 * before the class is set can give a different result. The fixture resets the world before each
 * test so that no selection carries over.
 */
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "src/Common/state/CategoryInfo.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

class TeacherGlobalTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    }
    TeacherGlobal& global() { return TeacherGlobal::sharedInstance(); }
};

Value wordEntry(const char* word, const char* image) {
    return Value::dictionary({{"word", word}, {"image", image}});
}

TEST_F(TeacherGlobalTest, StartingValues) {
    auto& t = global();
    EXPECT_EQ(t.currentClassId(), -1);
    EXPECT_TRUE(t.canSwipe());
    EXPECT_TRUE(t.canAddRemark());
    EXPECT_FALSE(t.isAuditMode());
    EXPECT_EQ(t.courseSource(), 0);
    EXPECT_TRUE(t.pageSummaryArray().isArray());
    EXPECT_TRUE(t.releaseCourseRecieverInfo().isDictionary());
    // Nil, not an empty list: no exam results have been loaded yet.
    EXPECT_TRUE(t.oneClassExamInfo().isNil());
    EXPECT_EQ(t.pageTypeTitles().size(), 13u);
}

TEST_F(TeacherGlobalTest, PageTypeTitles) {
    struct Case {
        std::int64_t type;
        const char* want;
    };
    // The titles cover types 0 to 12. INT64_MIN guards the width of the index: cut to 32 bits it
    // becomes 0 and would give the title of type 0.
    for (const Case& c : {Case{0, "课程"}, Case{5, "选择文字答案"}, Case{10, "课后测验"},
                          Case{12, "课程练习"}, Case{13, ""}, Case{-1, ""}, Case{INT64_MIN, ""}}) {
        EXPECT_EQ(global().getPageTypeTitle(c.type), c.want) << c.type;
    }
}

TEST_F(TeacherGlobalTest, PageIds) {
    const Value one = Value::array({wordEntry("apple", "x1")});
    const Value two = Value::array({wordEntry("apple", "x1"), wordEntry("pear", "x2")});
    // The checksum is "ck" on every page built here, so "ck" as an id means that the page fell
    // back to its checksum.
    const auto page = [](std::int64_t type, std::int64_t subtype, const Value& list) {
        Value p = Value::dictionary({{"type", type}, {"subtype", subtype}, {"checksum", "ck"}});
        if (!list.isNil()) p.set("list", list);
        return p;
    };
    // This page has one word of its own, but a complex page is judged by the page in
    // SingleWordInfo. Without that the id is the checksum, not "apple-x1".
    Value complexWithout = page(0, 100, one);
    complexWithout.set("type_string", "complex");
    Value complexWith = page(0, 100, Value());
    complexWith.set("type_string", "complex");
    complexWith.set("SingleWordInfo", page(0, 100, Value::array({wordEntry("cat", "c9")})));
    // A copy, so that swapping its inner page below does not touch complexWith, which must keep
    // its single word.
    Value complexInnerWithoutWord = complexWith.copy();
    Value typeAsText = page(0, 100, one);
    typeAsText.set("type", "0");
    typeAsText.set("subtype", "100");
    complexInnerWithoutWord.set("SingleWordInfo", page(0, 100, two));

    struct Case {
        const char* name;
        Value record;
        std::optional<std::string> want;
    };
    // The id is word-image when the type is 0, the subtype 100 and the list has exactly one word:
    // apple and x1 give "apple-x1". With two words or no list the checksum is used.
    const Case cases[] = {
        {"word page with one word", page(0, 100, one), "apple-x1"},
        {"word page with two words", page(0, 100, two), "ck"},
        {"word page without a list", page(0, 100, Value()), "ck"},
        {"complex page without the inner page", complexWithout, "ck"},
        {"complex page: the id of the word page inside", complexWith, "cat-c9"},
        {"complex page whose inner page has two words", complexInnerWithoutWord, "ck"},
        {"other subtype", page(0, 5, one), "ck"},
        {"other type", page(1, 100, one), "ck"},
        {"type and subtype as text", typeAsText, "apple-x1"},
    };
    for (const Case& c : cases) EXPECT_EQ(global().getPageId(c.record), c.want) << c.name;
    EXPECT_EQ(global().getKeyword(page(0, 100, one)), "apple");
    // Two words give no keyword at all, not an empty text.
    EXPECT_FALSE(global().getKeyword(page(0, 100, two)));
    EXPECT_FALSE(global().getSingleWordPageId(Value::dictionary()));
}

TEST_F(TeacherGlobalTest, DeletedImagePath) {
    auto& t = global();
    const std::string folder = *PathTools::getUserSavedRemovedPagesPath();
    t.setCurrentCategoryId(std::string("c1"));
    // The name joins lesson, page and class with hyphens. The double hyphen is one separator and
    // the minus sign of -1, the class id while none is selected.
    EXPECT_EQ(t.getDeletedImagePathByPageId(std::string("p1")), folder + "/c1-p1--1");
    t.setCurrentClassId(3);
    EXPECT_EQ(t.getDeletedImagePathByPageId(std::string("p1")), folder + "/c1-p1-3");
    // A page id from a course file that would leave the folder names no file.
    EXPECT_EQ(t.getDeletedImagePathByPageId(std::string("../../x")), "");
    EXPECT_EQ(t.getDeletedImagePathByPageId(std::nullopt), "");
    storagetest::loginAs("");
    // Without a user there is no folder, so even a valid page id names no file.
    EXPECT_EQ(t.getDeletedImagePathByPageId(std::string("p1")), "");
}

TEST_F(TeacherGlobalTest, DeletePageOnlyForASelectedClass) {
    auto store = TeacherStorageWrapper::sharedInstance();
    store->initStorage();
    // The page is recorded under two lessons because the getter counts it in lessons other than
    // the one named: asking for c2 finds c1's record, and the other way round.
    ASSERT_TRUE(store->countPageLearnedByClass_withCategoryId_pageId(3, "c1", "p1"));
    ASSERT_TRUE(store->countPageLearnedByClass_withCategoryId_pageId(3, "c2", "p1"));
    auto& t = global();
    t.setCurrentCategoryId(std::string("c1"));
    TeacherGlobal_Stores::deletePage(t, std::string("p1"));  // no class selected: nothing changes
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "c2", "p1"), 1);
    t.setCurrentClassId(3);
    TeacherGlobal_Stores::deletePage(t, std::nullopt);
    // A missing page id deletes nothing, even with a class selected.
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "c2", "p1"), 1);
    TeacherGlobal_Stores::deletePage(t, std::string("p1"));
    // Only the current lesson's record went: c2 no longer sees p1 taught in another lesson.
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "c2", "p1"), 0);
    // c2's record is still there, found by asking for c1.
    EXPECT_EQ(store->getPageLearnedCountByClass_withCategoryId_pageId(3, "c1", "p1"), 1);
}

TEST_F(TeacherGlobalTest, SelectedClassName) {
    auto& t = global();
    t.setCurrentClassId(2);
    EXPECT_EQ(TeacherGlobal_Stores::getSelectedClassName(t), "");  // nothing cached
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::saveClassList(
        Value::array({Value::dictionary({{"id", 1}, {"name", "一班"}}),
                      Value::dictionary({{"id", "2"}, {"name", "二班"}})})));
    // The id stored as the text "2" matches the class id 2.
    EXPECT_EQ(TeacherGlobal_Stores::getSelectedClassName(t), "二班");
    t.setCurrentClassId(5);
    EXPECT_EQ(TeacherGlobal_Stores::getSelectedClassName(t), "");
}

TEST_F(TeacherGlobalTest, ExamResultOfTheCurrentClass) {
    auto& t = global();
    t.setCurrentCategoryId(std::string("55"));
    ASSERT_TRUE(TeacherCourseInfoPersistenceManager::setExamResult_byCategory(
        Value::array({Value::dictionary({{"id", 1}, {"list", Value::array({"one"})}}),
                      Value::dictionary({{"id", 2}})}),
        "55"));
    t.setCurrentClassId(1);
    TeacherGlobal_Stores::getExamResult(t);
    EXPECT_EQ(t.oneClassExamInfo(), Value::array({"one"}));
    // Class 2 has an entry without results, class 3 none: the previous class's results stay.
    for (std::int32_t classId : {2, 3}) {
        t.setCurrentClassId(classId);
        TeacherGlobal_Stores::getExamResult(t);
        // What stays belongs to class 1, so results being present does not mean that the current
        // class has them.
        EXPECT_EQ(t.oneClassExamInfo(), Value::array({"one"})) << classId;
    }
}

TEST_F(TeacherGlobalTest, HistoryEntrySetsTheCurrentLesson) {
    auto& t = global();
    // Audit mode and another book are set first, so that the entry has something to change.
    t.setIsAuditMode(true);
    t.setCurrentBookId(std::string("b7"));
    HistoryInfo info;
    info.bookId = "b9";
    info.bookName = "Book";
    info.categoryId = "c9";
    info.categoryName = "Lesson";
    info.categoryType = "grammar";
    info.categoryDifficulty = 2.5;
    t.initByHistoryInfo(info);
    EXPECT_EQ(t.currentBookName(), "Book");
    EXPECT_EQ(t.currentCategoryId(), "c9");
    // The lesson id also becomes the course id in CommonGlobal, so the two singletons have to
    // agree.
    EXPECT_EQ(CommonGlobal::sharedInstance().currentCourseId(), "c9");
    EXPECT_EQ(t.currentCategoryName(), "Lesson");
    EXPECT_EQ(t.currentCategoryType(), "grammar");
    EXPECT_EQ(t.currentCategoryDifficulty(), 2.5);
    EXPECT_EQ(t.courseSource(), 1);
    EXPECT_FALSE(t.isAuditMode());
    EXPECT_EQ(t.currentBookId(), "b9") << "the entry's book becomes current";

    // An entry without a book keeps the current one.
    info.bookId.clear();
    // An empty book id means no book and is skipped instead of overwriting b9.
    t.initByHistoryInfo(info);
    EXPECT_EQ(t.currentBookId(), "b9");
}

TEST_F(TeacherGlobalTest, CustomizeBooksInCatalog101OrWithAQuiz) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    struct Case {
        std::int64_t catalog;
        bool quiz;
        bool want;
    };
    // Catalog 101 is enough by itself and so is a quiz; with neither, the answer is no.
    for (const Case& c : {Case{101, false, true}, Case{7, true, true}, Case{7, false, false}}) {
        cache->setCurrentCatalogId(c.catalog);
        cache->setHasQuiz(c.quiz);
        EXPECT_EQ(TeacherGlobal_Stores::isCanCreateCutomizeBook(), c.want) << c.catalog << c.quiz;
    }
}

TEST_F(TeacherGlobalTest, CategoryInfoFromACatalogEntry) {
    auto store = TeacherStorageWrapper::sharedInstance();
    store->initStorage();
    // Stores 1000 as the known time for c1. An entry with that same time needs no update, one with
    // 2000 does.
    store->saveCategoryLastModified_withCategoryId(1000, "c1");
    const auto lesson = [](double lastModified) {
        return Value::dictionary({{"name", "L"},
                                  {"id", "c1"},
                                  {"lastModified", lastModified},
                                  {"cover", "x.png"},
                                  {"course_type", "word"},
                                  {"difficulty", "1.5"},
                                  {"teacher", true}});
    };
    auto same = TeacherGlobal_Stores::getCategoryInfo(lesson(1000));
    EXPECT_EQ(same->title, "L");
    EXPECT_EQ(same->categoryId, "c1");
    EXPECT_EQ(same->coverPath, "x.png");
    EXPECT_EQ(same->courseType, "word");
    EXPECT_EQ(same->difficulty, 1.5);
    EXPECT_FALSE(same->needUpdate);
    EXPECT_FALSE(same->canRecommend);  // "teacher" alone is not enough
    EXPECT_FALSE(same->hasSubCategories);
    EXPECT_TRUE(TeacherGlobal_Stores::getCategoryInfo(lesson(2000))->needUpdate);

    Value both = lesson(1000);
    // Both "teacher" and "student" are required, and "1" as text counts as true.
    both.set("student", "1");
    EXPECT_TRUE(TeacherGlobal_Stores::getCategoryInfo(both)->canRecommend);

    const Value group =
        Value::dictionary({{"name", "G"}, {"id", "g1"}, {"list", Value::array({lesson(1)})}});
    auto info = TeacherGlobal_Stores::getCategoryInfo(group);
    EXPECT_TRUE(info->hasSubCategories);
    EXPECT_EQ(info->subCategoryInfo.count(), 1u);
    // An entry with a list is a group: its own id "g1" is not taken over, and no update is asked
    // for.
    EXPECT_EQ(info->categoryId, "");
    EXPECT_FALSE(info->needUpdate);
}

}  // namespace
