// The teacher's exam merge: exam items become type-10 pages led by one cover per run of a known
// kind, replace the exam pages of an earlier merge, keep every course page, and land in the
// course cache of the lesson (never through an unsafe id).

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

// Checks how exam items are merged into a course document, first as a step on plain values and
// then through the course cache. Input is written as JSON text, mergedCourseDocument builds a new
// document from items and course, and examPageLines flattens its pages into short strings, so one
// comparison covers order, kind and count. The fixture sets the sub-path "select/7" in
// TeacherGlobal, and the cache test reads the merged course back from there.
Value examJson(const char* text) {
    return base::Json::parse(text).value;
}

// One line per page: "<examtype>:<id>" for items, "cover:<kind>:<count>:<title>" for covers,
// "page:<checksum>" for course pages.
std::vector<std::string> examPageLines(const Value& document) {
    std::vector<std::string> lines;
    for (const auto& page : document.get("exercises").items()) {
        // Covers carry an examtype too, so they have to be recognised before the general item
        // branch, which would otherwise list them as items without a count or title.
        if (page.get("examtype").stringValue() == "exam_group_cover") {
            EXPECT_EQ(page.get("type").longLongValue(), 10);
            // The count is read as text, so a number made by the merge and a text count brought by
            // the items compare alike: 2 and "2" both give ":2:".
            lines.push_back("cover:" + page.get("forexamtype").stringValue() + ":" +
                            page.get("itemCount").stringValue() + ":" +
                            page.get("title").stringValue());
        } else if (page.has("examtype")) {
            // EXPECT only records a failure, so the walk goes on and the caller still gets the
            // full list; the page's description tells which one was wrong.
            EXPECT_EQ(page.get("type").longLongValue(), 10) << page.debugDescription();
            lines.push_back(page.get("examtype").stringValue() + ":" +
                            page.get("id").stringValue());
        } else {
            lines.push_back("page:" + page.get("checksum").stringValue());
        }
    }
    return lines;
}

class TeacherExamManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        cache_ = TeacherCourseInfoCacheManager::sharedInstance();
        cache_->setCurrentCatalogId(101);
        // The merge call takes a course id but no sub-path, so the sub-path has to be in place
        // here before a test merges into the cache.
        TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::string("select/7"));
    }
    std::shared_ptr<TeacherCourseInfoCacheManager> cache_;
};

TEST_F(TeacherExamManagerTest, ItemsBecomePagesLedByOneCoverPerRunOfAKnownKind) {
    // A run is a stretch of neighbours, not all items of a kind: q1 and q2 share a cover with
    // count 2, while q6, cut off by other kinds, gets a second multiple_choice cover with count 1.
    // The trailing string is no record and yields no page.
    const Value items = examJson(R"([
        {"type":"multiple_choice","id":"q1"},{"type":"multiple_choice","id":"q2"},
        {"type":"reading_comprehension","id":"q3"},{"type":"jumbled_sentence","id":"q4"},
        {"type":"essay","id":"q5"},{"type":"multiple_choice","id":"q6"},"not a record"])");
    struct Case {
        const char* name;
        Value document;
        std::vector<std::string> pages;
        std::vector<std::int64_t> types;
    };
    const std::vector<std::string> examPages = {"cover:multiple_choice:2:选择题",
                                                "multiple_choice:q1",
                                                "multiple_choice:q2",
                                                "cover:reading_comprehension:1:阅读理解",
                                                "reading_comprehension:q3",
                                                "cover:jumbled_sentence:1:完形填空",
                                                "jumbled_sentence:q4",
                                                "essay:q5",  // a kind without a cover
                                                "cover:multiple_choice:1:选择题",
                                                "multiple_choice:q6"};
    // The list is taken by value, so each case gets its own. Course pages go in front of the ten
    // exam lines: {"page:p0", "page:p9"} gives twelve lines.
    auto withCoursePages = [&](std::vector<std::string> front) {
        front.insert(front.end(), examPages.begin(), examPages.end());
        return front;
    };
    // In the first case p9 stood behind the old exam page and ends up ahead of all new ones,
    // because the exam pages go to the end. Types keep their order and gain 10 only when it is not
    // there: [0, 9] becomes [0, 9, 10], while [10, 0] stays.
    const Case cases[] = {
        {"a cached course keeps its pages; the old exam pages go",
         examJson(R"({"id":"c1","types":[0,9],"exercises":[{"type":0,"checksum":"p0"},
             {"type":10,"examtype":"multiple_choice","id":"old"},{"type":9,"checksum":"p9"}]})"),
         withCoursePages({"page:p0", "page:p9"}),
         {0, 9, 10}},
        {"no document: the exam alone", Value(), examPages, {10}},
        {"a damaged document counts as none", Value("broken"), examPages, {10}},
        {"the exam tab is not added twice",
         examJson(R"({"types":[10,0],"exercises":[{"type":0,"checksum":"p0"}]})"),
         withCoursePages({"page:p0"}),
         {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy is taken before the merge, so a change made to the input in place would show in
        // the last check of the loop.
        const Value before = c.document.copy();
        const Value merged = TeacherExamManager::mergedCourseDocument(items, c.document);
        EXPECT_EQ(examPageLines(merged), c.pages);
        std::vector<std::int64_t> types;
        // examPageLines looks only at the exercises, so the list of types is compared on its own.
        for (const auto& t : merged.get("types").items()) types.push_back(t.longLongValue());
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(c.document, before) << "the merge works on a copy";
    }
}

TEST_F(TeacherExamManagerTest, ACoverTheItemsBringLeadsItsRunAlone) {
    // The list's own cover (its count as text) leads the reading run; a cover for another kind
    // does not stand in for the run that follows it.
    const Value items = examJson(R"([
        {"type":"exam_group_cover","forexamtype":"reading_comprehension","itemCount":"2",
         "title":"Reading"},
        {"type":"reading_comprehension","id":"r1"},{"type":"reading_comprehension","id":"r2"},
        {"type":"exam_group_cover","forexamtype":"jumbled_sentence","itemCount":"1",
         "title":"Cloze"},
        {"type":"multiple_choice","id":"q1"}])");
    // Five items give six pages: the only cover the merge adds is the one for q1, as the cover
    // before it names jumbled_sentence. The covers that came with the items keep their own titles,
    // "Reading" and "Cloze".
    EXPECT_EQ(examPageLines(TeacherExamManager::mergedCourseDocument(items, Value())),
              (std::vector<std::string>{"cover:reading_comprehension:2:Reading",
                                        "reading_comprehension:r1", "reading_comprehension:r2",
                                        "cover:jumbled_sentence:1:Cloze",
                                        "cover:multiple_choice:1:选择题", "multiple_choice:q1"}));
}

TEST_F(TeacherExamManagerTest, AMergeTwiceGivesTheSameCourse) {
    const Value items = examJson(R"([{"type":"multiple_choice","id":"q1"}])");
    const Value course = examJson(R"({"types":[0],"exercises":[{"type":0,"checksum":"p0"}]})");
    const Value once = TeacherExamManager::mergedCourseDocument(items, course);
    // The second pass drops the cover and q1 of the first before adding them again, and finds 10
    // among the types already. If the old exam pages stayed, q1 would be there twice.
    EXPECT_EQ(TeacherExamManager::mergedCourseDocument(items, once), once);
}

TEST_F(TeacherExamManagerTest, TheMergedCourseReplacesTheCachedOne) {
    const auto merge = [](const Value& items, const Value& cached, const std::string& id) {
        TeacherExamManager::sharedInstance().refactorExamData_cachedInfo_categoryId(items, cached,
                                                                                    id);
    };
    const Value course = examJson(R"({"types":[0],"exercises":[{"type":0,"checksum":"p0"}]})");
    // The plain course is stored first, so finding the essay page afterwards shows that the merge
    // wrote over an existing entry.
    ASSERT_TRUE(cache_->cacheCourseInfo_subPath_courseId(course, "select/7", "c1"));
    merge(examJson(R"([{"type":"essay","id":"q5"}])"), course, "c1");
    // An essay has no cover, so the item follows the course page directly.
    EXPECT_EQ(examPageLines(cache_->getCachedCourseInfoBySubPath_courseId("select/7", "c1")),
              (std::vector<std::string>{"page:p0", "essay:q5"}));

    // Nothing to merge, or an id that cannot be a file name: the cache stays as it is.
    const Value stored = cache_->getCachedCourseInfoBySubPath_courseId("select/7", "c1");
    merge(Value::array(), course, "c1");
    // A single record that is not in an array counts as nothing to merge, just like the empty
    // array.
    merge(examJson(R"({"type":"essay"})"), course, "c1");
    EXPECT_EQ(cache_->getCachedCourseInfoBySubPath_courseId("select/7", "c1"), stored);
    // The ids try a step to the parent folder, a path separator and the bare parent name. The
    // items are valid here, so only the id can keep the course from being stored.
    for (const std::string bad : {"../c1", "a/b", ".."}) {
        merge(examJson(R"([{"type":"essay","id":"x"}])"), course, bad);
        EXPECT_TRUE(cache_->getCachedCourseInfoBySubPath_courseId("select/7", bad).isNil());
    }
}

}  // namespace
