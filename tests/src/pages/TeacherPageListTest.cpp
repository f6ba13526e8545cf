// The teacher page list: which records of the cached course a page type shows, folding, removed
// and learned pages, the keyword filter, the error-rate order, the extra pages around the content
// and the record-to-template table of the creator.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "PageEngineTestSupport.h"
#include "net/HttpRequest.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/pages/DefaultTemplateView.h"
#include "src/pages/PageSorter.h"
#include "src/pages/TeacherPageList.h"

using base::Value;
using pagetest::json;

namespace {

// Two word pages with compare pages (one for its own word, one for another), content pages and
// a last word page.
const char* kListCourse = R"({"id":"c1","types":[0,9,10],"exercises":[
  {"type":0,"checksum":"p0"},
  {"type":0,"subtype":100,"checksum":"w1","list":[{"word":"apple","image":"I1"}]},
  {"type":0,"subtype":100,"checksum":"k1","word":"apple","contrastInfo":{"g":{"list":[]}}},
  {"type":0,"subtype":100,"checksum":"w2","list":[{"word":"pear","image":"I2"}]},
  {"type":0,"subtype":100,"checksum":"k2","word":"plum","contrastInfo":{"g":{"list":[]}}},
  {"type":0,"subtype":106,"checksum":"o1"},
  {"type":1,"checksum":"t1"},{"type":4,"checksum":"t4"},{"type":5,"checksum":"t5"},
  {"type":8,"checksum":"t8"},{"type":12,"checksum":"t12"},
  {"type":9,"checksum":"l1"},
  {"type":0,"subtype":100,"checksum":"w3","list":[{"word":"fig","image":"I3"}]}],
  "listening":[{"type":9,"checksum":"l2"}]})";

// Fixture for the tests that need an engine and the shared app state. It adds one helper to the
// engine world, which turns error rates into answers the sorter can read.
class TeacherPageListTest : public pagetest::EngineWorld {
  protected:
    // The current class's answers, ten to each question, of which the rate's share are wrong.
    static void answerWithRates(const std::map<std::string, float>& rates) {
        // Builds ten answers per question, the first ones wrong (score -1) and the rest right
        // (score 1). A rate of 0.2 gives i = 0 and 1 the score -1 and the other eight the score 1,
        // so the share of wrong answers comes out as 0.2 again.
        Value answers = Value::array();
        for (const auto& [id, rate] : rates) {
            // Rates such as 0.9f have no exact binary form, so the product is rounded to the
            // nearest whole number rather than cut off. With ten answers a rate can be told apart
            // in steps of 0.1: 0.25f would become 3 wrong answers.
            const long wrong = std::lround(rate * 10);
            for (long i = 0; i < 10; ++i)
                answers.append(Value::dictionary({{"question", id},
                                                  {"options", Value::array({"A"})},
                                                  {"score", i < wrong ? -1 : 1}}));
        }
        // The answers go into the app-wide state, not into an engine, so a test has to call this
        // before it asks for an order by error rate.
        TeacherGlobal::sharedInstance().setOneClassExamInfo(answers);
    }
};

// Runs one cached course through several page types and both fold settings, comparing the labels
// of the list in order.
TEST_F(TeacherPageListTest, ATypeFiltersFoldsAndKeepsCourseOrder) {
    struct Case {
        const char* name;
        std::int64_t pageType;
        bool fold;
        std::vector<std::string> list;
    };
    // Traced for type 0 with folding: w1 holds "apple" and the next record k1 is about "apple", so
    // the two become "fold:apple". After w2 ("pear") comes k2 about "plum", so both stay single.
    // Seven records thus give six pages.
    const Case cases[] = {
        {"folded: a word page and the compare page of its word become one; another word's "
         "compare page and the last word page stay",
         0,
         true,
         {"p0", "fold:apple", "w2", "k2", "o1", "w3"}},
        {"unfolded", 0, false, {"p0", "w1", "k1", "w2", "k2", "o1", "w3"}},
        {"listening test takes \"listening\" after the course's records", 9, true, {"l1", "l2"}},
        {"a type of its own", 4, true, {"t4"}},
        {"a type the course lacks", 7, true, {}},
    };
    cacheCourse(json(kListCourse));
    for (const auto& c : cases) {
        // The fold setting has to be in place before makeEngine, because the list is compared
        // right after the engine is made, with no rebuild in between.
        SettingInfoManager::sharedInstance().setIsFoldCompare(c.fold);
        makeEngine(c.pageType);
        EXPECT_EQ(listLabels(), c.list) << c.name;
        // hasContent must agree with the list. It is false just for the type 7 case, where the
        // course has no record to show.
        EXPECT_EQ(engine->hasContent(), !c.list.empty()) << c.name;
    }
    // Course practice gathers 1, 2, 3, 5, 6, 7 and 8 (never 4 or a record typed 12), shuffled.
    makeEngine(12);
    // The order changes from run to run, so the labels are compared as a set. Of the kListCourse
    // records, t1, t5 and t8 have a gathered type, while t4, t12, l1 and the type 0 pages have to
    // stay out.
    const auto practice = listLabels();
    EXPECT_EQ(std::set<std::string>(practice.begin(), practice.end()),
              (std::set<std::string>{"t1", "t5", "t8"}));
}

// Looks inside a folded page: it carries both source records whole, each marked so that a template
// can tell it is shown as half of a pair. This relies on folding being on without the test setting
// it.
TEST_F(TeacherPageListTest, FoldedPageHoldsBothHalvesMarkedComplex) {
    cacheCourse(json(kListCourse));
    makeEngine(0);
    // Position 0 is p0, so the folded pair of w1 and k1 sits at position 1.
    const Value folded = engine->testViewInfoArray().at(1);
    EXPECT_EQ(folded.get("word").stringValue(), "apple");
    EXPECT_EQ(folded.get("SingleWordInfo").get("checksum").stringValue(), "w1");
    EXPECT_EQ(folded.get("CompareInfo").get("checksum").stringValue(), "k1");
    EXPECT_TRUE(folded.get("SingleWordInfo").get("complex").boolValue());
    EXPECT_TRUE(folded.get("CompareInfo").get("complex").boolValue());
    // The cached records were copied, not marked.
    const Value cached =
        TeacherCourseInfoCacheManager::sharedInstance()->getCachedCourseInfoBySubPath_courseId(
            "select/b1", "c1");
    // Record 1 of the cached course is w1, the source of SingleWordInfo above. If the mark were
    // written into the cache, a list made later without folding would get a word page marked as
    // complex.
    EXPECT_FALSE(cached.get("exercises").at(1).has("complex"));
    // Keywords and the page summary are the words of the word pages, in page order, once each.
    EXPECT_EQ(engine->getKeywordList(), (std::vector<std::string>{"apple", "pear", "fig"}));
    // "plum" is absent because k2 is a compare page, and the word of the folded page counts just
    // once although both of its halves name "apple".
    EXPECT_EQ(TeacherGlobal::sharedInstance().pageSummaryArray(),
              Value::array({"apple", "pear", "fig"}));
    // There is one flag per page of the list, not per course record: p0, the folded page, w2, k2,
    // o1 and w3 make six, where the unfolded list would have seven.
    EXPECT_EQ(TeacherGlobal::sharedInstance().grammarViewStatusArray().count(), 6u);
}

// Nothing is cached before the engine is made, so this covers a course that cannot be found: the
// engine still exists, with an empty list and no help to show.
TEST_F(TeacherPageListTest, AMissingCourseGivesNoPages) {
    makeEngine(0);
    EXPECT_TRUE(listLabels().empty());
    EXPECT_FALSE(engine->hasContent());
    EXPECT_FALSE(engine->canShowHelp());
}

// Four removals are stored but two apply. An entry counts when its user, course and class all
// match, so p0 and w2 leave the seven pages and five remain. Folding is off so that each record
// has its own label.
TEST_F(TeacherPageListTest, RemovedPagesOfTheCurrentClassLeave) {
    SettingInfoManager::sharedInstance().setIsFoldCompare(false);
    cacheCourse(json(kListCourse));
    auto store = TeacherStorageWrapper::sharedInstance();
    // Word pages are known by word and picture, other pages by their checksum.
    ASSERT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "p0", -1));
    // This is w2, addressed by its word "pear" and its image "I2". Its checksum would not name it
    // here. The compare page k2 is about another word and stays.
    ASSERT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "pear-I2", -1));
    // The entry belongs to class 7, which is not the current class, so o1 stays in the list.
    ASSERT_TRUE(
        store->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "o1", 7));
    ASSERT_TRUE(store->addRemovedPageWithUsername_categoryId_pageId_classId("bob", "c1", "w3", -1));
    makeEngine(0);
    EXPECT_EQ(listLabels(), (std::vector<std::string>{"w1", "k1", "k2", "o1", "w3"}));
}

// Walks one engine through the states that decide whether learned words leave: no class, a class
// chosen too early, a class chosen at the content, and the setting switched off. The steps share
// the store and the engine, so their order matters.
TEST_F(TeacherPageListTest, WordsTheClassLearnedOftenEnoughLeaveWithTheirComparePage) {
    SettingInfoManager::sharedInstance().setIsFoldCompare(false);
    cacheCourse(json(kListCourse));
    auto store = TeacherStorageWrapper::sharedInstance();
    // Counts a page as learned by class 7 in that many different courses, named x0, x1 and so on.
    // The course id has to differ each time, since the limit is about courses, not about repeated
    // calls for one course.
    auto learnIn = [&](const std::string& pageId, int courses) {
        for (int i = 0; i < courses; ++i)
            store->countPageLearnedByClass_withCategoryId_pageId(7, "x" + std::to_string(i),
                                                                 pageId);
    };
    learnIn("apple-I1", 3);  // at the limit: goes, and its compare page "apple" with it
    learnIn("pear-I2", 3);   // goes; the next page is about "plum" and stays
    learnIn("fig-I3", 2);    // below the limit: stays
    // An entry for the open course itself. Removing the word is expected to delete it, which the
    // same call near the end shows by returning true again.
    store->countPageLearnedByClass_withCategoryId_pageId(7, "c1", "apple-I1");
    makeEngine(0);
    const std::vector<std::string> all = {"p0", "w1", "k1", "w2", "k2", "o1", "w3"};
    // An ASSERT, because the later steps compare against this full list and would mean nothing if
    // it were already shortened.
    ASSERT_EQ(listLabels(), all) << "nothing is removed when the engine is made";

    // No class selected: nothing goes.
    TeacherGlobal::sharedInstance().setCurrentClassId(-1);
    // Called directly rather than through the notification, so this step tests the missing class
    // alone and not the position of the current page.
    engine->actionAfterSelectedClass();
    EXPECT_EQ(listLabels(), all);

    // A class chosen while the keyword page is still ahead changes nothing but the results asked
    // (which results are asked is the getter's own test, against the local service).
    TeacherGlobal::sharedInstance().setCurrentClassId(7);
    // One before the offset is the last extra page ahead of the content, here the keyword page.
    engine->setCurrentTestIndex(engine->pageIndexOffset() - 1);
    base::NotificationCenter::defaultCenter().post("MsgDidSelectedClass");
    EXPECT_EQ(listLabels(), all);

    // Now the current page is the first content page, and the same notification does shorten the
    // list.
    engine->setCurrentTestIndex(engine->pageIndexOffset());
    base::NotificationCenter::defaultCenter().post("MsgDidSelectedClass", Value(),
                                                   Value::dictionary({{"examType", 0}}));
    // "apple" reached three courses, so w1 leaves with k1. "pear" did too, so w2 leaves, but k2 is
    // about "plum" and stays. "fig" has two and w3 stays. Seven pages less three leaves four.
    EXPECT_EQ(listLabels(), (std::vector<std::string>{"p0", "k2", "o1", "w3"}));
    // The class's record of the removed word in this course is gone, so it counts again.
    EXPECT_TRUE(store->countPageLearnedByClass_withCategoryId_pageId(7, "c1", "apple-I1"));

    // The setting off keeps every word.
    SettingInfoManager::sharedInstance().setAutoDeleteWords(false);
    // The removed pages come back, which shows that each rebuild starts from the full course
    // rather than from the list already shortened.
    engine->actionAfterSelectedClass();
    EXPECT_EQ(listLabels(), all);
}

// Shows that an engine keeps the course document it was made with: later rebuilds work on that
// document even when the cache holds something else.
TEST_F(TeacherPageListTest, TheCourseIsReadOnceAndClassPickAndSortWorkOnTheDocumentHeld) {
    SettingInfoManager::sharedInstance().setIsFoldCompare(false);
    cacheCourse(json(kListCourse));
    makeEngine(0);
    const std::vector<std::string> all = {"p0", "w1", "k1", "w2", "k2", "o1", "w3"};
    ASSERT_EQ(listLabels(), all);
    // The cache changes under the open course (another download): the open list keeps to the
    // document it was made from.
    cacheCourse(json(R"({"id":"c1","types":[0],"exercises":[{"type":0,"checksum":"new"}]})"));
    // Class 7 has learned nothing in this test, so the rebuild should remove nothing. Had it read
    // the cache again, the list would be the single page "new".
    TeacherGlobal::sharedInstance().setCurrentClassId(7);
    engine->setCurrentTestIndex(engine->pageIndexOffset());
    base::NotificationCenter::defaultCenter().post("MsgDidSelectedClass");
    EXPECT_EQ(listLabels(), all);
    // Sort method 0 is the course order. It rebuilds the list as well, so it is a second chance
    // for a cache read to show up.
    base::NotificationCenter::defaultCenter().post("MsgSortMethod", Value(),
                                                   Value::dictionary({{"SortMethodKey", 0}}));
    EXPECT_EQ(listLabels(), all);
    // A document handed in is used as it is, without the cache.
    engine = TeacherPageManager::create(json(kListCourse), "c1", 0, parent_);
    // The cache still holds the one-page course at this point, so seeing all seven pages proves
    // that the document passed in was used.
    EXPECT_EQ(listLabels(), all);
    // A string is no course document and gives an empty list. The usable course in the cache is
    // not taken in its place.
    engine = TeacherPageManager::create(Value("not a course"), "c1", 0, parent_);
    EXPECT_TRUE(listLabels().empty());
}

// Tests the list class without an engine. Two numberings meet here: an index counts all pages from
// the first extra page, a position counts records from 0. With two extra pages, index 2 is
// position 0.
TEST(TeacherPageListAlone, IndexesPositionsAndFlags) {
    TeacherPageList list(json(R"([{"checksum":"a"},{"checksum":"b"},{"checksum":"c"}])"));
    list.setExtraPageCount(2);
    // Four pages are the three records plus one count page after them. The extra pages in front
    // are counted apart, in setExtraPageCount.
    list.setPageCount(4);
    struct Case {
        std::int64_t index;
        const char* record;  // "" for no record (an extra page or the count page)
    };
    // Indexes 0 and 1 are the extra pages, 2 to 4 are the records a to c, and 5 is the count page.
    // -1 and 99 lie outside and must give an empty result rather than a failure.
    for (const Case& c : {Case{-1, ""}, Case{0, ""}, Case{1, ""}, Case{2, "a"}, Case{4, "c"},
                          Case{5, ""}, Case{99, ""}}) {
        EXPECT_EQ(list.recordAtIndex(c.index).get("checksum").stringValue(), c.record) << c.index;
    }
    // Two extra pages plus four pages, less one because indexes start at 0, gives 5.
    EXPECT_EQ(list.lastIndex(), 5);

    // Flags by position; outside the list a flag is off and cannot be set.
    for (const std::int64_t position : {-1, 1, 3}) list.setGrammarViewStatus(position);
    // Of the positions -1, 1 and 3 only 1 exists in a list of three records, so just the middle
    // flag is on. The other two calls are ignored and do not make the array grow.
    EXPECT_EQ(list.grammarViewStatusArray(), Value::array({false, true, false}));
    EXPECT_FALSE(list.grammarViewStatus(3));
    // New records name other pages: every flag starts off again; anything but an array is no
    // records.
    list.setRecords(json(R"([{"checksum":"b"},{"checksum":"c"}])"));
    // Position 1 was on before and would now belong to c instead of b, so keeping the old flags
    // would mark the wrong page.
    EXPECT_EQ(list.grammarViewStatusArray(), Value::array({false, false}));
    list.setRecords(Value("damaged"));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.grammarViewStatusArray(), Value::array());
}

// Checks the summary on its own, as a static function of the records and the page type.
TEST(TeacherPageListAlone, TheSummaryHoldsTheWordsOfTheWordPagesOfACourseList) {
    // The first record gives its single list word and the complex one its own "word". A list of
    // two words gives nothing, nor does an entry without a word, another subtype or a plain
    // string. "apple" occurs in two records and is kept twice, as the summary does not merge
    // repeats.
    const Value records = json(R"([
      {"type":0,"subtype":100,"list":[{"word":"apple"}]},
      {"type":0,"subtype":100,"type_string":"complex","word":"pear"},
      {"type":0,"subtype":100,"list":[{"word":"fig"},{"word":"plum"}]},
      {"type":0,"subtype":100,"list":[{"image":"I1"}]},
      {"type":0,"subtype":106,"list":[{"word":"kiwi"}]},
      "not a record",
      {"type":0,"subtype":100,"list":[{"word":"apple"}]}])");
    struct Case {
        std::int64_t pageType;
        Value summary;
    };
    // The same records give an empty summary for types 9 and 10, so the page type alone decides
    // whether words are gathered.
    for (const Case& c : {Case{0, Value::array({"apple", "pear", "apple"})},
                          Case{9, Value::array()}, Case{10, Value::array()}}) {
        EXPECT_EQ(TeacherPageList::summaryOfRecords(records, c.pageType), c.summary) << c.pageType;
    }
}

// The engine, the creator and the app state must share one list object. Were one of them to hold a
// copy, it would show old pages or flags after a rebuild.
TEST_F(TeacherPageListTest, TheEngineItsCreatorAndTheAppStateReadOneList) {
    SettingInfoManager::sharedInstance().setIsFoldCompare(false);
    // Without classes there is neither a cover nor a count page, so the title and keyword pages
    // are the two extra pages before the content.
    setHasClasses(false);
    cacheCourse(json(kListCourse));
    makeEngine(0);
    auto list = engine->pageList();
    ASSERT_TRUE(list);
    auto& global = TeacherGlobal::sharedInstance();
    // Compares the pointers, so an equal copy would not pass.
    EXPECT_EQ(global.currentPageList(), list);
    EXPECT_EQ(global.pageSummaryArray(), Value::array({"apple", "pear", "fig"}));

    // The class's removed pages leave the list; the page shown at an index is the list's record
    // there, and its maker learns its position.
    ASSERT_TRUE(TeacherStorageWrapper::sharedInstance()
                    ->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c1", "p0", 7));
    global.setCurrentClassId(7);
    // The class pick below shortens the list only once the content has been reached, so the
    // current index is moved there first.
    engine->setCurrentTestIndex(engine->pageIndexOffset());
    base::NotificationCenter::defaultCenter().post("MsgDidSelectedClass");
    ASSERT_EQ(listLabels(), (std::vector<std::string>{"w1", "k1", "w2", "k2", "o1", "w3"}));
    // Position 2 is w2 only after p0 has left; in the full list it would be k1. The page shown
    // therefore tells which list the creator read.
    start(engine->pageIndexOffset() + 2);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(shown(), "w2");
    EXPECT_EQ(made.back()->pageIndex, 2);
    EXPECT_EQ(engine->currentTestIndex(), list->currentIndex());

    // A flag set by a page is the one app-wide state shows; a rebuild starts every flag off.
    list->setGrammarViewStatus(2);
    EXPECT_TRUE(global.grammarViewStatusArray().at(2).boolValue());
    EXPECT_EQ(global.grammarViewStatusArray().count(), 6u);
    // Sorting to course order leaves the pages as they are but still rebuilds the list, which is
    // what clears the flag set above.
    base::NotificationCenter::defaultCenter().post("MsgSortMethod", Value(),
                                                   Value::dictionary({{"SortMethodKey", 0}}));
    EXPECT_FALSE(global.grammarViewStatusArray().at(2).boolValue());

    // Without an engine there is no list on screen.
    engine->clear();
    // The local pointer is dropped along with the engine, since it would otherwise keep the list
    // alive while the app state is being read.
    engine.reset();
    list.reset();
    EXPECT_EQ(global.pageSummaryArray(), Value::array());
    EXPECT_EQ(global.grammarViewStatusArray(), Value::array());
}

// Words the teacher has unselected leave when the filter notification arrives, with the compare
// page of the same word where there is one.
TEST_F(TeacherPageListTest, UnselectedKeywordsLeaveWithTheirComparePage) {
    struct Case {
        bool fold;
        std::vector<std::string> unselected;
        std::vector<std::string> list;
    };
    // Unselecting "apple" takes w1 and k1, or the one folded page, and either way leaves the same
    // five pages. Unselecting "pear" and "fig" takes w2 and w3, while k2 stays because its word is
    // "plum". With nothing unselected the list is whole.
    const Case cases[] = {
        {false, {"apple"}, {"p0", "w2", "k2", "o1", "w3"}},
        {false, {"pear", "fig"}, {"p0", "w1", "k1", "k2", "o1"}},
        {true, {"apple"}, {"p0", "w2", "k2", "o1", "w3"}},
        {false, {}, {"p0", "w1", "k1", "w2", "k2", "o1", "w3"}},
    };
    cacheCourse(json(kListCourse));
    auto store = TeacherStorageWrapper::sharedInstance();
    for (const auto& c : cases) {
        SettingInfoManager::sharedInstance().setIsFoldCompare(c.fold);
        // The choices are kept in the shared store under the course id and outlive the engine.
        // Without selecting all three words again, "apple" from the first case would still be
        // missing in the second.
        for (const char* word : {"apple", "pear", "fig"})
            store->reselectKeyword_categoryId(word, "c1");
        for (const auto& word : c.unselected) store->unselectKeyword_categoryId(word, "c1");
        makeEngine(0);
        base::NotificationCenter::defaultCenter().post("MsgDidManuallyFilteredKeyword");
        EXPECT_EQ(listLabels(), c.list) << c.unselected.size();
        // The page total has to follow the filtered list. It equals the list size here because no
        // count page is added.
        EXPECT_EQ(engine->totalTestCountInModule(), static_cast<int>(c.list.size()));
    }
}

// Tests the sorter by itself, with records that carry nothing but the id under which the answers
// name their question.
TEST_F(TeacherPageListTest, SorterOrdersByErrorRateDescendingAndKeepsTies) {
    const std::map<std::string, float> rates = {{"a", 0.2f}, {"b", 0.5f}, {"c", 0.2f},
                                                {"d", 0.0f}, {"e", 0.5f}, {"f", 0.0f}};
    answerWithRates(rates);
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    // In the first case b and e both have 0.5 and keep their order, then a and c with 0.2, then d
    // with 0. Equal rates must not swap, or the pages would jump about between two sorts. One
    // record and an empty array are the edge cases.
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"}, {"b", "e", "a", "c", "d"}},
        {{"d", "f", "a"}, {"a", "d", "f"}},  // no answers is rate 0: after every positive rate
        {{"d"}, {"d"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        Value records = Value::array();
        for (const auto& id : c.in) records.append(Value::dictionary({{"id", id}}));
        std::vector<std::string> out;
        // The result is kept in a variable because, before C++23, a range-based for over items()
        // of a temporary would not keep that temporary alive.
        const Value sorted = PageSorter::sortByErrorRate(records);
        for (const Value& r : sorted.items()) out.push_back(r.get("id").stringValue());
        EXPECT_EQ(out, c.out);
    }
}

// Group covers and reading pages must keep their places, so sorting touches one unbroken run of
// multiple-choice records and leaves all that follows it alone.
TEST_F(TeacherPageListTest, SortMethodOrdersOnlyTheFirstMultipleChoiceRun) {
    const std::map<std::string, float> rates = {
        {"m1", 0.2f}, {"m2", 0.9f}, {"m3", 0.5f}, {"m4", 0.1f}, {"m5", 0.8f}};
    answerWithRates(rates);
    cacheCourse(json(R"({"exercises":[
      {"type":10,"examtype":"exam_group_cover","checksum":"g1"},
      {"type":10,"examtype":"multiple_choice","id":"m1","checksum":"m1"},
      {"type":10,"examtype":"multiple_choice","id":"m2","checksum":"m2"},
      {"type":10,"examtype":"multiple_choice","id":"m3","checksum":"m3"},
      {"type":10,"examtype":"reading_comprehension","checksum":"r1"},
      {"type":10,"examtype":"multiple_choice","id":"m4","checksum":"m4"},
      {"type":10,"examtype":"multiple_choice","id":"m5","checksum":"m5"}]})"));
    makeEngine(10);
    // Posts the sort method and reads the list straight away. This works because the observers
    // have run by the time post returns.
    auto sortBy = [&](int method) {
        base::NotificationCenter::defaultCenter().post(
            "MsgSortMethod", Value(), Value::dictionary({{"SortMethodKey", method}}));
        return listLabels();
    };
    // The rates 0.2, 0.9 and 0.5 turn m1, m2, m3 into m2, m3, m1. r1 ends the run, so m4 (0.1)
    // stays before m5 (0.8) although its rate is lower.
    EXPECT_EQ(sortBy(1), (std::vector<std::string>{"g1", "m2", "m3", "m1", "r1", "m4", "m5"}));
    EXPECT_TRUE(TeacherGlobal::sharedInstance().needSortByErrorRate());
    // Going back to method 0 restores the course order, so the sort must not have changed the
    // document the engine holds.
    EXPECT_EQ(sortBy(0), (std::vector<std::string>{"g1", "m1", "m2", "m3", "r1", "m4", "m5"}));

    // A run at the very start is ordered the same way; a list without one does not change.
    cacheCourse(json(R"({"exercises":[
      {"type":10,"examtype":"multiple_choice","id":"m4","checksum":"m4"},
      {"type":10,"examtype":"multiple_choice","id":"m5","checksum":"m5"},
      {"type":10,"examtype":"jumbled_sentence","checksum":"j1"}]})"));
    // The engine reads the course when it is made, so the newly cached one needs a new engine.
    makeEngine(10);
    EXPECT_EQ(sortBy(1), (std::vector<std::string>{"m5", "m4", "j1"}));
    cacheCourse(json(R"({"exercises":[{"type":10,"examtype":"jumbled_sentence","checksum":"j1"},
      {"type":10,"examtype":"reading_comprehension","checksum":"r1"}]})"));
    makeEngine(10);
    EXPECT_EQ(sortBy(1), (std::vector<std::string>{"j1", "r1"}));
}

// Turns through a whole module and compares the pages shown with the offset and total the engine
// reports.
TEST_F(TeacherPageListTest, ExtraPagesSurroundTheContentAsTheConditionsSay) {
    struct Case {
        const char* name;
        bool classes;
        bool selectingExam;
        bool words;
        std::int32_t offset;
        std::int32_t total;
        std::vector<std::string> pages;
    };
    // The offset counts the extra pages before the content; the total counts the content and, with
    // classes, the count page. In the first case title, cover and keywords give offset 3, and p0,
    // w1 and the count page give total 3.
    const Case cases[] = {
        {"classes: title, cover, keywords, content, count page",
         true,
         false,
         true,
         3,
         3,
         {"CourseTitleView", "CourseCover", "KeywordCandidateView", "p0", "w1",
          "CourseCountTemplate"}},
        {"no classes: no cover, no count page",
         false,
         false,
         true,
         2,
         2,
         {"CourseTitleView", "KeywordCandidateView", "p0", "w1"}},
        {"selecting exam items: neither title nor cover",
         true,
         true,
         true,
         1,
         2,
         {"KeywordCandidateView", "p0", "w1"}},
        {"no word pages: no keyword page",
         true,
         false,
         false,
         2,
         3,
         {"CourseTitleView", "CourseCover", "p0", "p1", "CourseCountTemplate"}},
        {"nothing around the content", false, true, false, 0, 2, {"p0", "p1"}},
    };
    for (const auto& c : cases) {
        made.clear();
        // These conditions and the course must be set before makeEngine, since the offset and
        // total are checked before the first page is shown.
        setHasClasses(c.classes);
        TeacherGlobal::sharedInstance().setIsSelectingExamItem(c.selectingExam);
        cacheCourse(c.words ? json(R"({"exercises":[{"type":0,"checksum":"p0"},
                     {"type":0,"subtype":100,"checksum":"w1","list":[{"word":"apple"}]}]})")
                            : json(R"({"exercises":[{"type":0,"checksum":"p0"},
                     {"type":0,"checksum":"p1"}]})"));
        makeEngine(0);
        EXPECT_EQ(engine->pageIndexOffset(), c.offset) << c.name;
        EXPECT_EQ(engine->totalTestCountInModule(), c.total) << c.name;
        start();
        std::vector<std::string> pages = {shown()};
        // The bound of 8 ends the loop if the border is never reported. The longest case has six
        // pages, so five turns show the rest and a sixth meets the border.
        for (int i = 0; i < 8 && count("MsgDidReachedPageBorder") == 0; ++i) {
            engine->showNextPage(0);
            runFor(1);
            // The turn that meets the border brings no new page, so recording one then would list
            // the last page twice.
            if (count("MsgDidReachedPageBorder") == 0) pages.push_back(shown());
        }
        // The loop counts border notifications from 0, so those of this case must go before the
        // next one starts.
        posts.clear();
        EXPECT_EQ(pages, c.pages) << c.name;
        // The index of the last page: offset 3 and total 3 give 5 in the first case, the sixth
        // page counted from 0.
        EXPECT_EQ(engine->currentTestIndex(), c.offset + c.total - 1) << c.name;
        engine->clear();
    }
}

// Follows the extra pages for three page types and checks the record each is given and what
// showing it does to the app state.
TEST_F(TeacherPageListTest, ExtraPagesGetTheirRecordsAndClearTheClass) {
    struct Case {
        std::int64_t pageType;
        bool coverType;
        std::int64_t examCoverType;
        bool statistics;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {0,
         true,
         5,
         true,
         {"CourseTitleView", "CourseCover", "KeywordCandidateView", "w", "CourseCountTemplate"}},
        {9, true, 1, false, {"CourseTitleView", "CourseCover", "l", "CourseCountTemplate"}},
        {10, false, 0, false, {"CourseTitleView", "CourseCover", "m", "CourseCountTemplate"}},
    };
    setHasClasses(true);
    cacheCourse(json(R"({"exercises":[
      {"type":0,"subtype":100,"checksum":"w","list":[{"word":"apple"}]},
      {"type":9,"checksum":"l"},{"type":10,"examtype":"multiple_choice","checksum":"m"}]})"));
    auto& global = TeacherGlobal::sharedInstance();
    for (const auto& c : cases) {
        made.clear();
        // Set anew in each round, so that a value left by the round before cannot pass for this
        // one's. Type 0 ends with 5 as set here, type 9 with 1 and type 10 with 0.
        global.setExamCoverType(5);
        makeEngine(c.pageType);
        // Set after the engine is made and before the first page is shown, so the -1 checked next
        // can only have come from start().
        global.setCurrentClassId(7);
        start();
        EXPECT_EQ(global.currentClassId(), -1) << "the title page clears the class";
        std::vector<std::string> pages = {shown()};
        for (std::size_t i = 1; i < c.pages.size(); ++i) {
            // The title page has already cleared the class. Setting it again before each turn
            // makes the clearing by the cover visible.
            global.setCurrentClassId(7);
            engine->showNextPage(0);
            runFor(1);
            pages.push_back(shown());
            if (pages.back() == "CourseCover") {
                EXPECT_EQ(global.currentClassId(), -1) << "and so does the cover";
            }
        }
        EXPECT_EQ(pages, c.pages) << c.pageType;
        std::map<std::string, Value> records;
        // Keyed by view name, so the expected record can be looked up whatever order the pages
        // were made in.
        for (const auto& page : made) records[page->name] = page->record;
        // The map gives an empty value for a name it lacks, so this line alone would not notice a
        // title page that was never made. The comparison of the pages above covers that.
        EXPECT_TRUE(records["CourseTitleView"].isNull());
        EXPECT_EQ(records["CourseCover"], Value::dictionary({{"type", c.coverType}}));
        EXPECT_EQ(global.examCoverType(), c.examCoverType) << c.pageType;
        EXPECT_EQ(records["CourseCountTemplate"],
                  Value::dictionary({{"needShowStatistics", c.statistics}}));
        if (c.pageType == 0) {
            EXPECT_EQ(records["KeywordCandidateView"],
                      Value::dictionary({{"info", Value::array({"apple"})}}));
        }
        engine->clear();
    }
}

// Pins the table that picks a template class from a record. It is a static function of the record,
// so no engine or course is needed.
TEST_F(TeacherPageListTest, RecordsMapToTemplateClasses) {
    struct Case {
        const char* record;
        const char* className;
    };
    // A record without a type is treated like type 0 and goes by its subtype; type 10 goes by its
    // examtype. For subtypes 101 and 102 the media keys decide: an empty audio string still counts
    // as audio, a null does not, then video is tried, and with both null the explanation template
    // is used. Unknown values end at DefaultTemplateView.
    const Case cases[] = {
        {R"({})", "CourseBaseTemplateView"},
        {R"({"type":0,"subtype":0})", "CourseBaseTemplateView"},
        {R"({"subtype":11,"type_string":"content_scene_video"})", "TeacherVideoDialogueTemplate"},
        {R"({"subtype":11})", "TeacherDialogueTemplate"},
        {R"({"subtype":100,"type_string":"complex"})", "WordComplexView"},
        {R"({"subtype":100})", "CompareContainerView"},
        {R"({"subtype":103})", "CompareContainerView"},
        {R"({"subtype":104})", "CompareContainerView"},
        {R"({"subtype":101,"audio":""})", "AudioComprehensiveTemplate"},
        {R"({"subtype":102,"audio":null,"video":"v"})", "VideoComprehensiveTemplate"},
        {R"({"subtype":102,"audio":null,"video":null})", "ComprehensiveExplanationTemplate"},
        {R"({"subtype":105})", "SimpleCourseContentTemplate"},
        {R"({"subtype":200})", "SimpleCourseContentTemplate"},
        {R"({"subtype":201})", "SimpleCourseContentTemplate"},
        {R"({"subtype":106})", "OralLearningSurfaceTemplate"},
        {R"({"subtype":109})", "OralLearningSurfaceTemplate"},
        {R"({"subtype":107})", "OralLearningDetailTemplate"},
        {R"({"subtype":110})", "OralLearningDetailTemplate"},
        {R"({"subtype":108})", "OralLearningSummaryTemplate"},
        {R"({"subtype":111})", "OralLearningSummaryTemplate"},
        {R"({"subtype":112})", "SimpleDialogueTemplate"},
        {R"({"subtype":114})", "TeacherClozeTestTemplate"},
        {R"({"subtype":113,"type_string":"listening_group_cover"})", "ComprehensiveCoverTemplate"},
        {R"({"subtype":3})", "FillBlanksBySelectWordsTemplate"},
        {R"({"subtype":50})", "DefaultTemplateView"},
        {R"({"type":1})", "TeacherSelectImageTemplate"},
        {R"({"type":2})", "TeacherSelectImageTemplate"},
        {R"({"type":3})", "FillBlanksBySelectWordsTemplate"},
        {R"({"type":4})", "TeacherLookAndSayTemplate"},
        {R"({"type":5})", "SelectTextAnswerTemplate"},
        {R"({"type":7})", "SortPracticeTemplate"},
        {R"({"type":8})", "ClassifyPracticeTemplate"},
        {R"({"type":9,"type_string":"group_test_item_picture","audio":"a"})",
         "TeacherSelectImageByListenArticleTemplate"},
        {R"({"type":9,"audio":"a"})", "AudioComprehensiveTemplate"},
        {R"({"type":113})", "ComprehensiveExplanationTemplate"},
        {R"({"type":10,"examtype":"multiple_choice"})", "TeacherSimpleSelectTextAnswerTemplate"},
        {R"({"type":10,"examtype":"jumbled_sentence"})", "TeacherClozeTestTemplate"},
        {R"({"type":10,"examtype":"reading_comprehension"})", "ReadingComprehensiveExamTemplate"},
        {R"({"type":10,"examtype":"exam_group_cover"})", "TeacherExamQuestionGroupCoverTemplate"},
        {R"({"type":10,"examtype":"essay"})", "DefaultTemplateView"},
        {R"({"type":10})", "DefaultTemplateView"},
        {R"({"type":14})", "TeacherOpenQuestionTemplate"},
        {R"({"type":6})", "DefaultTemplateView"},
        {R"({"type":11})", "DefaultTemplateView"},
        {R"({"type":12})", "DefaultTemplateView"},
        {R"({"type":13})", "DefaultTemplateView"},
        {R"({"type":-3})", "DefaultTemplateView"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TeacherPageCreator::templateClassNameForRecord(json(c.record)), c.className)
            << c.record;
    }
}

// Uses the creator without an engine: range checks, the copy behind each view, the fallback views
// and the extra pages. The last step takes away the registered makers, so it has to stay last.
TEST_F(TeacherPageListTest, CreatorBuildsCopiesAndFallsBackForUnknownPages) {
    const Value list = json(R"([{"type":0,"subtype":106,"checksum":"a"},
        {"type":10,"examtype":"essay","checksum":"b"},{"type":6,"checksum":"c"}])");
    TeacherPageCreator creator(list);
    creator.setTestViewManagerType(1);
    EXPECT_EQ(creator.pageType(), 0);
    // Three records make 0 to 2 the valid places. One below and one above give a null pointer, so
    // callers have to check the result.
    EXPECT_EQ(creator.createTestView(-1), nullptr);
    EXPECT_EQ(creator.createTestView(3), nullptr);

    auto first = std::dynamic_pointer_cast<pagetest::FakePage>(creator.createTestView(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pageIndex, 0) << "the maker gets the record's place beside the record";
    EXPECT_FALSE(first->record.has("PageIndex"));
    EXPECT_EQ(first->managerType, 1) << "its swipes carry the engine's type";
    EXPECT_TRUE(TeacherPageCreator::isOralTemplate(first));
    creator.setCompareGroupKey("g");
    // The key is added after the view was made and still reaches it, because the creator and the
    // view share the record most recently built.
    EXPECT_EQ(first->record.get("CompareGroupKey").stringValue(), "g") << "the record being built";

    // An exam kind this version does not know and a type without a template both still give a
    // page to turn on from; an exam page of the exam maker's list sits under the navigation bar.
    auto unknownExam = creator.createTestView(1);
    // The creator has moved on to the second record, so "h" goes there and the first view keeps
    // "g".
    creator.setCompareGroupKey("h");
    EXPECT_EQ(first->record.get("CompareGroupKey").stringValue(), "g") << "each view has a copy";
    EXPECT_FALSE(list.at(0).has("CompareGroupKey")) << "the list never sees the added keys";
    ASSERT_NE(std::dynamic_pointer_cast<DefaultTemplateView>(unknownExam), nullptr);
    // The page type follows the record built: it was 0 before any view was made and is 10 after
    // the exam record.
    EXPECT_EQ(creator.pageType(), 10);
    EXPECT_LT(unknownExam->frame().size.height, first->frame().size.height);
    // Type 6 has no template, yet the result is a real view and not a null pointer, unlike a place
    // outside the list.
    EXPECT_NE(std::dynamic_pointer_cast<DefaultTemplateView>(creator.createTestView(2)), nullptr);

    auto countPage =
        std::dynamic_pointer_cast<pagetest::FakePage>(creator.createCourseCountView(true));
    ASSERT_NE(countPage, nullptr);
    EXPECT_EQ(countPage->pageIndex, -1) << "an extra page has no place in the list";

    // Without registered makers the extra pages are plain views.
    TeacherPageCreator::unregisterAllTemplatesForTesting();
    // The makers belong to the class and not to this creator, so removing them affects a creator
    // that already exists. The count page falls back to a plain View instead of null.
    auto plain = creator.createCourseCountView(true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->className(), "View");
}

}  // namespace
