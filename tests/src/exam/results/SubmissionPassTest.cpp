// The submission pass against the local service: its order (rows newest first, then the result
// files), what each reply deletes, and the interleavings that could lose a result or send one
// twice: a new pass or the result page's send while a record is in flight, a refusal, a
// duplicate, no answer at all.
#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/storage/Achievement.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "testing/UIDriver.h"

using base::Value;
using devserver::RouteOverride;

namespace {

class SubmissionPassTest : public resultstest::ResultsWorld {};

TEST_F(SubmissionPassTest, RowsGoNewestFirstThenTheFilesAndEachIsDeletedOnceTaken) {
    const std::string a = saveRow(0, 10);
    const std::string b = saveRow(2, 20);  // any type but 0 is exam statistics
    const std::string c = saveRow(0, 30);
    savePractice("c1", 1700000000);
    ASSERT_TRUE(results().saveExamResult(answers("c2", true, "q1")));
    ASSERT_TRUE(results().saveExamResult(answers("c3", false, "q2")));
    EXPECT_EQ(results().getPreparedTestResultCount(), 3);

    results().submit();
    ASSERT_TRUE(settle());

    const std::vector<std::string> sent = taken();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0], "article " + c);
    EXPECT_EQ(sent[1], "examStatistic " + b);
    EXPECT_EQ(sent[2], "article " + a);
    // The files follow, in the folder's order.
    EXPECT_EQ(
        std::vector<std::string>(sent.begin() + 3, sent.end()),
        (std::vector<std::string>{"practice c1-1700000000000-m1", "exam c2", "listening c3"}));
    EXPECT_TRUE(waitingFiles().empty());
    EXPECT_EQ(waitingRows(), 0u);
    EXPECT_EQ(posts["TestResultSubmitted"], 3);
    EXPECT_EQ(posts["SubmitTestResultSuccessful"], 1);
    EXPECT_EQ(server_.submissions().repeats(), 0u);
    // The last row's answer: the credits now (the sample student's 1250 and these rows') are the
    // last total score.
    EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTotalScore(), 1310);
}

TEST_F(SubmissionPassTest, ADuplicateRowIsDeletedWithoutReadingItsReply) {
    saveRow(0, 50);
    StudentCourseInfoPersistenceManager::setLastTotalScore(7);
    server_.setOverride("/event/statistic/article",
                        RouteOverride::withHeader("duplicate-error", "1").only(1));
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(waitingRows(), 0u);
    EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTotalScore(), 7);
}

TEST_F(SubmissionPassTest, ARefusedRecordStaysWithoutHoldingUpTheOnesBehindIt) {
    const std::string refusedRow = saveRow(1, 10);  // newest: sent first, refused
    saveRow(0, 20);
    const std::string older = saveRow(0, 5);
    (void)older;
    // Sent in the order c2 (refused), c3.
    savePractice("c2", 1700000000);
    savePractice("c3", 1700000000);
    server_.setOverride("/event/statistic/exam", RouteOverride::answering(500));
    server_.setOverride("/student/collect", RouteOverride::answering(500).only(1));

    results().submit();
    ASSERT_TRUE(settle());
    // Everything else went; the refused row and file wait for the next pass.
    EXPECT_EQ(waitingRows(), 1u);
    EXPECT_EQ(store()->makeLearningStatisticsArray().at(0).get("infoId").stringValue(), refusedRow);
    EXPECT_EQ(waitingFiles(), std::vector<std::string>{"c2-1700000000.testResult"});
    EXPECT_EQ(posts["MsgScoreSubmitFailed"], 1);
    EXPECT_EQ(posts["SubmitTestResultSuccessful"], 0);

    server_.resetOverrides();
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(waitingRows(), 0u);
    EXPECT_TRUE(waitingFiles().empty());
    EXPECT_EQ(server_.submissions().taken().size(), 5u);
    EXPECT_EQ(server_.submissions().repeats(), 0u);
}

TEST_F(SubmissionPassTest, NoAnswerEndsThePassAndLosesNothing) {
    saveRow(0, 10);
    savePractice("c1", 1700000000);
    const int port = server_.port();
    server_.stop();
    results().submit();
    ASSERT_TRUE(settle(40));
    EXPECT_EQ(waitingRows(), 1u);
    EXPECT_EQ(waitingFiles().size(), 1u);

    // The first row got no answer: the pass ended there, nothing was lost. The service back:
    ASSERT_TRUE(server_.start(port));
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(waitingRows(), 0u);
    EXPECT_TRUE(waitingFiles().empty());
}

// What the course screen's submit button, the foreground and the result page may do while a
// record is in flight: nothing may go twice and nothing may be lost.
TEST_F(SubmissionPassTest, InterleavedPassesAndSendsNeitherLoseNorRepeat) {
    struct Case {
        const char* name;
        const char* slowPath;  // the kind of record in flight while `meanwhile` runs
        std::function<void(SubmissionPassTest&)> meanwhile;
    };
    const Case cases[] = {
        {"foreground during a result's send", "/student/collect",
         [](SubmissionPassTest&) { TestResultManager::submitCachedInfo(); }},
        {"submit button during a row's send", "/event/statistic/article",
         [](SubmissionPassTest&) { TestResultManager::submitCachedInfo(); }},
        {"result page's new result during a pass", "/student/collect",
         [](SubmissionPassTest& t) {
             auto fresh = practice("c9", 1700000500);
             ASSERT_TRUE(t.results().saveTestResult(*fresh));
             t.results().submit(fresh);
             t.results().submit(fresh);  // asked twice: still sent once
         }},
        {"the result in flight asked for again", "/student/collect",
         [](SubmissionPassTest& t) {
             t.results().submit(practice("c1", 1700000000));
             t.results().submit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.submissions().clear();
        saveRow(0, 10);
        saveRow(0, 20);
        savePractice("c1", 1700000000);
        savePractice("c2", 1700000100);
        server_.setOverride(c.slowPath, RouteOverride::delayed(0.3).only(1));
        results().submit();
        const bool rowSlow = std::string(c.slowPath).find("statistic") != std::string::npos;
        ASSERT_TRUE(runUntil(
            [&] {
                return rowSlow ? results().currentInfoId().has_value()
                               : results().resultInFlight().has_value();
            },
            5));
        c.meanwhile(*this);
        ASSERT_TRUE(settle());
        // A pass asked for meanwhile may still be on its way.
        results().submit();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(waitingFiles().empty());
        EXPECT_EQ(waitingRows(), 0u);
        EXPECT_EQ(server_.submissions().repeats(), 0u);
        std::size_t practices = 0;
        for (const auto& r : server_.submissions().taken()) practices += r.kind == "practice";
        EXPECT_EQ(server_.submissions().taken().size() - practices, 2u);
        EXPECT_GE(practices, 2u);
        // Each request went once: the service saw no repeat of any result.
        std::set<std::string> keys;
        for (const auto& r : server_.requestsTo("/student/collect"))
            EXPECT_TRUE(keys.insert(r.formValue("courseId") + r.formValue("timestamp")).second);
        server_.resetOverrides();
        server_.clearRequests();
    }
}

// A file the pass has queued that another sender (the exam's result page) claims, or hands in
// and deletes, before the pass reaches it is left to that sender: it is not sent a second time.
TEST_F(SubmissionPassTest, AQueuedFileAnotherSenderTakesMeanwhileIsNotSentAgain) {
    struct Case {
        const char* name;
        bool handedIn;  // its file is gone; otherwise it is claimed and still waits
    };
    const Case cases[] = {{"claimed while queued", false}, {"handed in while queued", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        saveRow(1, 10);
        const std::string path = results().saveExamResult(answers("c1", true, "q1")).value();
        server_.setOverride("/event/statistic/exam", RouteOverride::delayed(0.3).only(1));
        results().submit();
        ASSERT_TRUE(runUntil([&] { return results().currentInfoId().has_value(); }, 5));
        if (c.handedIn)
            base::FileManager::remove(path);
        else
            results().claimResultFile(path);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(server_.requestsTo("/pebase/lesson/c1/challenge").empty());
        EXPECT_EQ(waitingRows(), 0u);
        EXPECT_EQ(waitingFiles(), c.handedIn ? std::vector<std::string>{}
                                             : std::vector<std::string>{"c1.examResult"});
        results().releaseResultFile(path);
        base::FileManager::remove(path);
        server_.resetOverrides();
    }
}

TEST_F(SubmissionPassTest, TheRecordsOwnFileIsDeletedWhateverTheReplyNames) {
    const std::string mine = savePractice("c1", 1700000000);
    const std::string other = savePractice("c2", 1700000000, -1);  // never sent
    server_.setOverride("/student/collect", RouteOverride::answeringJson(
                                                R"({"courseId":"c2","timestamp":1700000000000})"));
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(base::FileManager::exists(mine));
    EXPECT_TRUE(base::FileManager::exists(other));
    // A negative score is never sent and does not count as waiting (the submit button goes).
    EXPECT_EQ(results().getPreparedTestResultCount(), 0);
    EXPECT_EQ(server_.requestsTo("/student/collect").size(), 1u);
}

TEST_F(SubmissionPassTest, OfflineThePassSaysSoOnlyWhenSomethingWaits) {
    NetworkTools::setLinkProbeForTesting([] { return false; });
    ui::testing::UIDriver ui;
    auto messageShown = [&] { return ui.findViewByText("系统检测到您没有联网", true) != nullptr; };
    results().submit();
    EXPECT_FALSE(messageShown());
    saveRow(0, 10);
    results().submit();
    EXPECT_TRUE(messageShown());
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(waitingRows(), 1u);
}

}  // namespace
