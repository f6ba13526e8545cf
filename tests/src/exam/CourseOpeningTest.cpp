// Opening a course for the student against the local service: when the course is fetched, what
// each failure shows and where it leads, and the cached course that opens without a request.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/TestController.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/StudyResourceChecker.h"
#include "src/pages/StudentPageManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "ui/View.h"

using base::Value;
using devserver::BodyFault;
using devserver::RouteOverride;

namespace {

// Plays two roles at once, the controller's delegate and the host of its pages, and only records
// what it is told. Nothing resets the counters between openings, so a test that opens a course
// more than once compares with an earlier value or clears barChanges itself.
class FakeCourseScreen : public TestControllerDelegate, public StudentPageHost {
  public:
    void showBookShelf() override { ++leftCourse; }
    void setNavigationBarOpaque() override { ++madeOpaque; }
    void setNavigationBarHidden(bool hidden, bool animated) override {
        barChanges.push_back({hidden, animated});
    }
    int leftCourse = 0;
    int madeOpaque = 0;
    // Each change of the navigation bar: hidden, animated.
    std::vector<std::pair<bool, bool>> barChanges;
};

// Runs one TestController against the local service. A test starts a course through the
// controller, waits with coverShown or alertMessage, then compares what the fake screen counted,
// what the server logged and what the shared managers now hold.
class CourseOpeningTest : public nettest::NetUIWorld {
  protected:
    // The base world comes first, since window_ is used below, and the device profile is chosen
    // before any view is made. A failed ASSERT here keeps the test body from running at all.
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        signInAsStudent();
        StudentStorageWrapper::sharedInstance()->initStorage();
        // The student's own per-book files hold the course (a course opened from history).
        StudentGlobal::sharedInstance().setStudyType(3);
        TestInfoManager::sharedInstance().setCurrentBookId(std::string("b1"));
        screenView = ui::View::create({0, 0, 1024, 768});
        window_->addSubview(screenView);
        screen = std::make_shared<FakeCourseScreen>();
        // The same fake is passed for both roles, so leftCourse, madeOpaque and barChanges end up
        // on one object whichever role reports them.
        controller = TestController::create(screenView, screen, screen);
    }
    // The controller goes before the base world is taken down, while the window its view sits in
    // is still there.
    void TearDown() override {
        controller.reset();
        NetUIWorld::TearDown();
    }

    static Value record(const std::string& id, double lastModified) {
        return Value::dictionary(
            {{"id", id}, {"name", "Lesson " + id}, {"lastModified", lastModified}});
    }
    // Waits for the service (real time) and lets slides and the download screen's steps run (the
    // virtual clock) until the condition holds.
    bool settleUntil(const std::function<bool()>& condition) {
        // Bounded, so a condition that never holds ends in false instead of a hang: 400 rounds
        // give at most 20 seconds of waiting (400 x 0.05) and 100 seconds on the virtual clock
        // (400 x 0.25).
        for (int i = 0; i < 400; ++i) {
            if (condition()) return true;
            runUntil(condition, 0.05);
            base::RunLoop::main().runFor(0.25);
        }
        // The result of runUntil is ignored above, so a condition met during the last round is
        // noticed only by this final check.
        return condition();
    }
    // The page manager is asked for again at each try, and a null one counts as not ready yet. A
    // cover still sliding in does not count either, so callers can look at the bar changes
    // straight afterwards.
    bool coverShown() {
        return settleUntil([&] {
            auto engine = controller->pageManager();
            return engine && engine->currentViewIsCoverView() && !engine->isTransitioning();
        });
    }
    // Gives nullopt when no alert comes up within 5 seconds, which then fails the caller's
    // comparison with the expected message. The alert stays up; the caller has to press its
    // button.
    std::optional<std::string> alertMessage() {
        ui::testing::AlertDriver alerts;
        if (!runUntil([&] { return alerts.frontAlert().has_value(); }, 5)) return std::nullopt;
        return alerts.frontAlert()->message;
    }
    // Counts requests for the course record only. The resource list has its own route,
    // /course/<id>/data, and is counted separately.
    std::size_t fetches(const std::string& id) const {
        return server_.requestsTo("/student/publication/" + id).size();
    }

    std::shared_ptr<ui::View> screenView;
    std::shared_ptr<FakeCourseScreen> screen;
    std::shared_ptr<TestController> controller;
};

TEST_F(CourseOpeningTest, ACourseIsFetchedDownloadedAndOpensOnItsCoverThenOpensFromTheCache) {
    controller->startTestBySelectCategory(record("c4", 1700000000));
    // Checked before anything has waited, so the bar must be made opaque inside the start call
    // itself and not when the course arrives.
    EXPECT_EQ(screen->madeOpaque, 1);
    ASSERT_TRUE(coverShown());
    // The bar slides away for the download and comes back at once with the course.
    const std::vector<std::pair<bool, bool>> bar = {{true, true}, {false, false}};
    // The whole list is compared, so one bar change too many fails as surely as a missing one.
    EXPECT_EQ(screen->barChanges, bar);
    EXPECT_EQ(fetches("c4"), 1u);
    EXPECT_EQ(server_.requestsTo("/course/c4/data").size(), 1u);
    // The stamp kept in storage equals the one in the record; the second opening below relies on
    // that match to need no request.
    EXPECT_EQ(StudentStorageWrapper::sharedInstance()->getLastModified("c4"), 1700000000);
    EXPECT_GT(TestInfoManager::sharedInstance().currentTotalTestCount(), 0);

    // The same stamp, the data cached, every resource present: no request at all.
    server_.clearRequests();
    // Emptied together with the request log so that the second opening is judged alone. madeOpaque
    // is left running, which is why 2 is expected further down.
    screen->barChanges.clear();
    controller->startTestBySelectCategory(record("c4", 1700000000));
    ASSERT_TRUE(coverShown());
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(screen->madeOpaque, 2);
    // From the cache the bar slides in with the cover.
    const std::vector<std::pair<bool, bool>> cached = {{false, true}};
    EXPECT_EQ(screen->barChanges, cached);
    EXPECT_TRUE(controller->hasShownContent());

    // One resource file gone: fetched again although the stamp is the same.
    const Value resources = StudentCourseInfoPersistenceManager::getTestResourceInfo();
    ASSERT_GT(resources.count(), 0u);
    const auto path = PathTools::getResourcePath(resources.at(0).stringValue());
    ASSERT_TRUE(path && base::FileManager::remove(*path));
    // Asks the controller directly instead of opening the course. The record is the same as
    // before, so only the removed file can turn the answer to true.
    EXPECT_TRUE(controller->checkIsNeedUpdate(record("c4", 1700000000)));
}

TEST_F(CourseOpeningTest, EachFailureShowsItsMessageAndLeavesTheCourse) {
    struct Case {
        const char* name;
        const char* path;
        RouteOverride answer;
        const char* message;
    };
    RouteOverride broken;
    broken.body = BodyFault::NotJson;
    RouteOverride cut;
    cut.dropConnection = true;
    // The first four cases fail at the course record, each in a different way, and share one
    // message. In the last one the record is answered normally and the resource list fails, which
    // has to show the other message.
    const Case cases[] = {
        {"course 404", "/student/publication/c4", RouteOverride::answering(404),
         TestController::kCourseDataFailed},
        {"course 500", "/student/publication/c4", RouteOverride::answering(500),
         TestController::kCourseDataFailed},
        {"course broken body", "/student/publication/c4", broken,
         TestController::kCourseDataFailed},
        {"course cut off", "/student/publication/c4", cut, TestController::kCourseDataFailed},
        {"resources 500", "/course/c4/data", RouteOverride::answering(500),
         TestController::kResourceListFailed},
    };
    for (const auto& c : cases) {
        // Without the reset the publication route would still fail in the last case, and the
        // resource list would never be reached.
        server_.resetOverrides();
        server_.setOverride(c.path, c.answer);
        const int left = screen->leftCourse;
        controller->startTestBySelectCategory(record("c4", 5));
        EXPECT_EQ(alertMessage(), c.message) << c.name;
        EXPECT_TRUE(ui::testing::AlertDriver().pressButton("OK")) << c.name;
        // The counter runs on through all cases, hence the comparison with the value taken before
        // the start. Leaving is expected by the time the button press returns.
        EXPECT_EQ(screen->leftCourse, left + 1) << c.name;
        EXPECT_FALSE(controller->hasShownContent()) << c.name;
    }
}

TEST_F(CourseOpeningTest, AResourceListOfTheWrongShapeStopsWithoutLeaving) {
    // Well-formed JSON with an object at the top. It differs from the broken body of the failure
    // cases, which cannot be parsed at all.
    RouteOverride notAList;
    notAList.jsonBody = "{\"files\": []}";
    server_.setOverride("/course/c4/data", notAList);
    controller->startTestBySelectCategory(record("c4", 5));
    // This only proves that the request reached the server. The second that follows gives the
    // answer time to be handled, so that the checks for no alert and no leaving mean something.
    EXPECT_TRUE(runUntil([&] { return server_.requestsTo("/course/c4/data").size() == 1; }));
    base::RunLoop::main().runFor(1);
    EXPECT_FALSE(ui::testing::AlertDriver().frontAlert());
    EXPECT_EQ(screen->leftCourse, 0);
    EXPECT_FALSE(controller->hasShownContent());
}

TEST_F(CourseOpeningTest, OfflineAnOutdatedCourseOnlyAsksForTheNetwork) {
    // Only the link probe says there is no network; the local service keeps running. Zero fetches
    // therefore shows that no request was tried, not that one failed.
    NetworkTools::setLinkProbeForTesting([] { return false; });
    controller->startTestBySelectCategory(record("c4", 9));
    EXPECT_EQ(alertMessage(), TestController::kNeedUpdateOffline);
    EXPECT_EQ(fetches("c4"), 0u);
    EXPECT_TRUE(ui::testing::AlertDriver().pressButton("OK"));
    EXPECT_EQ(screen->leftCourse, 1);
    EXPECT_FALSE(controller->hasShownContent());
}

TEST_F(CourseOpeningTest, ANotebookRunStartsOnItsFirstItemNotOnACover) {
    TestInfoManager::sharedInstance().setContentSource(TestInfoManager::WrongNote);
    // An exam answer left from the run before is dropped.
    auto exams = StudentExamManager::sharedInstance();
    ASSERT_TRUE(exams);
    exams->saveExamResultByItemId_answer_score(std::string("old"), Value("A"), 1);
    // Proves the planted answer is really there; otherwise the last check of this test would pass
    // without anything having been dropped.
    ASSERT_TRUE(exams->isExamItemAnswered("old"));
    controller->startDoNote(Value::array({Value::dictionary({{"type", 1}, {"id", "n1"}}),
                                          Value::dictionary({{"type", 3}, {"id", "n2"}})}));
    // The page manager is used without the null check that coverShown has, so startDoNote must
    // have created it by the time it returns.
    ASSERT_TRUE(settleUntil([&] { return !controller->pageManager()->isTransitioning(); }));
    EXPECT_FALSE(controller->pageManager()->currentViewIsCoverView());
    EXPECT_EQ(screen->madeOpaque, 1);
    EXPECT_EQ(TestInfoManager::sharedInstance().currentCourseName(), "错题本");
    EXPECT_EQ(TestInfoManager::sharedInstance().testItemInfo().get("id").stringValue(), "n1");
    EXPECT_FALSE(exams->isExamItemAnswered("old"));
}

}  // namespace
