// The result page after its statistics: the figures shown one after another, the credit step,
// the panel of steps and rankings with the goal ring, the "next" button, sharing by the tab
// shown; and the end-of-part step that decides what comes next.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../../library/TestNavigator.h"
#include "ResultsTestSupport.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/exam/results/GoalFinishedView.h"
#include "src/exam/results/NextCoursePartProcessor.h"
#include "src/exam/results/TestStatisticView.h"
#include "src/exam/results/TodayAchievementNogoalView.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/net/ServerAnswer.h"
#include "src/rewards/ShowAchievementInfo.h"
#include "src/stats/StudyStepView.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"
#include "ui/ViewController.h"

using base::Value;
using devserver::RouteOverride;

namespace {

constexpr double kFullDisplay = 40;

class ResultDisplayTest : public resultstest::ResultsWorld {
  protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        TestStatisticView::setWorkerForTesting(
            [](std::function<void()> work, std::function<void()> then) {
                work();
                then();
            });
        run().setCurrentCategoryId(std::string("c1"));
        run().setContentSource(TestInfoManager::Course);
        run().setCourseSection(TestInfoManager::Study);
        run().setExerciseUnitArray({});
        run().setHasListening(false);
        run().setHasExam(false);
        run().setDidListen(false);
        run().setCurrentCategoryInfoList(
            Value::array({Value::dictionary({{"id", "c1"}}), Value::dictionary({{"id", "c2"}})}));
        StudentGlobal::sharedInstance().setStudyType(0);
        ScoreCoinManager::sharedInstance().initStatus();
        CurrentStudent::setCurrentUser(StudentUser::create());
        host = ui::ViewController::create();
        shares.clear();
        navigator_ = TestNavigator::install();
        navigator_->resultShare = [this](const ResultShareRequest& request) {
            shares.push_back(request);
        };
    }
    void TearDown() override {
        page.reset();
        navigator_.reset();
        TestStatisticView::setWorkerForTesting(nullptr);
        ResultsWorld::TearDown();
    }
    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }
    void open() {
        const gfx::Rect screen = window_->bounds();
        page = TestStatisticView::initWithFrame_viewController(
            {0, 0, screen.width(), screen.height()}, host);
        window_->addSubview(page);
    }
    // The lesson's figures as the word counter, the speech evaluator and the listening report
    // leave them; set after the page stored its payload, before its display runs.
    static void figures(const char* words, const char* listening, const char* reading) {
        auto& manager = StudentAchievementManager::sharedInstance();
        manager.updateKey_value(StudentAchievementManager::kWords, std::string(words));
        manager.updateKey_value(StudentAchievementManager::kListening, std::string(listening));
        manager.updateKey_value(StudentAchievementManager::kReading, std::string(reading));
    }
    static void setGoal(bool on) {
        const auto& student = CurrentStudent::currentUser();
        ASSERT_TRUE(student && student->preference());
        student->preference()->setTarget(std::string(on ? "10" : "0"));
    }
    std::shared_ptr<GoalFinishedView> ring() const {
        for (const auto& view : window_->subviews())
            if (auto goal = std::dynamic_pointer_cast<GoalFinishedView>(view)) return goal;
        return nullptr;
    }
    void shoot(const std::string& name) {
        ui::testing::UIDriver ui(window_);
        EXPECT_TRUE(ui.screenshot(ui::testing::screenshotPath(name)));
    }
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<TestStatisticView> page;
    std::shared_ptr<TestNavigator> navigator_;
    std::vector<ResultShareRequest> shares;
};

TEST_F(ResultDisplayTest, ValueTextsOfTheFigures) {
    struct Case {
        void (*fill)(ShowAchievementInfo&);
        const char* text;
    };
    const Case cases[] = {
        {[](ShowAchievementInfo& i) { i.setScoreAchievementInfo(0); }, "0分"},
        {[](ShowAchievementInfo& i) { i.setNewLearnedWordCount(12); }, "12"},
        {[](ShowAchievementInfo& i) { i.setListenInfo(59); }, "59秒"},
        {[](ShowAchievementInfo& i) { i.setListenInfo(125); }, "2分 5"},
        {[](ShowAchievementInfo& i) { i.setReadInfo(300); }, "300词"},
    };
    for (const Case& c : cases) {
        ShowAchievementInfo info;
        c.fill(info);
        EXPECT_EQ(TestStatisticView::achievementValueText(info), c.text);
    }
}

// Which figures a part shows, in order: the score where it counts, then any figure above zero.
TEST_F(ResultDisplayTest, TheFiguresShownFollowTheSectionAndTheirValues) {
    struct Case {
        std::int64_t section;
        bool didListen;
        const char* words;
        const char* listening;
        const char* reading;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        // An exercise module with score 0 still shows its score.
        {TestInfoManager::Exercise, false, "0", "0", "0", {"本课分数"}},
        // Study pages without listening skip the score; 59.9 s of listening is shown as 59.
        {TestInfoManager::Study, false, "3", "59.9", "0", {"新学单词", "听力时长"}},
        {TestInfoManager::Study, true, "0", "0", "40", {"本课分数", "阅读量"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section * 10 + c.didListen);
        run().setCourseSection(c.section);
        run().setDidListen(c.didListen);
        page = nullptr;
        open();
        figures(c.words, c.listening, c.reading);
        base::RunLoop::main().runFor(kFullDisplay);
        EXPECT_TRUE(page->achievementAnimationFinished());
        EXPECT_EQ(page->shownAchievementNames(), c.shown);
        // The speech, reading and listening counters are taken; the word count stays.
        const auto left =
            StudentAchievementManager::sharedInstance().getCurrentCourseAchievementInfo();
        EXPECT_FALSE(left->listeningCountString);
        EXPECT_EQ(left->wordCountString.value_or(""), c.words);
    }
}

TEST_F(ResultDisplayTest, TheCreditWaitsForTheDisplayThenThePanelComes) {
    // The reply is held back: the display runs first, the overlay waits for the reply.
    server_.setOverride("/event/statistic/article", RouteOverride::delayed(0.3));
    open();
    figures("5", "0", "0");
    base::RunLoop::main().runFor(3);  // mid-way through the first figure
    EXPECT_FALSE(page->achievementAnimationFinished());
    ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
    EXPECT_FALSE(page->creditView()) << "a reply during the display waits for its end";
    base::RunLoop::main().runFor(kFullDisplay);
    ASSERT_TRUE(page->creditView());
    EXPECT_FALSE(page->achievementView()->isHidden());
    EXPECT_FALSE(page->resubmitButton());

    // No credit gained: no falling view, the panel at once.
    StudentCourseInfoPersistenceManager::setLastTotalScore(300);
    server_.setOverride("/event/statistic/article",
                        RouteOverride::answeringJson(R"({"theScore": 0})"));
    page = nullptr;
    open();
    ASSERT_TRUE(runUntil([&] { return page->increaseScore() == 0; }));
    base::RunLoop::main().runFor(kFullDisplay);
    EXPECT_FALSE(page->creditView());
    EXPECT_FALSE(page->achievementView()->isHidden());
}

TEST_F(ResultDisplayTest, TabsShowStepsRankingsAndTheGlowOnlyBehindTheTotal) {
    setGoal(false);
    server_.setOverride(
        "/event/statistic/article",
        RouteOverride::answeringJson(
            R"({"theScore": 3, "learning": {"listeningDuration": 61, "wordCount": 4}})"));
    open();
    ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
    base::RunLoop::main().runFor(kFullDisplay);
    auto segments = page->segementdControl();
    ASSERT_TRUE(segments);
    // Without a goal: today's figures, empty ones as a single space.
    ASSERT_TRUE(page->todayAchievementNogoalView());
    const auto& values = page->todayAchievementNogoalView()->valueLabels();
    EXPECT_EQ(values[0]->text(), "61");
    EXPECT_EQ(values[1]->text(), "4");
    EXPECT_EQ(values[2]->text(), " ");
    EXPECT_TRUE(page->achievementBackLightView()->isHidden());
    shoot("result-page-nogoal-tablet.png");
    for (int segment : {2, 1, 0, 2}) {
        SCOPED_TRACE(segment);
        segments->setSelectedSegmentIndex(segment);
        page->achievementItemChanged(segments.get());
        EXPECT_EQ(page->achievementBackLightView()->isHidden(), segment != 2);
        EXPECT_EQ(page->todayAchievementNogoalView()->superview() != nullptr, segment == 0);
    }
    EXPECT_TRUE(page->hasCheckedLevelUp());
}

TEST_F(ResultDisplayTest, TheGoalRingComesWithEachStepsTabAndTakesTapsAfterThreeSeconds) {
    setGoal(true);
    server_.setOverride("/event/statistic/article",
                        RouteOverride::answeringJson(
                            R"({"theScore": 8, "goal": {"thisStep": 3, "finishStep": 10,
                                "goalStep": 10, "avgStep": 6, "days": 4, "stepFootprint": [],
                                "goalCompleteMsg": "今天的目标完成啦！"}})"));
    int goalFinished = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgGoalFinished, [&](const base::Notification&) { ++goalFinished; });
    open();
    ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
    // Time moves on in small steps until the panel's steps tab lays the ring over the window.
    for (double t = 0; t < kFullDisplay && !ring(); t += 0.1) base::RunLoop::main().runFor(0.1);
    auto goal = ring();
    ASSERT_TRUE(goal) << "the level-up check ends by showing the ring";
    EXPECT_EQ(goal->msg(), "今天的目标完成啦！");
    EXPECT_LT(goal->trackRadius(), goal->progressRadius());
    EXPECT_TRUE(page->nextButton()) << "the next course c2 is there";

    ui::testing::UIDriver ui(window_);
    base::RunLoop::main().runFor(1);
    shoot("result-page-goal-ring-tablet.png");
    ui.tapAt({100, 100});
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(ring()) << "a tap in the first three seconds does nothing";
    base::RunLoop::main().runFor(GoalFinishedView::kTapDelay);
    ui.tapAt({100, 100});
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(ring());
    EXPECT_EQ(goalFinished, 1);

    // Back to the steps tab: the ring again, the level-up check not again.
    page->segementdControl()->setSelectedSegmentIndex(1);
    page->achievementItemChanged(page->segementdControl().get());
    EXPECT_FALSE(ring());
    page->segementdControl()->setSelectedSegmentIndex(0);
    page->achievementItemChanged(page->segementdControl().get());
    EXPECT_TRUE(ring());

    // Sharing the steps tab: no footprint entries share a step of "0" with the study days.
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgShareAchievements, Value(std::static_pointer_cast<base::Object>(host)));
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].kind, ResultShareRequest::DailyAchievements);
    EXPECT_EQ(shares[0].step, "0");
    EXPECT_EQ(shares[0].days, "4");
    // Another screen's notification is not for this page.
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgShareAchievements,
        Value(std::static_pointer_cast<base::Object>(ui::ViewController::create())));
    EXPECT_EQ(shares.size(), 1u);
}

// The congratulation stands 752 points below the top on tablets and 412 on phones; on a screen
// too low to show its box there (a landscape tablet, whose ring view reaches 64 points below the
// screen) it ends at the screen's bottom instead.
TEST_F(ResultDisplayTest, TheGoalMessageStandsAtItsPlaceOrEndsAtTheBottomOfALowScreen) {
    struct Case {
        const char* device;
        bool portrait;
        gfx::Size view;
        double top;
    };
    const Case cases[] = {{"tablet", true, {768, 1024}, 752},
                          {"phone-4.7", true, {375, 667}, 412},
                          {"phone-5.5", true, {414, 736}, 412},
                          {"tablet", false, {1024, 768 + 64}, 768 - 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.portrait ? " portrait" : " landscape"));
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        ui::DeviceProfile::current().setStatusBarOrientation(
            c.portrait ? ui::InterfaceOrientation::Portrait
                       : ui::InterfaceOrientation::LandscapeLeft);
        auto goal = GoalFinishedView::initWithFrame_msg({0, 0, c.view.width, c.view.height},
                                                        "今天的目标完成啦！");
        ASSERT_TRUE(goal->msgLabel());
        EXPECT_DOUBLE_EQ(goal->msgLabel()->frame().y(), c.top);
        EXPECT_DOUBLE_EQ(goal->msgLabel()->frame().x(), 30);
        EXPECT_DOUBLE_EQ(goal->msgLabel()->frame().width(), c.view.width - 60);
        if (c.portrait) {
            // Laid over a window of its own screen, as the result page lays it.
            auto window = ui::Window::create();
            window->makeKeyAndVisible();
            window->addSubview(goal);
            base::RunLoop::main().runFor(GoalFinishedView::kDrawDuration);
            EXPECT_TRUE(ui::testing::UIDriver(window).screenshot(ui::testing::screenshotPath(
                std::string("goal-ring-portrait-") + c.device + ".png")));
        }
    }
}

TEST_F(ResultDisplayTest, AFailedStatisticShowsNoRingAndEmptyFigures) {
    setGoal(false);
    server_.setOverride("/event/statistic/article", RouteOverride::answering(500));
    open();
    ASSERT_TRUE(runUntil([&] { return page->getScoreFailed(); }));
    base::RunLoop::main().runFor(kFullDisplay);
    EXPECT_TRUE(page->resubmitButton());
    EXPECT_TRUE(page->achievementView()->isHidden());
    page->showAchievementAndRanksView();
    EXPECT_FALSE(ring());
    EXPECT_FALSE(page->hasCheckedLevelUp());
    EXPECT_EQ(page->todayAchievementNogoalView()->valueLabels()[4]->text(), " ");
}

// What comes after each part of a course with study pages, two modules, listening and an exam.
TEST_F(ResultDisplayTest, TheNextStepFollowsThePartsOfTheCourse) {
    ExerciseUnit first, second;
    first.exerciseId = "m1";
    first.title = "模块一";
    second.exerciseId = "m2";
    second.title = "模块二";
    struct Case {
        std::int64_t section;
        std::int64_t module;
        bool lastCourse;
        const char* next;
    };
    const Case cases[] = {
        {TestInfoManager::Study, 0, false, "模块一"},
        {TestInfoManager::Exercise, 0, false, "模块二"},
        {TestInfoManager::Exercise, 1, false, NextCoursePartProcessor::kListeningTest},
        {TestInfoManager::Listening, 0, false, NextCoursePartProcessor::kExamPractice},
        {TestInfoManager::ExamPractice, 0, false, NextCoursePartProcessor::kNextCourse},
        {TestInfoManager::ExamPractice, 0, true, NextCoursePartProcessor::kTheEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        run().setExerciseUnitArray({first, second});
        run().setHasListening(true);
        run().setHasExam(true);
        run().setCourseSection(c.section);
        run().setExcerciseSectionIndex(c.module);
        run().setCurrentCategoryId(std::string(c.lastCourse ? "c2" : "c1"));
        auto step = NextCoursePartProcessor::create();
        step->initialize();
        EXPECT_EQ(step->nextPartName(), c.next);
        EXPECT_EQ(step->canCreateNextButton(), !c.lastCourse);
    }
}

TEST_F(ResultDisplayTest, TheLastMissingSectionReportsTheFinishedCourseOnce) {
    auto store = StudentStorageWrapper::sharedInstance();
    ASSERT_TRUE(store->saveMyCourseRecord("c1") || true);
    store->saveMyCourseRecord_sectionInfo(
        "c1", Value::dictionary({{"TYPE_LEARNING", 1}, {"TYPE_LISTENING", 1}}));
    int posts = 0;
    std::string courseId;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        NextCoursePartProcessor::kMsgDidFinishAllPartsOfCourse, [&](const base::Notification& n) {
            ++posts;
            courseId = n.userInfo.get("courseId").stringValue();
        });
    auto step = NextCoursePartProcessor::create();
    step->saveMyCourseRecord_sectionIsDone("c1", "TYPE_LEARNING");
    EXPECT_EQ(posts, 0);
    step->saveMyCourseRecord_sectionIsDone("c1", "TYPE_LISTENING");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(courseId, "c1");
    ASSERT_TRUE(
        runUntil([&] { return store->getRequestVersionByType("MyFinishedCourse").has_value(); }));
    ASSERT_EQ(server_.requestsTo("/user/lesson/finished").size(), 1u);
    // A repeated section of a finished course posts and sends nothing.
    step->saveMyCourseRecord_sectionIsDone("c1", "TYPE_LISTENING");
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(server_.requestsTo("/user/lesson/finished").size(), 1u);
}

// A lesson that reached the student without a purchase (the study line's) has no record of his
// until he finishes a part of it: the result page then keeps it, learned, with the parts its cover
// listed, so that the last part done finishes the course whichever way he leaves the page.
TEST_F(ResultDisplayTest, APartDoneOfALessonWithoutARecordIsKeptAndCanFinishIt) {
    auto store = StudentStorageWrapper::sharedInstance();
    struct Case {
        const char* lesson;
        Value sections;
        bool finished;
    };
    const Case cases[] = {
        {"c11", Value::dictionary({{"TYPE_LEARNING", 1}}), true},
        {"c12", Value::dictionary({{"TYPE_LEARNING", 1}, {"TYPE_LISTENING", 1}}), false},
        // A run the cover did not list (none shown): learned, the course not yet finished.
        {"c13", Value(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        ASSERT_FALSE(store->isCourseBought(c.lesson));
        run().setExerciseUnitArray({});
        run().setHasListening(false);
        run().setHasExam(false);
        run().setContentSource(TestInfoManager::Course);
        run().setCourseSection(TestInfoManager::Study);
        run().setCurrentCategoryId(std::string(c.lesson));
        run().currentRun()->setCourseSections(c.sections.copy());
        auto step = NextCoursePartProcessor::create();
        step->initialize();
        EXPECT_TRUE(store->isCourseLearned(c.lesson));
        EXPECT_EQ(store->isCourseFinished(c.lesson), c.finished);
    }
}

// Moving on from the last part of a course, by the student's study type: the bookshelf (0)
// opens its next course; the teacher's list (1), the study line (2) and the history (3) leave the
// page and ask the screen that holds their list; other values do nothing.
TEST_F(ResultDisplayTest, TheNextCourseIsOpenedByTheStudyType) {
    struct Lists : ui::ViewController,
                   StudyLineScreen,
                   CourseWithCoverListScreen,
                   HistoryCourseListScreen {
        void askForNextCourseSkip(bool) override { calls.push_back("skip"); }
        void askForNextCourseSkip_finished(bool skip, bool finished) override {
            calls.push_back(std::string("line ") + (skip ? "skip" : "") +
                            (finished ? "finished" : ""));
        }
        void goToNextCourse() override { calls.push_back("covers"); }
        void goToNextCourseShowInView(const std::shared_ptr<ui::View>& view) override {
            calls.push_back(view && view == shownIn.lock() ? "history in the page" : "history");
        }
        std::vector<std::string> calls;
        std::weak_ptr<ui::View> shownIn;
    };
    auto lists = std::make_shared<Lists>();
    auto& global = StudentGlobal::sharedInstance();
    global.setStudyLineViewController(lists);
    global.setPleCouseWithCoverListViewController(lists);
    global.setCouseListViewController(lists);
    auto home = ui::ViewController::create();
    window_->setRootViewController(home);
    global.setHomeViewController(home);
    auto navigation = ui::NavigationController::create(host);
    ASSERT_TRUE(StudentStorageWrapper::sharedInstance()->saveMyCourseRecord("c2"));
    std::vector<std::string> opened;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kCategoryIsSelected,
        [&](const base::Notification& n) { opened.push_back(n.userInfo.get("id").stringValue()); });
    open();
    lists->shownIn = page;

    struct Case {
        std::int64_t studyType;
        const char* call;  // asked of the list screens; "" for none
        bool leavesPage;   // bar made opaque, the home's presented screen closed, course left
        const char* opened;
    };
    const Case cases[] = {
        {0, "", false, "c2"},
        {1, "covers", true, ""},
        {2, "line finished", true, ""},
        {3, "history in the page", true, ""},
        {4, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.studyType);
        global.setStudyType(c.studyType);
        run().setCourseSection(TestInfoManager::ExamPractice);
        lists->calls.clear();
        opened.clear();
        host->setTitle("本课成绩");
        navigation->navigationBar()->setTranslucent(true);
        home->presentViewController(ui::ViewController::create(), false);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(home->presentedViewController());
        PLEDataCollectorGlobal::sharedInstance().setIsJustBought(true);

        auto step = NextCoursePartProcessor::create();
        step->courseStatisticView = page;
        step->initialize();
        step->gotoNextPart();
        base::RunLoop::main().runUntilIdle();

        EXPECT_EQ(lists->calls, std::string(c.call).empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.call});
        EXPECT_EQ(!navigation->navigationBar()->isTranslucent(), c.leavesPage);
        EXPECT_EQ(!home->presentedViewController(), c.leavesPage);
        EXPECT_EQ(!PLEDataCollectorGlobal::sharedInstance().isJustBought(), c.leavesPage);
        EXPECT_EQ(opened, std::string(c.opened).empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.opened});
        EXPECT_EQ(host->title().empty(), !std::string(c.opened).empty());
        if (home->presentedViewController()) home->dismissViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
}

// The page's stages as the student sees them, on a tablet and a 4.7-inch phone: a figure of the
// display, the goal ring, then the steps tab with the "next" button.
TEST_F(ResultDisplayTest, ThePageThroughItsStages) {
    setGoal(true);
    server_.setOverride(
        "/event/statistic/article",
        RouteOverride::answeringJson(
            R"({"theScore": 8, "learning": {"listeningDuration": 125, "wordCount": 6,
                "readWordCount": 240, "recordScore": 88, "todayScore": 31},
                "goal": {"thisStep": 3, "finishStep": 10, "goalStep": 10, "avgStep": 6,
                "days": 4, "stepFootprint": [{"step": 4, "date": "2026-12-13"},
                {"step": 7, "date": "2026-12-14"}, {"step": 10, "date": "2026-12-15"}],
                "goalCompleteMsg": "恭喜你完成了今天的学习目标！"}})"));
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // Upright, as the student's course screen stands.
        ui::DeviceProfile::current().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        run().setCourseSection(TestInfoManager::Exercise);
        ScoreCoinManager::sharedInstance().saveRightScore(4);
        page = nullptr;
        open();
        figures("6", "125", "240");
        ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
        base::RunLoop::main().runFor(1.5);
        shoot(std::string("result-page-figure-") + device + ".png");
        for (double t = 0; t < kFullDisplay && !ring(); t += 0.1) base::RunLoop::main().runFor(0.1);
        ASSERT_TRUE(ring());
        base::RunLoop::main().runFor(1.5);
        shoot(std::string("result-page-goal-ring-") + device + ".png");
        base::RunLoop::main().runFor(GoalFinishedView::kTapDelay);
        ring()->hideSelf();
        base::RunLoop::main().runFor(1.5);
        ASSERT_TRUE(page->studyStepView());
        ASSERT_TRUE(page->nextButton());
        EXPECT_EQ(page->nextButton()->accessibilityLabel(), NextCoursePartProcessor::kNextCourse);
        // The steps tab's graph and figures show whole: above the "next" button, inside the
        // content area, and the button inside the panel at half its picture's size.
        const auto& area = page->achievementContentView();
        double lowest = 0;
        std::function<void(const ui::View&)> visit = [&](const ui::View& v) {
            for (const auto& child : v.subviews()) {
                if (child->isHidden() || child->frame().isEmpty()) continue;
                lowest = std::max(lowest, child->convertRect_toView(child->bounds(), area).maxY());
                visit(*child);
            }
        };
        visit(*page->studyStepView());
        EXPECT_LE(lowest, area->bounds().height());
        const gfx::Rect next =
            page->nextButton()->convertRect_toView(page->nextButton()->bounds(), area);
        EXPECT_LE(lowest, next.minY());
        const gfx::Rect panel = page->achievementView()->bounds();
        EXPECT_LE(page->nextButton()->frame().maxY(), panel.maxY());
        EXPECT_EQ(
            page->nextButton()->frame().width(),
            page->nextButton()->backgroundImageForState(ui::ControlState::Normal)->size().width /
                2);
        shoot(std::string("result-page-steps-") + device + ".png");
    }
}

}  // namespace
