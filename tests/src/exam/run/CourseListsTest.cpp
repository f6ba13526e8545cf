// Choosing a course, the courses of a level, the next course and the repeated-item filter.
#include <gtest/gtest.h>

#include "RunStateTestSupport.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"

using base::Value;

namespace {

// Checks how the run state picks a level's courses, finds the course after the open one, takes
// over a chosen course and thins out repeated pages. The tests build plain dictionaries, hand them
// to run() and read its getters back, so no stored course is involved. Finding the next course
// depends on a list set beforehand by initCurrentCategoryInfoListByInfo. The run state keeps its
// values between calls within a test, and several checks rely on that to show that an earlier
// value is replaced or kept.
class CourseListsTest : public RunStateFixture {
  protected:
    static Value course(const std::string& id) { return Value::dictionary({{"id", id}}); }
    static Value level(std::initializer_list<Value> entries) {
        return Value::dictionary({{"list", Value::array(entries)}});
    }
};

TEST_F(CourseListsTest, ALevelGivesThePlainCoursesOfItsFirstBranchWithSubLevels) {
    struct Case {
        const char* name;
        Value level;
        std::vector<std::string> ids;
    };
    // In the first case the nested level wins: its C and D are the result, while A and B before it
    // and E after it are dropped. Without a nested level the plain entries themselves are the
    // list.
    const Case cases[] = {
        {"sub-level",
         level({course("A"), course("B"), level({course("C"), course("D")}), course("E")}),
         {"C", "D"}},
        {"flat", level({course("A"), course("B")}), {"A", "B"}},
        {"empty", level({}), {}},
        {"no list", Value::dictionary(), {}},
    };
    // The same run state serves all four cases, so the empty and the missing list must also clear
    // the A and B left by the flat case.
    for (const auto& c : cases) {
        run().initCurrentCategoryInfoListByInfo(c.level);
        EXPECT_EQ(idsOf(run().currentCategoryInfoList()), c.ids) << c.name;
    }
}

TEST_F(CourseListsTest, TheNextCourseFollowsTheOpenOneAndFetchingAllReportsProgress) {
    run().initCurrentCategoryInfoListByInfo(level({course("A"), course("B"), course("C")}));
    struct Case {
        const char* open;
        const char* next;
    };
    // The last course (C) and an id that is not in the list (Z) both give a record whose id reads
    // as an empty string, so there is no wrapping round to A.
    const Case cases[] = {{"A", "B"}, {"B", "C"}, {"C", ""}, {"Z", ""}};
    for (const auto& c : cases) {
        run().setCurrentCategoryId(std::string(c.open));
        EXPECT_EQ(run().getNextCategoryInfo().get("id").stringValue(), c.next) << c.open;
    }

    std::vector<Value> progress;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kUpdateCategoryInfoDownloadProgress,
        [&](const base::Notification& n) { progress.push_back(n.userInfo); });
    run().initCurrentCategoryInfoListByInfo(
        level({course("1"), course("2"), course("3"), course("4"), course("5")}));
    // The same call is made before and after the flag is set: asking for the next course posts
    // progress only while all courses are being fetched. With "1" the first of five, the
    // notification carries 1 of 5. It must arrive before the call returns, because the test does
    // not run the loop.
    run().getNextCategoryInfo("1");
    EXPECT_TRUE(progress.empty());
    run().setIsGetAllCategoryInfo(true);
    run().getNextCategoryInfo("1");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].get("TotalDownloadCategoryInfoNumber").intValue(), 5);
    EXPECT_EQ(progress[0].get("DownloadedCategoryInfoNumber").intValue(), 1);
}

TEST_F(CourseListsTest, ChoosingACourseFillsItsFieldsAndLeavesARedoPass) {
    // Redo status and index 7 are set first so that the resets to false and 0 below can be seen.
    run().setInTestDoWrongedItemsStatus(true);
    run().setCurrentTestIndex(7);
    run().prepareForSelectCategory(Value::dictionary({{"id", "c9"},
                                                      {"name", "Animals"},
                                                      {"difficulty", 3},
                                                      {"course_type", "video"},
                                                      {"coverUrl", "http://x/c.png"}}));
    EXPECT_FALSE(run().inTestDoWrongedItemsStatus());
    EXPECT_EQ(run().currentTestIndex(), 0);
    EXPECT_EQ(run().currentCategoryId(), "c9");
    EXPECT_EQ(CommonGlobal::sharedInstance().currentCourseId(), "c9");
    EXPECT_EQ(run().currentCourseName(), "Animals");
    EXPECT_EQ(run().currentCourseType(), "video");
    EXPECT_EQ(run().currentCourseDifficulty().intValue(), 3);
    EXPECT_EQ(run().currentCourseCoverUrl(), "http://x/c.png");

    // A record without name or id keeps the earlier course and its name as the title.
    run().prepareForSelectCategory(Value::dictionary({{"courseType", "audio"}}));
    EXPECT_EQ(run().currentCategoryId(), "c9");
    EXPECT_EQ(run().currentCourseName(), "Animals");
    // The type is read from "courseType" here and from "course_type" above, so both spellings must
    // keep working.
    EXPECT_EQ(run().currentCourseType(), "audio");
    // Unlike the name, the cover is not carried over from the earlier course: a record without one
    // leaves it unset.
    EXPECT_FALSE(run().currentCourseCoverUrl());
}

TEST_F(CourseListsTest, ARepeatedPageIsKeptThreeTimesPerCourseAcrossTwoCourses) {
    auto courseData = [](const std::string& id) {
        Value courses = Value::array();
        // Five pages share "same", so w0 to w2 stay and w3 and w4 go. The two type 4 pages after
        // them carry the same text and still stay, as does the page with no text at all, which
        // makes six kept pages.
        for (int i = 0; i < 5; ++i)
            courses.append(page(500, id + "-w" + std::to_string(i), "same"));
        courses.append(page(4, id + "-say1", "same"));
        courses.append(page(4, id + "-say2", "same"));
        courses.append(page(1, id + "-nosum"));
        return Value::dictionary({{"id", id},
                                  {"courses", courses},
                                  {"exercises", Value::array({page(1, id + "-e", "same"),
                                                              page(2, id + "-f", "other")})}});
    };
    const std::vector<std::string> keptOfA = {"A-w0",   "A-w1",   "A-w2",
                                              "A-say1", "A-say2", "A-nosum"};
    Value a = run().countTopicId(courseData("A"));
    EXPECT_EQ(idsOf(a.get("courses")), keptOfA);
    // The count runs on into the exercises: "same" was used up by the study pages.
    EXPECT_EQ(idsOf(a.get("exercises")), (std::vector<std::string>{"A-f"}));

    // Another course counts its own showings, and fetching it again starts its count afresh.
    const Value b = run().countTopicId(courseData("B"));
    EXPECT_EQ(b.get("courses").count(), 6u);
    a = run().countTopicId(courseData("A"));
    EXPECT_EQ(idsOf(a.get("courses")), keptOfA);
    EXPECT_EQ(run().countTopicId(courseData("B")).get("courses").count(), 6u);
}

TEST_F(CourseListsTest, ExercisesAloneClearTheirCourseBeforeCounting) {
    const Value data =
        Value::dictionary({{"id", "X"},
                           {"exercises", Value::array({page(1, "1", "s"), page(2, "2", "s"),
                                                       page(3, "3", "s"), page(6, "4", "s")})}});
    // Here no study pages come first, so the exercises must start the count themselves. The four
    // page types differ but share "s", and the fourth page is dropped. If the count carried over,
    // the second round would begin at three and keep nothing.
    for (int fetch = 0; fetch < 2; ++fetch) {
        EXPECT_EQ(idsOf(run().countTopicId(data).get("exercises")),
                  (std::vector<std::string>{"1", "2", "3"}))
            << fetch;
    }
}

}  // namespace
