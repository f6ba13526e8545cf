#include "src/tracking/EventReporter.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "AppEventsTestSupport.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/templates/student/StudentBaseTestTemplateView.h"
#include "src/tracking/AnswerResultInfo.h"
#include "src/tracking/DownloadResourceInfo.h"
#include "src/tracking/UseEvent.h"
#include "testing/TestWorld.h"

namespace {

using trackingtest::appEvents;

class EventReporterTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        clock->set(1'700'000'000);
        editiontest::useStudentEdition();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("alice"));
    }
    static void login(bool token, bool userId) {
        if (token) CommonInfoPersistenceManager::saveTokenId(std::string("tok"));
        if (userId) CommonInfoPersistenceManager::saveUserId(base::Value(42));
    }
    static EventReporter& reporter() { return *EventReporter::sharedInstance(); }
    static std::vector<std::string> keys() {
        std::vector<std::string> k;
        for (const auto& e : appEvents()) k.push_back(e.key);
        return k;
    }
};

// Use of the app needs a login; the stop repeats the start's record id and, whenever a user is
// logged in, drains the collector into rows for sending (a resource problem recorded first shows
// the drain even when the stop itself is not recorded).
TEST_F(EventReporterTest, StartAndStopOfUse) {
    struct Case {
        const char* name;
        bool token, userId, start;
        std::vector<std::string> keys;
        bool drained;
    };
    const std::vector<Case> cases = {
        {"logged in", true, true, true, {"resourceMonitor", "startUse", "stopUse"}, true},
        {"no start before the stop", true, true, false, {"resourceMonitor", "stopUse"}, true},
        {"no user id", true, false, true, {"resourceMonitor"}, true},
        {"logged out", false, true, true, {"resourceMonitor"}, false},
    };
    for (const auto& c : cases) {
        base::resetAllForTesting();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("alice"));
        login(c.token, c.userId);
        reporter().reportDownloadResourceInfo(DownloadResourceInfo());
        if (c.start) reporter().reportStartAppEvent();
        reporter().reportStopAppEvent();
        EXPECT_EQ(keys(), c.keys) << c.name;
        EXPECT_EQ(trackingtest::drainedAppEvents(), c.drained ? c.keys.size() : 0u) << c.name;
        const auto events = appEvents();
        if (events.size() < 2) continue;
        // The saved id as it is stored (a number), not as text.
        EXPECT_EQ(events[1].detail.get("userId"), base::Value(42)) << c.name;
        const base::Value stopId = events.back().detail.get("recordId");
        if (c.start) {
            EXPECT_EQ(stopId, events[1].detail.get("recordId")) << c.name;
            EXPECT_EQ(stopId, base::Value(*CommonGlobal::sharedInstance().currentAppEventId()));
        } else {
            EXPECT_TRUE(stopId.isNil()) << c.name;
        }
    }
}

// The after-login step reports a sign-up only while a time is pending; reporting clears it, so a
// second login in the same run reports nothing.
TEST_F(EventReporterTest, TheSignupIsReportedOnceAndOnlyWithAUserId) {
    const auto afterLogin = [] {
        if (reporter().signupTime() > 0) reporter().reportSignupEvent();
    };
    reporter().setSignupTime(1'699'999'000);
    afterLogin();  // no user id: dropped, and not kept for later
    EXPECT_EQ(reporter().signupTime(), 0);
    login(true, true);
    afterLogin();
    EXPECT_TRUE(appEvents().empty());
    reporter().setSignupTime(1'699'999'500);
    afterLogin();
    afterLogin();
    ASSERT_EQ(keys(), std::vector<std::string>{"signup"});
    EXPECT_EQ(appEvents()[0].detail,
              base::Value::dictionary({{"userId", 42}, {"time", 1'699'999'500.0}}));
    EXPECT_EQ(trackingtest::drainedAppEvents(), 1u);  // sent at once
}

TEST_F(EventReporterTest, PeriodKeys) {
    login(true, true);
    struct Case {
        std::uint64_t start, end, consume;
    };
    for (const Case c : {Case{100, 160, 60}, Case{100, 90, 0}, Case{100, 100, 0}}) {
        trackingtest::clearRecorded();
        UseEvent use;
        use.setStartTime(c.start);
        use.setEndTime(c.end);
        reporter().reportUseEvent(use);  // no id yet: a new record id; the saved user id
        ASSERT_EQ(appEvents().size(), 1u);
        const base::Value info = appEvents()[0].detail;
        EXPECT_EQ(info.get("consumeTime"), base::Value(c.consume)) << c.start << "-" << c.end;
        EXPECT_EQ(info.get("userId"), base::Value("42"));
        EXPECT_EQ(info.get("startTime"), base::Value(c.start));
        EXPECT_EQ(info.get("recordId").string().size(), 36u);
    }
    // Without any user id a use period is not reported.
    base::resetAllForTesting();
    UseEvent nobody;
    reporter().reportUseEvent(nobody);
    EXPECT_TRUE(appEvents().empty());
}

// The course run keeps one study period per course and one course part at a time; ends come in
// the order study period, then part, and each names its parent.
TEST_F(EventReporterTest, StudyPeriodsOfTheCourseRun) {
    login(true, true);
    reporter().reportStartAppEvent();
    const std::string appEventId = *CommonGlobal::sharedInstance().currentAppEventId();
    auto& run = TestInfoManager::sharedInstance();
    run.setCurrentCategoryId(std::string("c1"));
    run.startRecordStudyEvent(std::string("c1"));
    const std::string studyId = *run.studyEvent()->eventId();
    clock->advance(30);
    run.startRecordStudyEvent(std::string("c1"));  // the same course keeps its period
    run.startRecordCoursePartEvent(std::string("自主学习"));
    clock->advance(12.9);
    run.startRecordCoursePartEvent(std::string("考题实战"));  // one part at a time
    run.checkIfEndStudyEventRecord();
    run.checkIfEndStudyEventRecord();  // nothing left to end

    const auto events = appEvents();
    ASSERT_EQ(keys(), (std::vector<std::string>{"startUse", "courseLearn", "courseChapter"}));
    const base::Value learn = events[1].detail;
    EXPECT_EQ(learn.get("recordId"), base::Value(studyId));
    EXPECT_EQ(learn.get("useEventId"), base::Value(appEventId));
    EXPECT_EQ(learn.get("courseId"), base::Value("c1"));
    EXPECT_EQ(learn.get("consumeTime"), base::Value(42));
    const base::Value chapter = events[2].detail;
    EXPECT_EQ(chapter.get("chapter"), base::Value("自主学习"));
    EXPECT_EQ(chapter.get("learnEventId"), base::Value(studyId));
    EXPECT_EQ(chapter.get("courseId"), base::Value("c1"));
    EXPECT_EQ(chapter.get("consumeTime"), base::Value(12));

    // Another course ends the running period first.
    trackingtest::clearRecorded();
    run.startRecordStudyEvent(std::string("c2"));
    run.startRecordStudyEvent(std::string("c3"));
    ASSERT_EQ(keys(), std::vector<std::string>{"courseLearn"});
    EXPECT_EQ(appEvents()[0].detail.get("courseId"), base::Value("c2"));
}

TEST_F(EventReporterTest, TheTeacherCourseScreenReportsItsPeriodOnce) {
    editiontest::useTeacherEdition();
    login(true, true);
    CommonGlobal::sharedInstance().setCurrentAppEventId(std::string("use-1"));
    TeacherGlobal::sharedInstance().setCurrentCategoryId(std::string("lesson-9"));
    for (bool slidePlay : {false, true}) {
        trackingtest::clearRecorded();
        auto screen = std::make_shared<TeacherPageContainerViewController>();
        screen->view();
        EXPECT_FALSE(screen->studyEvent()) << "the period starts with a page type, not the view";
        screen->recordStudyEvent();  // what opening a page type does
        clock->advance(65);
        // A modal screen over the course (the settings screen) does not end the period.
        screen->viewWillDisappear(false);
        EXPECT_TRUE(keys().empty()) << slidePlay;
        if (slidePlay) screen->startSlidePlay();
        screen->prepareForExit();
        ASSERT_EQ(keys(), std::vector<std::string>{"courseLearn"}) << slidePlay;
        const base::Value info = appEvents()[0].detail;
        EXPECT_EQ(info.get("useEventId"), base::Value("use-1"));
        EXPECT_EQ(info.get("courseId"), base::Value("lesson-9"));
        EXPECT_EQ(info.get("consumeTime"), base::Value(65));
    }
}

// A test page whose kind of answer the case chooses.
class TypedTestPage : public StudentBaseTestTemplateView {
  public:
    using StudentBaseTestTemplateView::StudentBaseTestTemplateView;
    std::int64_t getAnswerContentType() const override { return contentType; }
    std::int64_t contentType = -1;
};

TEST_F(EventReporterTest, AnAnswerOfATestTemplate) {
    login(true, true);
    TestInfoManager::sharedInstance().setCurrentCategoryId(std::string("c7"));
    struct Case {
        std::optional<std::string> item;
        std::int64_t contentType;
        base::Value expectedExercise;
        bool typeReported;
    };
    const std::vector<Case> cases = {
        {std::string("item-3"), 2, base::Value("item-3"), true},
        {std::nullopt, -1, base::Value("page-sum"), false},
    };
    for (const auto& c : cases) {
        trackingtest::clearRecorded();
        base::Value page = base::Value::dictionary({{"checksum", "page-sum"}});
        if (c.item) page.set("id", *c.item);
        auto view = ui::View::make<TypedTestPage>(gfx::Rect{0, 0, 1024, 768}, page);
        view->contentType = c.contentType;
        clock->advance(7.8);
        view->reportAnswer_result(std::string("apple"), 1);
        ASSERT_EQ(keys(), std::vector<std::string>{"exerciseRecord"});
        const base::Value info = appEvents()[0].detail;
        EXPECT_EQ(info.get("userId"), base::Value("42"));
        EXPECT_EQ(info.get("courseId"), base::Value("c7"));
        EXPECT_EQ(info.get("answerContent"), base::Value("apple"));
        EXPECT_EQ(info.get("answerResult"), base::Value(1));
        EXPECT_EQ(info.get("answerTime"), base::Value(7));
        EXPECT_EQ(info.get("exerciseId"), c.expectedExercise);
        EXPECT_EQ(info.has("answerContentType"), c.typeReported);
    }
    // A template without a time to tell leaves it out.
    trackingtest::clearRecorded();
    AnswerResultInfo untimed;
    untimed.answerTime = -1;
    reporter().reportAnswerResultInfo(untimed);
    EXPECT_FALSE(appEvents()[0].detail.has("answerTime"));
    EXPECT_FALSE(appEvents()[0].detail.has("userId"));
}

// The video player's report of a missing file, as it sends it, and a download failure without a
// course of its own.
TEST_F(EventReporterTest, ResourceProblems) {
    struct Case {
        const char* name;
        std::optional<std::string> courseId, currentCourse;
        std::int64_t operation, result;
        base::Value expectedCourse;
    };
    const std::vector<Case> cases = {
        {"video check", std::string("c1"), std::string("c9"), 2, 2, base::Value("c1")},
        {"download, course on screen", std::nullopt, std::string("c9"), 0, 1, base::Value("c9")},
        {"no course anywhere", std::nullopt, std::nullopt, 0, 0, base::Value()},
    };
    for (const auto& c : cases) {
        trackingtest::clearRecorded();
        CommonGlobal::sharedInstance().setCurrentCourseId(c.currentCourse);
        DownloadResourceInfo info;
        info.setUserId(std::string("42"));
        info.setRole(0);
        info.setServerAddress(std::string("main.test"));
        info.setCourseId(c.courseId);
        info.setResourceId(std::string("0123456789abcdef0123456789abcdef"));
        info.setOperation(c.operation);
        info.setOperationResult(c.result);
        info.setMessage(std::string("未发现视频资源"));
        reporter().reportDownloadResourceInfo(info);
        ASSERT_EQ(keys(), std::vector<std::string>{"resourceMonitor"}) << c.name;
        const base::Value seg = appEvents()[0].detail;
        EXPECT_EQ(seg.get("courseId"), c.expectedCourse) << c.name;
        // Spelt as the statistics service has always received them, integers even when 0.
        EXPECT_EQ(seg.get("opteration"), base::Value(c.operation)) << c.name;
        EXPECT_EQ(seg.get("opterationResult"), base::Value(c.result)) << c.name;
        EXPECT_EQ(seg.get("role"), base::Value(0)) << c.name;
        EXPECT_EQ(seg.get("message"), base::Value("未发现视频资源")) << c.name;
    }
}

}  // namespace
