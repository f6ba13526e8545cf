// The student's exam: the page list with its group covers, the answers kept per item, and the
// statistics-then-answers chain against the local service, alone and beside a submission pass.
#include <algorithm>

#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "testing/UIDriver.h"

using base::Value;
using devserver::BodyFault;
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

// The exam items of the course come from the service; when the fetch fails, from the copy kept
// on the device; with neither the student is told and the result page that asked hears of a
// failure ("MsgSubmitTestInfoFailed" once the message has gone), so it offers its buttons.
TEST_F(StudentExamAnswersTest, TheExamItemsComeFromTheServiceOrTheCopyOnTheDevice) {
    const std::vector<std::string> fromService = {"选择题:2",
                                                  "multiple_choice",
                                                  "multiple_choice",
                                                  "阅读理解:1",
                                                  "reading_comprehension",
                                                  "完形填空:1",
                                                  "jumbled_sentence",
                                                  "essay"};
    const Value cached = Value::array({Value::dictionary({{"type", "jumbled_sentence"}})});
    struct Case {
        const char* what;
        std::optional<RouteOverride> answer;
        bool copyOnDevice;
        std::vector<std::string> pages;  // empty: no run started
        bool failureMessage;
    };
    const Case cases[] = {
        {"fetched", std::nullopt, true, fromService, false},
        {"refused, the copy",
         RouteOverride::answering(500),
         true,
         {"完形填空:1", "jumbled_sentence"},
         false},
        {"cut off, the copy",
         RouteOverride::droppingConnection(),
         true,
         {"完形填空:1", "jumbled_sentence"},
         false},
        {"refused, no copy", RouteOverride::answering(500), false, {}, true},
        {"cut off, no copy", RouteOverride::droppingConnection(), false, {}, true},
    };
    run().setCurrentBookId(std::string("b1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.resetOverrides();
        if (c.answer) server_.setOverride("/pebase/lesson/c1/challenge", *c.answer);
        const auto copy = StudentCourseInfoPersistenceManager::getCurrentExamInfoFilePath();
        ASSERT_FALSE(copy.empty());
        base::FileManager::remove(copy);
        if (c.copyOnDevice) {
            ASSERT_TRUE(StudentCourseInfoPersistenceManager::cacheExamInfo(cached));
        }
        run().setTestItemArray(Value::array());
        run().setContentSource(TestInfoManager::Course);
        posts.clear();
        int shown = 0;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            notify::kShowUpgradeExam, [&](const base::Notification&) { ++shown; });
        exams().beginExam();
        ASSERT_TRUE(settleUntil([&] {
            return shown > 0 ||
                   ui::testing::UIDriver().hasText(StudentExamManager::kGetExamFailedMessage);
        }));
        EXPECT_EQ(pageList(), c.pages);
        EXPECT_EQ(shown, c.pages.empty() ? 0 : 1);
        if (!c.pages.empty()) {
            EXPECT_EQ(run().contentSource(), TestInfoManager::Exam);
            EXPECT_EQ(run().courseSection(), TestInfoManager::ExamPractice);
        }
        EXPECT_EQ(ui::testing::UIDriver().hasText(StudentExamManager::kGetExamFailedMessage),
                  c.failureMessage);
        base::RunLoop::main().runFor(1.5);
        EXPECT_EQ(posts["MsgSubmitTestInfoFailed"], c.failureMessage ? 1 : 0);
        EXPECT_FALSE(ui::testing::UIDriver().hasText(StudentExamManager::kGetExamFailedMessage));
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

// A statistics reply that cannot be read is no proof the service kept them: the row stays, the
// result page hears of a failure (not of success), the answers go all the same, and the next pass
// sends the row again.
TEST_F(StudentExamAnswersTest, AnUnreadableStatisticsReplyIsAFailureAndTheRowStays) {
    answer({"q1"});
    exams().cacheAllExamInfo();
    ASSERT_TRUE(exams().statisticInfoId());
    int taken = 0, failed = 0;
    exams().setDidSubmitExamStatisticInfo([&](const Value&, const std::string&) { ++taken; });
    exams().setDidFailToSubmitExamStatisticInfo([&] { ++failed; });
    server_.setOverride("/event/statistic/exam",
                        RouteOverride::brokenBody(BodyFault::NotJson).only(1));
    exams().submitExamStatisticInfo();
    ASSERT_TRUE(settleUntil([&] { return waitingFiles().empty(); }));
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(waitingRows(), 1u) << "the row waits for the next pass";

    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(waitingRows(), 0u);
    EXPECT_EQ(server_.requestsTo("/event/statistic/exam").size(), 2u);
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
