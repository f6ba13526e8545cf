// The run's item lists, the current page and its type, the progress text and the run start.
#include <gtest/gtest.h>

#include "RunStateTestSupport.h"
#include "src/exam/run/ScoreCoinManager.h"

using base::Value;

namespace {

// These tests store course data, or hand the run a list directly, and check what the run derives
// from it. Loading a list sets the items and the counts together, while the current page comes
// from an index followed by setCurrentTestItemInfo, so the index has to be set first. The run is a
// singleton, so values left by one step can show in the next, and some tables here rely on that.
class TestInfoManagerItemsTest : public RunStateFixture {
  protected:
    static Value course() {
        return Value::dictionary(
            {{"id", "c1"},
             {"name", "Lesson One"},
             {"courses", Value::array({page(500, "w1"), page(501, "m1")})},
             {"exercises", Value::array({page(1, "e1"), page(6, "e2"), page(3, "e3")})},
             {"listening", Value::array({page(9, "l1"), page(9, "l2")})}});
    }
};

TEST_F(TestInfoManagerItemsTest, EachListTakesItsItemsAndCounts) {
    storeCourse(course());
    struct Case {
        const char* name;
        std::function<void()> load;
        std::vector<std::string> ids;
        std::int32_t courseItems;
        std::int32_t exercises;
    };
    // The rows depend on their order. The one-module row loads a single item yet expects 2
    // exercises, the figure the listening row before it leaves. The study row still counts the
    // course's 3 exercises although its list holds only the two study pages.
    const Case cases[] = {
        {"whole course", [] { run().getTestItems(); }, {"w1", "m1", "e1", "e2", "e3"}, 2, 3},
        {"study", [] { run().getStudyItems(); }, {"w1", "m1"}, 2, 3},
        {"listening", [] { run().getListeningItems(); }, {"l1", "l2"}, 0, 2},
        {"one module", [] { run().getExerciseItems(Value::array({page(6, "e2")})); }, {"e2"}, 0, 2},
    };
    for (const auto& c : cases) {
        c.load();
        EXPECT_EQ(idsOf(run().testItemArray()), c.ids) << c.name;
        EXPECT_EQ(run().currentTotalTestCount(), std::int32_t(c.ids.size())) << c.name;
        EXPECT_EQ(run().totalTestCountForStatistic(), std::int32_t(c.ids.size())) << c.name;
        EXPECT_EQ(run().courseItemCount(), c.courseItems) << c.name;
        EXPECT_EQ(run().totalExerciseCount(), c.exercises) << c.name;
    }
    // Listening items carry their place in "listening".
    run().getListeningItems();
    // The place is counted from 0, so the second listening item carries 1.
    EXPECT_EQ(run().testItemArray().at(1).get("itemIndex").intValue(), 1);
    run().getTestItems();
    EXPECT_TRUE(run().hasCourse());
    EXPECT_TRUE(run().hasExercise());
    EXPECT_TRUE(run().hasListening());
    EXPECT_EQ(run().currentCategoryName(), "Lesson One");
}

TEST_F(TestInfoManagerItemsTest, MissingListsGiveAnEmptyRunAndListeningKeepsThePreviousList) {
    storeCourse(Value::dictionary({{"id", "c1"}, {"listening", Value::array({page(9, "l1")})}}));
    run().getListeningItems();
    // storeCourse also clears the course info the run holds, so the next load sees the new data
    // and not the earlier one.
    storeCourse(Value::dictionary({{"id", "c1"}}));
    run().getTestItems();
    EXPECT_EQ(run().currentTotalTestCount(), 0);
    EXPECT_FALSE(run().hasExercise());
    EXPECT_FALSE(run().hasCourse());

    run().getListeningItems();  // no "listening": the list stays, the run restarts
    EXPECT_EQ(run().currentTotalTestCount(), 0);
    storeCourse(Value::dictionary({{"id", "c1"}, {"listening", Value::array({page(9, "l1")})}}));
    run().getListeningItems();
    storeCourse(Value::dictionary({{"id", "c1"}}));
    // Points are put into the tally so that the next load can be seen to restart the run: the list
    // l1 survives, the 10 points do not.
    ScoreCoinManager::sharedInstance().saveRightScore(10);
    run().getListeningItems();
    EXPECT_EQ(idsOf(run().testItemArray()), (std::vector<std::string>{"l1"}));
    EXPECT_EQ(ScoreCoinManager::sharedInstance().rightTotalScore(), 0);
}

TEST_F(TestInfoManagerItemsTest, OnlyACourseOfLookAndSayPagesAloneSkipsTheResultPage) {
    struct Case {
        Value type;
        bool skips;
    };
    // The type has to be a list whose only entry is 4, as a number or as text. A bare 4 does not
    // count, nor does a list with another type beside it.
    const Case cases[] = {
        {Value::array({4}), true},
        {Value::array({4, 1}), false},
        {Value(4), false},
        {Value::array({"4"}), true},
    };
    for (const auto& c : cases) {
        storeCourse(Value::dictionary(
            {{"id", "c1"}, {"type", c.type}, {"courses", Value::array({page(4, "a")})}}));
        run().getStudyItems();
        EXPECT_EQ(run().skipTestScoreView(), c.skips) << c.type.debugDescription();
    }
}

TEST_F(TestInfoManagerItemsTest, ATextTypeMapsToItsPageTypeAndAnUnknownTextKeepsThePrevious) {
    run().setTestItemArray(Value::array({page(3, "a")}));
    run().initTestStatus();
    run().setCurrentTestIndex(0);
    run().setCurrentTestItemInfo();
    ASSERT_EQ(run().currentPageType(), 3);
    struct Case {
        const char* type;
        std::int64_t pageType;
    };
    // The order of the rows matters: the unknown text comes last and expects the 9 left by
    // reading_comprehension. The item itself is still replaced, as the id check shows; only the
    // page type is kept.
    const Case cases[] = {
        {"multiple_choice", 5},       {"jumbled_sentence", 9}, {"exam_group_cover", 0},
        {"reading_comprehension", 9}, {"something_new", 9},  // unchanged
    };
    for (const auto& c : cases) {
        run().setTestItemArray(
            Value::array({Value::dictionary({{"type", c.type}, {"id", c.type}})}));
        run().setCurrentTestItemInfo();
        EXPECT_EQ(run().currentPageType(), c.pageType) << c.type;
        EXPECT_EQ(run().testItemInfo().get("id").stringValue(), c.type);
    }
    // Outside the list the current item stays.
    run().setCurrentTestIndex(4);
    run().setCurrentTestItemInfo();
    EXPECT_EQ(run().testItemInfo().get("id").stringValue(), "something_new");
}

TEST_F(TestInfoManagerItemsTest, TheProgressTextNamesThePageTheSmallQuestionAndOnTabletsTheCourse) {
    Value twelve = Value::array();
    for (int i = 0; i < 12; ++i) twelve.append(page(1, std::to_string(i)));
    run().setTestItemArray(twelve);
    run().initTestStatus();
    run().setCurrentCourseName(std::string("Unit 1"));
    // Indexes count from 0 and the text from 1, so page index 2 reads as page 3 and small question
    // index 1 as question 2.
    run().setCurrentTestIndex(2);
    EXPECT_EQ(run().getProgressInfo(), "Unit 1 (第3页/共12页)");
    run().setShowSubTestIndex(true);
    run().setSubTestIndex(1);
    EXPECT_EQ(run().getProgressInfo(), "Unit 1 (第3页-第2小题/共12页)");
    // The phone text drops the course name together with the brackets around the progress.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    EXPECT_EQ(run().getProgressInfo(), "第3页-第2小题/共12页");
}

TEST_F(TestInfoManagerItemsTest, TheLastPageMarkStaysUntilTheNextRunStart) {
    run().setTestItemArray(Value::array({page(1, "a"), page(1, "b")}));
    run().initTestStatus();
    run().setCurrentTestIndex(1);
    run().checkIsLastPage();
    EXPECT_TRUE(run().isLastPage());
    // Going back to the first page and checking again does not clear the mark, since the check
    // only ever sets it here; initTestStatus clears it.
    run().setCurrentTestIndex(0);
    run().checkIsLastPage();
    EXPECT_TRUE(run().isLastPage());
    run().initTestStatus();
    EXPECT_FALSE(run().isLastPage());
}

TEST_F(TestInfoManagerItemsTest, TitlePagesGoBetweenStudyPagesOfTwoFamilies) {
    // The count is set beforehand because addTitleViewInfo adds the title pages to it: 4 study
    // pages and 2 titles make 6.
    run().setCourseItemCount(4);
    const Value items = run().addTitleViewInfo(
        Value::array({page(501, "m1"), page(500, "w1"), page(500, "w2"), page(502, "m2")}));
    // The result is m1, title, w1, w2, title, m2. The titles sit at 1 and 4, positions in the new
    // list and not in the one passed in.
    ASSERT_EQ(items.count(), 6u);
    EXPECT_EQ(items.at(1).get("type").intValue(), 200);
    EXPECT_EQ(items.at(1).get("StudentTitleViewType").intValue(), 0);
    EXPECT_EQ(items.at(4).get("StudentTitleViewType").intValue(), 1);
    EXPECT_EQ(run().titleViewIndexArray(), (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(run().courseItemCount(), 6);
    // A list that starts with a word page is left as it is.
    EXPECT_EQ(run().addTitleViewInfo(Value::array({page(500, "w"), page(501, "m")})).count(), 2u);
}

}  // namespace
