// The student's exam: the page list with its group covers, the answers kept per item, and the
// statistics-then-answers chain against the local service, alone and beside a submission pass.
#include <algorithm>

#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/TestInfoManager.h"

using base::Value;
using devserver::RouteOverride;

namespace {

class StudentExamAnswersTest : public resultstest::ResultsWorld {
  protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        run().setCurrentCategoryId(std::string("c1"));
        run().initExamStatisticInfo();
    }
    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }
    static StudentExamManager& exams() { return *StudentExamManager::sharedInstance(); }

    // A finished exam run of the course with one answer per question.
    void answer(const std::vector<std::string>& questions) {
        exams().initExamResultArray();
        for (const auto& q : questions)
            exams().saveExamResultByItemId_answer_score(q, Value::array({"B"}), -0.3f);
    }
    // The page list as "<type or cover title>[:count]".
    static std::vector<std::string> pageList() {
        std::vector<std::string> pages;
        for (const Value& page : run().testItemArray().items())
            pages.push_back(page.get("type").stringValue() == "exam_group_cover"
                                ? page.get("title").stringValue() + ":" +
                                      page.get("itemCount").stringValue()
                                : page.get("type").stringValue());
        return pages;
    }
};

TEST_F(StudentExamAnswersTest, EachRunOfOneTypeGetsItsCoverAndItsCount) {
    struct Case {
        std::vector<std::string> types;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        // A type that comes back gets a new cover.
        {{"multiple_choice", "multiple_choice", "jumbled_sentence", "multiple_choice"},
         {"选择题:2", "multiple_choice", "multiple_choice", "完形填空:1", "jumbled_sentence",
          "选择题:1", "multiple_choice"}},
        // A type without a cover keeps the cover before it as the current one but restarts the
        // count, so that cover ends up with the count since the last restart.
        {{"reading_comprehension", "reading_comprehension", "essay", "essay"},
         {"阅读理解:1", "reading_comprehension", "reading_comprehension", "essay", "essay"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Value items = Value::array();
        for (const auto& type : c.types) items.append(Value::dictionary({{"type", type}}));
        exams().handleGetExamInfo(items);
        EXPECT_EQ(pageList(), c.pages);
        EXPECT_EQ(run().contentSource(), TestInfoManager::Exam);
        EXPECT_EQ(run().courseSection(), TestInfoManager::ExamPractice);
    }
}

TEST_F(StudentExamAnswersTest, OnlyTheFirstAnswerOfAnItemCounts) {
    answer({"q1"});
    exams().saveExamResultByItemId_answer_score(std::string("q1"), Value::array({"C"}), 0.3f);
    exams().saveExamResultByItemId_answer_score(std::string("q2"), Value(), 0.3f);
    exams().saveExamResultByItemId_answer_score(std::nullopt, Value::array({"C"}), 0.3f);
    ASSERT_EQ(exams().examResult().count(), 1u);
    EXPECT_EQ(exams().examResult().at(0).get("options"), Value::array({"B"}));
    EXPECT_NEAR(exams().examResult().at(0).get("score").doubleValue(), -0.3, 1e-6);
    EXPECT_TRUE(exams().isExamItemAnswered("q1"));
}

TEST_F(StudentExamAnswersTest, StatisticsThenAnswersGoAndOnlyThisRunsRecordsAreDeleted) {
    // The first exam's answers could not be sent; a second exam of the course is finished.
    ASSERT_TRUE(results().saveExamResult(answers("c1", true, "earlier")));
    answer({"q1", "q2"});
    // The exam's articles count towards the course's figures.
    run().addExamStatisticInfo(Value::dictionary(
        {{"article", Value::dictionary({{"duration", 12.5}, {"wordCount", 40}})}}));
    exams().cacheAllExamInfo();
    ASSERT_TRUE(exams().statisticInfoId());
    const auto figures =
        StudentAchievementManager::sharedInstance().getCurrentCourseAchievementInfo();
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->readingCountString, std::optional<std::string>("40"));
    EXPECT_EQ(std::stod(figures->listeningCountString.value_or("0")), 12.5);
    EXPECT_EQ(exams().archivedAnswersPath(), folder + "/c1-2.examResult");
    std::string replyId;
    exams().setDidSubmitExamStatisticInfo([&](const Value& reply, const std::string& id) {
        replyId = id + ":" + reply.get("level").stringValue();
    });

    // A pass starts while the chain runs (the student edition came to the foreground).
    server_.setOverride("/event/statistic/exam", RouteOverride::delayed(0.3).only(1));
    auto& counters = StudentAchievementManager::sharedInstance();
    counters.updateKey_value(0, std::string("12"));
    exams().submitExamStatisticInfo();
    // The lesson's new words went with the statistics: the counter is cleared (absent), so the
    // next statistics send "0" rather than an empty text.
    ASSERT_TRUE(counters.getCurrentCourseAchievementInfo());
    EXPECT_FALSE(counters.getCurrentCourseAchievementInfo()->wordCountString.has_value());
    results().submit();
    ASSERT_TRUE(runUntil([&] { return waitingFiles().empty() && waitingRows() == 0; }));
    ASSERT_TRUE(settle());
    // The answer names the student's level as the service keeps it.
    EXPECT_EQ(replyId, *exams().statisticInfoId() + ":英语小达人");
    // Both answers went (the pass sent the earlier ones), each once; the statistics once.
    std::vector<std::string> sent = taken();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"exam c1", "exam c1",
                                              "examStatistic " + *exams().statisticInfoId()}));
    EXPECT_EQ(server_.requestsTo("/pebase/lesson/c1/challenge").size(), 2u);
    EXPECT_EQ(server_.requestsTo("/event/statistic/exam").size(), 1u);
}

TEST_F(StudentExamAnswersTest, OfflineBothStayAndTheNextPassSendsThem) {
    run().setDidListen(true);  // a listening test
    answer({"q1"});
    exams().cacheAllExamInfo();
    NetworkTools::setLinkProbeForTesting([] { return false; });
    exams().submitExamStatisticInfo();
    base::RunLoop::main().runFor(3);
    EXPECT_EQ(posts["MsgSubmitTestInfoFailed"], 1);
    EXPECT_EQ(waitingRows(), 1u);
    EXPECT_EQ(waitingFiles(), std::vector<std::string>{"c1.listenResult"});

    NetworkTools::setLinkProbeForTesting([] { return true; });
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(taken(), (std::vector<std::string>{"examStatistic " + *exams().statisticInfoId(),
                                                 "listening c1"}));
    EXPECT_TRUE(waitingFiles().empty());
}

TEST_F(StudentExamAnswersTest, RefusedAnswersStayAndSaySo) {
    answer({"q1"});
    exams().cacheAllExamInfo();
    server_.setOverride("/pebase/lesson/c1/challenge", RouteOverride::answering(500).only(1));
    exams().submitExamStatisticInfo();
    ASSERT_TRUE(settleUntil([&] { return posts["MsgSubmitTestInfoFailed"] == 1; }));
    EXPECT_EQ(waitingRows(), 0u);
    EXPECT_EQ(waitingFiles(), std::vector<std::string>{"c1.examResult"});
    // The claim is given back: the next pass sends the answers.
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(waitingFiles().empty());
}

}  // namespace
