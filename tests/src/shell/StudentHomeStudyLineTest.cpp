// The student home's lesson offer against the local service: it asks the study line's "smart"
// recommendation, archives the lesson on offer as the current recommended course, names that
// lesson when the student skips it; without the service it offers the lesson it kept, and asks
// again once the service is back.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseInfo.h"
#include "src/net/ReachabilityManager.h"
#include "src/shell/StudentHomeViewController.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace student_home_study_line_test {

using devserver::RouteOverride;

class StudentHomeStudyLineTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        signInAsStudent();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        window_->setFrame(ui::DeviceProfile::current().screenBounds());
    }
    std::vector<devserver::RecordedRequest> asked() const {
        return server_.requestsTo("/course/recommend");
    }
    std::string archived() const {
        auto c = RecommendCourseManager::getStudentCurrentRecommendCategoryInfo();
        return c ? c->courseId : "";
    }
    ui::testing::UIDriver driver_;
};

TEST_F(StudentHomeStudyLineTest, TheOfferComesFromTheSmartStudyLine) {
    // The home's view without its appearance (which also starts the account sequence).
    auto home = ui::ViewController::make<StudentHomeViewController>();
    ASSERT_TRUE(home->view());
    home->askForNextLesson(false);
    ASSERT_TRUE(driver_.settle([&] { return home->lessonId().has_value(); }));
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].formValue("type"), "smart");
    EXPECT_EQ(asked()[0].formValue("lesson_id"), "");
    EXPECT_EQ(*home->lessonId(), "c1");
    EXPECT_EQ(archived(), "c1");

    home->askForNextLesson(true);
    ASSERT_TRUE(
        driver_.settle([&] { return home->lessonId() == std::optional<std::string>("c2"); }));
    ASSERT_EQ(asked().size(), 2u);
    EXPECT_EQ(asked()[1].formValue("type"), "smart");
    EXPECT_EQ(asked()[1].formValue("lesson_id"), "c1");
    EXPECT_EQ(asked()[1].formValue("is_skipped"), "1");
    EXPECT_EQ(archived(), "c2");

    // A failed answer offers the lesson kept from the last one, ready to start, and keeps it
    // archived for the next skip.
    server_.setOverride("/course/recommend", RouteOverride::answering(500));
    home->askForNextLesson(true);
    ASSERT_TRUE(driver_.settle([&] { return home->lessonRequestFailed(); }));
    EXPECT_EQ(home->lessonId(), std::optional<std::string>("c2"));
    EXPECT_TRUE(home->startButton()->isEnabled());
    EXPECT_EQ(archived(), "c2");
}

// Without the service the home offers what the device keeps, and it asks the study line again as
// soon as the service answers (its reachability comes back, or the app comes to the foreground),
// without the student tapping anything.
TEST_F(StudentHomeStudyLineTest, WithoutTheServiceTheKeptLessonIsOfferedAndTheReturnRefreshesIt) {
    auto home = ui::ViewController::make<StudentHomeViewController>();
    ASSERT_TRUE(home->view());
    // Nothing kept yet: the screen says the lessons cannot be fetched, not that there are none.
    server_.setAway(true);
    home->askForNextLesson(false);
    ASSERT_TRUE(driver_.settle([&] { return home->lessonRequestFailed(); }));
    EXPECT_FALSE(home->lessonId().has_value());
    EXPECT_FALSE(home->startButton()->isEnabled());
    EXPECT_EQ(home->lessonLabel()->text(), StudentHomeViewController::kUnreachable);

    // The service is back: the reachability watcher's news makes the home ask again.
    server_.setAway(false);
    base::NotificationCenter::defaultCenter().post(ReachabilityManager::kNetworkReachabilityCustom,
                                                   base::Value(true));
    ASSERT_TRUE(
        driver_.settle([&] { return home->lessonId() == std::optional<std::string>("c1"); }));
    EXPECT_FALSE(home->lessonRequestFailed());
    EXPECT_EQ(home->lessonLabel()->text(), "Unit 1 Fruit");

    // Away again, a skip cannot reach the line: the lesson kept offers itself, ready to start.
    server_.setAway(true);
    home->askForNextLesson(true);
    ASSERT_TRUE(driver_.settle([&] { return home->lessonRequestFailed(); }));
    EXPECT_EQ(home->lessonId(), std::optional<std::string>("c1"));
    EXPECT_EQ(home->lessonLabel()->text(), "Unit 1 Fruit");
    EXPECT_TRUE(home->startButton()->isEnabled());

    // News that the service went away asks nothing; the return to the foreground does.
    server_.setAway(false);
    const std::size_t before = asked().size();
    base::NotificationCenter::defaultCenter().post(ReachabilityManager::kNetworkReachabilityCustom,
                                                   base::Value(false));
    driver_.runFor(0.5);
    EXPECT_EQ(asked().size(), before);
    EXPECT_TRUE(home->lessonRequestFailed());
    base::NotificationCenter::defaultCenter().post(notify::kAppDidEnterForeground);
    ASSERT_TRUE(driver_.settle([&] { return !home->lessonRequestFailed(); }));
    EXPECT_EQ(home->lessonId(), std::optional<std::string>("c1"));
    EXPECT_EQ(asked().back().formValue("lesson_id"), "");
}

// The home is the study line's screen: a lesson finished in the course screen (which tells the
// screen StudentGlobal holds) moves the line past it, and the service keeps the student's place,
// so a later start offers the same next lesson.
TEST_F(StudentHomeStudyLineTest, AFinishedLessonMovesTheLineOnAndTheServiceKeepsThePlace) {
    auto home = ui::ViewController::make<StudentHomeViewController>();
    ASSERT_TRUE(home->view());
    home->askForNextLesson(false);
    ASSERT_TRUE(
        driver_.settle([&] { return home->lessonId() == std::optional<std::string>("c1"); }));

    auto* line = dynamic_cast<StudyLineScreen*>(
        StudentGlobal::sharedInstance().studyLineViewController().get());
    ASSERT_TRUE(line) << "the home screen is not the study line's screen";
    line->askForNextCourseSkip_finished(false, true);
    ASSERT_TRUE(
        driver_.settle([&] { return home->lessonId() == std::optional<std::string>("c2"); }));
    ASSERT_EQ(asked().size(), 2u);
    EXPECT_EQ(asked()[1].formValue("lesson_id"), "c1");
    EXPECT_EQ(asked()[1].formValue("is_skipped"), "0");
    EXPECT_EQ(archived(), "c2");

    // Another start (a new home) asks without a lesson and is offered the place the line has come
    // to.
    auto later = ui::ViewController::make<StudentHomeViewController>();
    ASSERT_TRUE(later->view());
    later->askForNextLesson(false);
    ASSERT_TRUE(driver_.settle([&] { return later->lessonId().has_value(); }));
    EXPECT_EQ(asked().back().formValue("lesson_id"), "");
    EXPECT_EQ(*later->lessonId(), "c2");
}

// A login brings the updatable resources' list, as a return to the foreground with a user does:
// the bookshelf finds its covers in it on the first visit.
TEST_F(StudentHomeStudyLineTest, ALoginFetchesTheResourceList) {
    auto home = ui::ViewController::make<StudentHomeViewController>();
    window_->setRootViewController(home);
    driver_.runFor(0.3);
    server_.clearRequests();
    home->didLoginSucceed();
    ASSERT_TRUE(
        driver_.settle([&] { return !server_.requestsTo("/assets/res/res.json").empty(); }));
    EXPECT_FALSE(server_.requestsTo("/assets/res/res.version").empty());
}

}  // namespace student_home_study_line_test
