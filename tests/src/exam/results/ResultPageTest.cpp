// The result page's build-up and submission: what each kind of run sends, how a reply becomes the
// credit shown, the failure view and its resubmission under the same row id, the speech
// packages that are not part of this lesson's payload, and an exam finished without the service
// whose answers reach it once.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "ResultsTestSupport.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/results/TestStatisticView.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/net/ServerAnswer.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/tracking/DataCollectionDB.h"
#include "testing/ScreenshotPath.h"
#include "testing/SmallDisk.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using base::Value;
using devserver::RouteOverride;

namespace {

// Long enough for four shown figures, the credit step and the panel.
constexpr double kWholeDisplay = 40;

class ResultPageTest : public resultstest::ResultsWorld {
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
    }
    void TearDown() override {
        page.reset();
        TestStatisticView::setWorkerForTesting(nullptr);
        ResultsWorld::TearDown();
    }
    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }
    void open() {
        const gfx::Rect screen = window_->bounds();
        page = TestStatisticView::initWithFrame_viewController(
            {0, 0, screen.width(), screen.height()}, {});
        window_->addSubview(page);
    }
    void shoot(const std::string& name) {
        ui::testing::UIDriver ui(window_);
        EXPECT_TRUE(ui.screenshot(ui::testing::screenshotPath(name)));
    }
    std::shared_ptr<TestStatisticView> page;
};

TEST_F(ResultPageTest, TheCreditShownFollowsTheReply) {
    run().setContentSource(TestInfoManager::WrongNote);  // sends nothing
    open();
    EXPECT_TRUE(server_.requests().empty());
    struct Case {
        const char* reply;
        std::int64_t increase;
        std::int64_t lastTotal;
    };
    const Case cases[] = {
        {R"({"theScore": 12, "score": 999})", 12, 999},
        {R"({"score": 340})", 40, 340},
        // Neither figure: no credit gained, not a credit step waiting for ever.
        {R"({"level": "Lv.2"})", 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        StudentCourseInfoPersistenceManager::setLastTotalScore(300);
        page = nullptr;
        open();
        page->actionAfterSubmitStatistic_infoId(ServerAnswer::parseObject(c.reply), std::nullopt);
        EXPECT_EQ(page->increaseScore(), c.increase);
        EXPECT_EQ(StudentCourseInfoPersistenceManager::getLastTotalScore(), c.lastTotal);
    }
}

TEST_F(ResultPageTest, TheLessonStatisticsAreStoredSentAndTheirRowDeleted) {
    // An older speech package waits behind this lesson's: it stays for the next lesson.
    const Value packages =
        Value::array({Value::dictionary({{"uuid", "lesson"}, {"records", Value::array()}}),
                      Value::dictionary({{"uuid", "older"}, {"records", Value::array()}})});
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        packages, SpeechEvaluationManager::uploadRecorderPath().value()));
    open();
    ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
    EXPECT_EQ(page->increaseScore(), 10);
    EXPECT_EQ(waitingRows(), 0u);
    // The sample student's daily goal, and today's steps with this lesson's.
    EXPECT_EQ(page->goalInfo().get("goalStep").intValue(), 5);
    EXPECT_EQ(page->goalInfo().get("finishStep").intValue(), 3);
    const auto requests = server_.requestsTo("/event/statistic/article");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Request-ID"), *page->articleStatisticInfoId());
    const Value left = SpeechEvaluationManager::sharedInstance()->getPrepareToUploadDatas();
    std::vector<std::string> uuids;
    for (const Value& p : left.items()) uuids.push_back(p.get("uuid").stringValue());
    EXPECT_EQ(std::count(uuids.begin(), uuids.end(), "lesson"), 0);
    EXPECT_EQ(std::count(uuids.begin(), uuids.end(), "older"), 1);
    // The display, the credit falling in, then the panel.
    base::RunLoop::main().runFor(kWholeDisplay);
    EXPECT_TRUE(page->creditView());
    EXPECT_FALSE(page->achievementView()->isHidden());
    shoot("result-page-credit-tablet.png");
}

// A study line that counts how often its title is refreshed.
class TitleCountingLine : public ui::ViewController, public StudyLineScreen {
  public:
    void askForNextCourseSkip(bool) override {}
    void askForNextCourseSkip_finished(bool, bool) override {}
    void updateTitleView() override { ++titleUpdates; }
    int titleUpdates = 0;
};

TEST_F(ResultPageTest, TheReplyReachesBehaviourTrackingTheStudyLineAndTheBlurredCover) {
    const std::string cover = "/assets/res/cover/book_7.png";
    run().setCurrentCourseCoverUrl(server_.baseURL() + cover);
    auto line = ui::ViewController::make<TitleCountingLine>();
    StudentGlobal::sharedInstance().setStudyLineViewController(line);
    auto events = [](const char* key) {
        std::vector<Value> found;
        for (const Value& row : DataCollectionDB::sharedInstance().getEvents())
            if (row.get("key").stringValue() == key || row.get("type").stringValue() == key)
                found.push_back(row.get("properties"));
        return found;
    };
    open();
    ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
    const Value reply = page->returnInfo();
    ASSERT_TRUE(reply.has("score") && reply.has("goal") && reply.has("learning"));

    // The profile figures of the reply, and the finished module with what it gained.
    ASSERT_TRUE(runUntil([&] { return !events("finish_module").empty(); }));
    const auto profiles = events("profile_set");
    ASSERT_FALSE(profiles.empty());
    const Value& profile = profiles.back();
    EXPECT_EQ(profile.get("credit"), reply.get("score"));
    EXPECT_EQ(profile.get("ranking"), reply.get("level"));
    EXPECT_EQ(profile.get("steps"), reply.get("goal").get("finishStep"));
    const Value finished = events("finish_module").back();
    EXPECT_EQ(finished.get("acquired_credit").longLongValue(), page->increaseScore());
    EXPECT_EQ(finished.get("acquired_steps").longLongValue(),
              reply.get("goal").get("thisStep").longLongValue());
    EXPECT_TRUE(finished.has("acquired_gold"));

    // Today's score changed: the study line's title shows it anew.
    EXPECT_EQ(line->titleUpdates, 1);

    // The cover picture arrives and lies blurred behind the page.
    ASSERT_TRUE(runUntil([&] { return page->bkView()->image() != nullptr; }));
    const auto raw = gfx::Image::fromFile(server_.contentRoot() + cover);
    ASSERT_TRUE(raw);
    const auto shown = page->bkView()->image()->upright();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->bitmap().width(), raw->upright()->bitmap().width());
    EXPECT_FALSE(shown->bitmap() == raw->upright()->bitmap()) << "not blurred";
    StudentGlobal::sharedInstance().setStudyLineViewController(nullptr);
}

TEST_F(ResultPageTest, AFailedLessonReportStillRecordsTheFinishedModule) {
    server_.setOverride("/event/statistic/article", RouteOverride::answering(500));
    open();
    ASSERT_TRUE(runUntil([&] { return page->getScoreFailed(); }));
    bool recorded = false;
    ASSERT_TRUE(runUntil([&] {
        for (const Value& row : DataCollectionDB::sharedInstance().getEvents())
            if (row.get("key").stringValue() == "finish_module") {
                recorded = true;
                EXPECT_EQ(row.get("properties").get("acquired_credit").longLongValue(), 0);
            }
        return recorded;
    }));
}

TEST_F(ResultPageTest, AFailureOffersAResubmissionUnderTheSameRowId) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        server_.clearRequests();
        server_.setOverride("/event/statistic/article", RouteOverride::answering(500).only(1));
        page = nullptr;
        open();
        ASSERT_TRUE(runUntil([&] { return page->getScoreFailed(); }));
        // The failure view follows the achievement display.
        base::RunLoop::main().runFor(kWholeDisplay);
        ASSERT_TRUE(page->resubmitButton());
        EXPECT_TRUE(page->getScoreFailed());
        EXPECT_EQ(waitingRows(), 1u);
        ui::testing::UIDriver ui(window_);
        EXPECT_TRUE(ui.findViewByText(TestStatisticView::kFailTitle));
        shoot(std::string("result-page-failed-") + device + ".png");

        page->resubmitButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        ASSERT_TRUE(runUntil([&] { return page->increaseScore() > 0; }));
        const auto requests = server_.requestsTo("/event/statistic/article");
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].header("Request-ID"), requests[0].header("Request-ID"));
        EXPECT_EQ(waitingRows(), 0u);
        shoot(std::string("result-page-resubmitted-") + device + ".png");
    }
}

// The lesson ends on a full disk (the student's folder, with its stores, on a small file system
// filled to its last byte): the statistics cannot be kept on the device. They are sent from
// memory all the same and the page says the disk is full; when the service fails too, the
// failure view says they live only in the page, and "重新提交" sends them once there is room.
TEST_F(ResultPageTest, LessonStatisticsWithoutRoomOnTheDeviceAreSentFromMemoryAndSaySo) {
    namespace fs = std::filesystem;
    const std::string user = StorageEnvironment::userFolder();
    ASSERT_FALSE(user.empty());
    // The student's files move onto the small disk, and the stores open there.
    StudentStorageWrapper::resetForTesting();
    const std::string aside = user + ".aside";
    fs::rename(user, aside);
    testing_support::SmallDisk disk(user, 2048);
    if (!disk.ready()) {
        fs::rename(aside, user);
        GTEST_SKIP() << disk.skipReason();
    }
    fs::copy(aside, user, fs::copy_options::recursive);
    fs::remove_all(aside);
    store()->initStorage();

    struct Case {
        bool serviceFails;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serviceFails ? "the service fails too" : "the service takes them");
        server_.clearRequests();
        if (c.serviceFails)
            server_.setOverride("/event/statistic/article", RouteOverride::answering(500).only(1));
        ASSERT_TRUE(disk.fill());
        page = nullptr;
        open();
        ASSERT_TRUE(page->statisticsNotArchived()) << "the statistics found room after all";
        ui::testing::UIDriver ui(window_);
        EXPECT_TRUE(ui.findViewByText(TestStatisticView::kNotArchivedMessage));
        runUntil([&] { return !server_.requestsTo("/event/statistic/article").empty(); });
        const auto sent = server_.requestsTo("/event/statistic/article");
        ASSERT_EQ(sent.size(), 1u) << "statistics that could not be kept were not sent";
        EXPECT_EQ(sent[0].header("Request-ID"), *page->articleStatisticInfoId());
        EXPECT_EQ(waitingRows(), 0u);
        if (!c.serviceFails) {
            shoot("result-page-disk-full.png");
            ASSERT_TRUE(runUntil([&] { return page->increaseScore() >= 0; }));
            EXPECT_EQ(page->increaseScore(), 10);
            disk.makeRoom();
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return page->getScoreFailed(); }));
        base::RunLoop::main().runFor(kWholeDisplay);
        ASSERT_TRUE(page->resubmitButton());
        EXPECT_TRUE(ui.findViewByText(TestStatisticView::kFailNotArchivedMessage));
        shoot("result-page-disk-full-failed.png");
        disk.makeRoom();
        page->resubmitButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        ASSERT_TRUE(runUntil([&] { return page->increaseScore() > 0; }));
        const auto again = server_.requestsTo("/event/statistic/article");
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[1].header("Request-ID"), again[0].header("Request-ID"));
    }
    page = nullptr;
    StudentStorageWrapper::resetForTesting();
}

TEST_F(ResultPageTest, APracticeResultOfflineIsArchivedAndShowsTheFailureView) {
    NetworkTools::setLinkProbeForTesting([] { return false; });
    run().setCourseSection(TestInfoManager::Exercise);
    ScoreCoinManager::sharedInstance().initStatus();
    ScoreCoinManager::sharedInstance().saveRightScore(3);
    ScoreCoinManager::sharedInstance().saveWrongScore(1);
    open();
    EXPECT_TRUE(page->noNetwork());
    base::RunLoop::main().runFor(kWholeDisplay);
    EXPECT_TRUE(page->resubmitButton());
    EXPECT_EQ(waitingRows(), 1u);
    EXPECT_EQ(results().getPreparedTestResultCount(), 1);
    EXPECT_TRUE(server_.requests().empty());
    // Online again, the next pass sends both.
    NetworkTools::setLinkProbeForTesting([] { return true; });
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.submissions().taken().size(), 2u);
    EXPECT_EQ(server_.submissions().taken()[1].body, "75");
}

// An exam finished while the service cannot be reached: the page stops waiting for the
// statistics and offers "重新提交", the statistics row and the answers stay on the device. Back
// online, the foreground pass and "重新提交" both run, in any order: the answers arrive once, the
// statistics are taken once, and the page goes on to its panel.
TEST_F(ResultPageTest, AnExamWithoutTheServiceKeepsItsAnswersAndTheyArriveOnceLater) {
    enum class Back { PassEndsFirst, PassStartsFirst, ResubmitFirst };
    struct Case {
        const char* name;
        bool linkDown;  // the device has no network; otherwise the service does not answer
        Back order;     // of the foreground pass and the tap on "重新提交"
    };
    const Case cases[] = {
        {"service away, the pass ends before the tap", false, Back::PassEndsFirst},
        {"service away, the tap while the pass runs", false, Back::PassStartsFirst},
        {"no network, the tap before the pass", true, Back::ResubmitFirst},
    };
    auto& exams = *StudentExamManager::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        server_.submissions().clear();
        run().setContentSource(TestInfoManager::Exam);
        run().setCourseSection(TestInfoManager::ExamPractice);
        run().initExamStatisticInfo();
        exams.initExamResultArray();
        exams.saveExamResultByItemId_answer_score(std::string("q41"), Value::array({"blue"}), 0.1f);
        NetworkTools::setLinkProbeForTesting([&c] { return !c.linkDown; });
        server_.setAway(true);
        page = nullptr;
        open();
        ASSERT_TRUE(settleUntil([&] { return page->resubmitButton() != nullptr; }));
        ui::testing::UIDriver ui(window_);
        EXPECT_TRUE(ui.findViewByText(TestStatisticView::kFailTitle));
        EXPECT_FALSE(ui.findViewByText(TestStatisticView::kStatisticInProgress));
        EXPECT_EQ(waitingRows(), 1u);
        EXPECT_EQ(waitingFiles(), std::vector<std::string>{"c1.examResult"});
        EXPECT_TRUE(server_.submissions().taken().empty());

        NetworkTools::setLinkProbeForTesting([] { return true; });
        server_.setAway(false);
        auto resubmit = [&] {
            page->resubmitButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        };
        if (c.order == Back::PassEndsFirst) {
            results().submit();
            ASSERT_TRUE(settle());
            resubmit();
        } else if (c.order == Back::PassStartsFirst) {
            // The pass's row is answered last, so the page's chain reaches the answers while the
            // pass still holds them in its queue.
            server_.setOverride("/event/statistic/exam", RouteOverride::delayed(0.5).only(1));
            results().submit();
            resubmit();
        } else {
            resubmit();
            results().submit();
        }
        ASSERT_TRUE(settleUntil([&] {
            return waitingFiles().empty() && waitingRows() == 0 && !results().isSubmitting() &&
                   (!exams.serverCommunicator() || !exams.serverCommunicator()->isRunning());
        }));
        base::RunLoop::main().runFor(kWholeDisplay);
        EXPECT_EQ(server_.requestsTo("/pebase/lesson/c1/challenge").size(), 1u);
        EXPECT_EQ(taken(), (std::vector<std::string>{"examStatistic " + *exams.statisticInfoId(),
                                                     "exam c1"}));
        EXPECT_FALSE(ui.findViewByText(TestStatisticView::kFailTitle));
        EXPECT_FALSE(ui.findViewByText(TestStatisticView::kStatisticInProgress));
        ASSERT_TRUE(page->achievementView());
        EXPECT_FALSE(page->achievementView()->isHidden());
    }
}

}  // namespace
