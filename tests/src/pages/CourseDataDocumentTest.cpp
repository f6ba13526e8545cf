/*
 * Checks how course documents are split into record lists by page type, and how word, compare and
 * media details are read from single records. The first tests feed hand-written JSON straight to
 * CourseDataDocument and expect malformed parts to be skipped. The later ones write sample courses
 * through the course-information cache and read them back by id alone, which works only while
 * TeacherGlobal holds the sub path the course was stored under. That sub path is shared state, so
 * the cache fixture sets it before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/pages/CourseDataDocument.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

// The ids of the records of each page type 0 to 14, joined as "a,b,c".
std::vector<std::string> checksumsPerType(const CourseDataDocument& doc) {
    // The result has 15 entries with the page type as index, so lists[9] is the list of type 9. A
    // type without records still gets its empty string, which keeps the later positions right.
    std::vector<std::string> lists;
    for (std::int64_t type = 0; type <= 14; ++type) {
        std::string joined;
        const Value records = doc.recordsOfPageType(type);
        for (const Value& record : records.items()) {
            if (!joined.empty()) joined += ",";
            joined += record.get("checksum").stringValue();
        }
        lists.push_back(joined);
    }
    return lists;
}

// Uses EXPECT because gtest's ASSERT macros work only in functions that return void. Text that
// does not parse marks the test as failed and the run goes on with whatever value the result
// holds.
Value parse(const char* json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

class CourseDataDocumentTest : public TestWorld {};

TEST_F(CourseDataDocumentTest, DamagedDocumentsGiveEmptyListsOrSkipRecords) {
    struct Case {
        const char* name;
        // A Value rather than JSON text, so that one case can pass a default Value(), which no
        // text stands for here.
        Value document;
        // Expected records per page type, by type; types not named have none.
        std::map<std::int64_t, std::string> lists;
        // What types() should give. It is independent of the lists: the "no exercises" case has
        // types 0 and 9 but no records at all.
        std::vector<std::int64_t> types;
    };
    // A practice record is expected twice: type 5 with checksum "b" shows up under 5 and again
    // under 12. In the last case the listening entry has no type, yet follows "t" in list 9. Text
    // is treated differently in two places: a record's type "6" converts to 6, while "10" in the
    // types array is dropped, so [9,"10",{},2.0,null] gives 9 and 2.
    const Case cases[] = {
        {"not a dictionary", parse(R"([{"type":0,"checksum":"a"}])"), {}, {}},
        {"nothing at all", Value(), {}, {}},
        {"no exercises", parse(R"({"types":[0,9],"id":"c"})"), {}, {0, 9}},
        {"exercises a dictionary", parse(R"({"exercises":{"type":0,"checksum":"a"}})"), {}, {}},
        {"exercises a string", parse(R"({"exercises":"[]","types":"0,9"})"), {}, {}},
        {"records that are not dictionaries are skipped",
         parse(R"({"exercises":[1,"x",null,[{"type":0}],{"type":5,"checksum":"b"},true]})"),
         {{5, "b"}, {12, "b"}},
         {}},
        {"missing type counts as a course page; type as text converts",
         parse(R"({"exercises":[{"checksum":"a"},{"type":"6","checksum":"b"}]})"),
         {{0, "a"}, {6, "b"}, {12, "b"}},
         {}},
        {"a record typed course practice is in no list; practice gathers 1-3 and 5-8",
         parse(R"({"exercises":[{"type":12,"checksum":"p"},{"type":4,"checksum":"l"},
                   {"type":1,"checksum":"a"},{"type":8,"checksum":"b"},{"type":3,"checksum":"c"}]})"),
         {{12, "a,b,c"}, {4, "l"}, {1, "a"}, {8, "b"}, {3, "c"}},
         {}},
        {"listening not an array is ignored",
         parse(
             R"({"exercises":[{"type":9,"checksum":"t"}],"listening":{"type":9,"checksum":"x"}})"),
         {{9, "t"}},
         {}},
        {"an empty listening array adds nothing",
         parse(R"({"exercises":[{"type":9,"checksum":"t"}],"listening":[]})"),
         {{9, "t"}},
         {}},
        {"listening entries that are not dictionaries are skipped",
         parse(R"({"exercises":[{"type":9,"checksum":"t"}],"listening":["x",{"checksum":"l"}],
                   "types":[9,"10",{},2.0,null]})"),
         {{9, "t,l"}},
         {9, 2}},
    };
    for (const auto& c : cases) {
        const CourseDataDocument doc(c.document);
        const auto lists = checksumsPerType(doc);
        for (std::int64_t type = 0; type <= 14; ++type) {
            // A type the case does not name must give an empty list, so a record landing in the
            // wrong list fails here as well.
            const auto it = c.lists.find(type);
            EXPECT_EQ(lists[std::size_t(type)], it == c.lists.end() ? "" : it->second)
                << c.name << ", type " << type;
        }
        EXPECT_EQ(doc.types(), c.types) << c.name;
        // Whatever exercises() hands out must already be free of non-dictionaries, so code that
        // walks it can read keys without checking each record.
        const Value exercises = doc.exercises();
        for (const Value& record : exercises.items()) EXPECT_TRUE(record.isDictionary());
    }
}

TEST_F(CourseDataDocumentTest, WordListsAndCompareGroupsOfTheWrongKindReadAsNoWords) {
    struct Case {
        const char* name;
        const char* record;
        std::size_t entries;
        bool compare;
        std::vector<std::string> groups;  // "key:entries"
    };
    // Groups are read even when the record is no compare page: without its word, or with type 1,
    // compare is false but "g" is still listed. In the ordered case the keys "h", 7, "zz", "g"
    // give "h:0" and "g:2": a list that is text leaves its group in place with no entries, while 7
    // and "zz" match no group. Without contrastInfoKey, "h" stays ahead of "g" because the order
    // is the stored one, not alphabetical.
    const Case cases[] = {
        {"list a dictionary", R"({"subtype":100,"list":{"word":"a"}})", 0, false, {}},
        {"list entries not dictionaries",
         R"({"subtype":100,"list":["a",{"word":"b"},3]})",
         1,
         false,
         {}},
        {"contrastInfo a list",
         R"({"subtype":100,"word":"a","contrastInfo":[{"list":[]}]})",
         0,
         false,
         {}},
        {"compare without its word",
         R"({"subtype":100,"contrastInfo":{"g":{"list":[{}]}}})",
         0,
         false,
         {"g:1"}},
        {"groups in the order of contrastInfoKey; unknown and bad keys skipped",
         R"({"subtype":100,"word":"a","contrastInfoKey":["h",7,"zz","g"],
             "contrastInfo":{"g":{"list":[{},{}]},"h":{"list":"x"},"bad":"y"}})",
         0,
         true,
         {"h:0", "g:2"}},
        {"without contrastInfoKey the stored order",
         R"({"subtype":100,"word":"a","contrastInfo":{"h":{"list":[{}]},"g":{"list":[]},"b":1}})",
         0,
         true,
         {"h:1", "g:0"}},
        {"not a word page",
         R"({"type":1,"word":"a","contrastInfo":{"g":{"list":[]}}})",
         0,
         false,
         {"g:0"}},
    };
    for (const auto& c : cases) {
        const Value record = parse(c.record);
        EXPECT_EQ(CourseDataDocument::wordEntries(record).count(), c.entries) << c.name;
        EXPECT_EQ(CourseDataDocument::isComparePage(record), c.compare) << c.name;
        std::vector<std::string> groups;
        for (const auto& [key, entries] : CourseDataDocument::compareGroups(record))
            groups.push_back(key + ":" + std::to_string(entries.count()));
        EXPECT_EQ(groups, c.groups) << c.name;
    }
    // Bad records have no page id or keyword rather than one made of nothing.
    auto& global = TeacherGlobal::sharedInstance();
    // The list's only entry is text, not a dictionary, so there is no word to build an id from.
    // The page id falls back to the checksum "ck", while the single-word id and the keyword stay
    // without a value.
    const Value badEntry = parse(R"({"subtype":100,"checksum":"ck","list":["apple"]})");
    EXPECT_EQ(global.getPageId(badEntry), "ck");
    EXPECT_FALSE(global.getSingleWordPageId(badEntry));
    EXPECT_FALSE(global.getKeyword(badEntry));
    EXPECT_FALSE(global.getKeyword(parse(R"({"list":[{"image":"x"}]})")));
    EXPECT_FALSE(global.getPageId(parse(R"(["checksum"])")));
}

// The course read the way the page engine reads it: from the file the course-information cache
// wrote for the sample course of the local service.
class CachedCourseTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld();
        // The folders must exist before a course is cached. A failed ASSERT in SetUp also keeps
        // gtest from running the test body, so a test does not go on without them.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        cache = TeacherCourseInfoCacheManager::sharedInstance();
        ASSERT_TRUE(cache->createRootCacheFolder());
        cache->createCatalogCacheFolders();
        // getCachedCourse takes only a course id and depends on this value for the rest of the
        // path, so it has to equal the sub path cacheSampleCourse stores under. It is set for each
        // test because one of them changes it.
        TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::string("select/12"));
    }
    Value cacheSampleCourse(const std::string& id) {
        // getenv gives null when the variable is unset. The path then starts at ".", as in
        // "./devserver/content/courses/c1.json", so the tests must be started from the source
        // root.
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        const std::string dir = std::string(root ? root : ".") + "/devserver/content/courses/";
        auto result = base::Json::readFile(dir + id + ".json");
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(cache->cacheCourseInfo_subPath_courseId(result.value, "select/12", id));
        // The course as read from disk goes back to the caller, which can compare it with what the
        // cache returns.
        return result.value;
    }
    std::shared_ptr<TeacherCourseInfoCacheManager> cache;
};

// The pointer leads into records, so the caller must keep that Value alive for as long as it uses
// the result. Null means no record has the checksum.
const Value* findByChecksum(const Value& records, const std::string& checksum) {
    for (const Value& record : records.items()) {
        if (record.get("checksum").stringValue() == checksum) return &record;
    }
    return nullptr;
}

TEST_F(CachedCourseTest, TheRecordKindsOfASampleCourseReadFromTheCache) {
    const Value original = cacheSampleCourse("c1");
    const CourseDataDocument doc = CourseDataDocument::getCachedCourse("c1");
    ASSERT_TRUE(doc.hasDocument());
    EXPECT_EQ(doc.courseId(), "c1");
    EXPECT_EQ(doc.types(), (std::vector<std::int64_t>{0, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(doc.exercises().count(), original.get("exercises").count());

    // Kept in a named variable because the pointers from findByChecksum, used down to the compare
    // groups below, point into it.
    const Value course = doc.recordsOfPageType(0);
    auto& global = TeacherGlobal::sharedInstance();
    struct Case {
        const char* checksum;
        bool word, compare, folded;
        std::optional<std::string> pageId, keyword;
    };
    // The page id is the checksum except for the single-word and folded pages, whose id starts
    // with the word, such as "apple-" or "pear-". The folded page has such an id but still no
    // keyword, and a page with two words has neither.
    const Case cases[] = {
        {"c1-plain", false, false, false, "c1-plain", std::nullopt},
        {"c1-word-apple", true, false, false, "apple-cd69743a964c02f5033f4c3e2c3d77e1", "apple"},
        {"c1-compare-apple", true, true, false, "c1-compare-apple", std::nullopt},
        {"c1-words-two", true, false, false, "c1-words-two", std::nullopt},
        {"c1-folded", true, false, true, "pear-5c596d951bfaecf73ec36add5613d6db", std::nullopt},
        {"c1-compare-103", false, false, false, "c1-compare-103", std::nullopt},
    };
    for (const auto& c : cases) {
        const Value* record = findByChecksum(course, c.checksum);
        ASSERT_NE(record, nullptr) << c.checksum;
        EXPECT_EQ(CourseDataDocument::isWordPage(*record), c.word) << c.checksum;
        EXPECT_EQ(CourseDataDocument::isComparePage(*record), c.compare) << c.checksum;
        EXPECT_EQ(CourseDataDocument::isFoldedWordPage(*record), c.folded) << c.checksum;
        EXPECT_EQ(global.getPageId(*record), c.pageId) << c.checksum;
        EXPECT_EQ(global.getKeyword(*record), c.keyword) << c.checksum;
    }
    // Needs no null check: the loop above has already looked up this checksum, and its ASSERT
    // would have ended the test.
    const Value* compare = findByChecksum(course, "c1-compare-apple");
    const auto groups = CourseDataDocument::compareGroups(*compare);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, "fruit");
    EXPECT_EQ(groups[0].second.at(0).get("answer").stringValue(), "pear");
    EXPECT_EQ(groups[1].first, "colour");

    // The listening test ends with the course's extra listening records; a null video is absent,
    // an empty audio present.
    const Value listening = doc.recordsOfPageType(9);
    // The index count() - 1 below needs at least one record.
    ASSERT_FALSE(listening.empty());
    const Value last = listening.at(listening.count() - 1);
    EXPECT_EQ(last.get("checksum").stringValue(), "c1-listen-extra");
    EXPECT_FALSE(CourseDataDocument::hasMedia(last, "video"));
    EXPECT_TRUE(CourseDataDocument::hasMedia(last, "audio"));

    const Value exams = doc.recordsOfPageType(10);
    ASSERT_EQ(exams.count(), 3u);
    EXPECT_EQ(exams.at(0).get("examtype").stringValue(), "multiple_choice");
    // An exam kind the reader may not know must still come through with its text unchanged instead
    // of being dropped.
    EXPECT_EQ(exams.at(2).get("examtype").stringValue(), "unknown_text_kind");
    // The practice gathers the top-level sorting and classifying pages, never its own record.
    const Value practice = doc.recordsOfPageType(12);
    ASSERT_EQ(practice.count(), 2u);
    EXPECT_EQ(practice.at(0).get("checksum").stringValue(), "c1-t7");
    EXPECT_EQ(practice.at(1).get("checksum").stringValue(), "c1-t8");
}

TEST_F(CachedCourseTest, CoursePracticeGathersTheExerciseTypesButNotItsOwn) {
    cacheSampleCourse("c2");
    const CourseDataDocument doc = CourseDataDocument::getCachedCourse("c2");
    std::vector<std::int64_t> types;
    const Value practice = doc.recordsOfPageType(12);
    for (const Value& record : practice.items())
        types.push_back(CourseDataDocument::pageType(record));
    // Comparing the whole sequence checks order and number too: one record of each type, in this
    // order. The course does have a type 4 record, which must stay out of the practice and appear
    // only in its own list.
    EXPECT_EQ(types, (std::vector<std::int64_t>{1, 2, 3, 5, 6}));
    EXPECT_EQ(doc.recordsOfPageType(4).count(), 1u);
    EXPECT_TRUE(doc.recordsOfPageType(9).empty());
}

TEST_F(CachedCourseTest, NoSubPathUnsafeIdsAndDamagedFilesReadAsNoCourse) {
    // The course is really in the cache, so the reads below that find nothing fail because of the
    // id or the sub path, not because the cache is empty.
    cacheSampleCourse("c1");
    EXPECT_FALSE(CourseDataDocument::getCachedCourse("../c1").hasDocument());
    EXPECT_FALSE(CourseDataDocument::getCachedCourse("c9").hasDocument());
    const std::string path = cache->getCourseInfoCachePathBySubPath_andcourseId("select/12", "c1");
    ASSERT_FALSE(path.empty());
    TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::nullopt);
    EXPECT_FALSE(CourseDataDocument::getCachedCourse("c1").hasDocument());
    TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::string("select/../.."));
    EXPECT_FALSE(CourseDataDocument::getCachedCourse("c1").hasDocument());

    // The valid sub path has to be back before the file is overwritten and read. Otherwise the
    // last read would find no course because of the path, and the damaged content would never be
    // tested.
    TeacherGlobal::sharedInstance().setSubPathOfCacheCourse(std::string("select/12"));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, std::string("not an archive")));
    const CourseDataDocument damaged = CourseDataDocument::getCachedCourse("c1");
    EXPECT_FALSE(damaged.hasDocument());
    // A document that failed to load can still be asked for its lists, and each one is empty.
    for (std::int64_t type = 0; type <= 14; ++type)
        EXPECT_TRUE(damaged.recordsOfPageType(type).empty());
}

}  // namespace

namespace {

// Every sample course of the local service loads, and each of its records lands in the list of
// its own type exactly once (course practice and the student-only types aside).
TEST_F(CachedCourseTest, EverySampleCourseOfTheLocalServiceLoads) {
    for (const std::string id : {"c1", "c2", "c3", "c4"}) {
        const Value original = cacheSampleCourse(id);
        const CourseDataDocument doc = CourseDataDocument::getCachedCourse(id);
        ASSERT_TRUE(doc.hasDocument()) << id;
        std::size_t expected = 0;
        const Value exercises = original.get("exercises");
        for (const Value& record : exercises.items()) {
            const std::int64_t type = record.get("type").longLongValue();
            // Counted from the original JSON, not from the document under test. Type 12 is left
            // out here and below because its list repeats records from other lists: a type 5
            // record would count once under 5 and again under 12.
            if (type >= 0 && type <= 14 && type != 12) ++expected;
        }
        // The listening records stand outside exercises but are added to the list of type 9, so
        // the expected total has to include them.
        expected += doc.listening().count();
        std::size_t listed = 0;
        for (std::int64_t type = 0; type <= 14; ++type) {
            if (type != 12) listed += doc.recordsOfPageType(type).count();
        }
        EXPECT_EQ(listed, expected) << id;
    }
}

}  // namespace
