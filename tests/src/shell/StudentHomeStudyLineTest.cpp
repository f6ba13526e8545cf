// The student home's lesson offer against the local service: it asks the study line's "smart"
// recommendation, archives the lesson on offer as the current recommended course, names that
// lesson when the student skips it, and offers nothing after a failed answer.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseInfo.h"
#include "src/shell/StudentHomeViewController.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"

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

    // A failed answer offers no lesson and keeps the archived one for the next skip.
    server_.setOverride("/course/recommend", RouteOverride::answering(500));
    home->askForNextLesson(true);
    ASSERT_TRUE(driver_.settle([&] { return !home->lessonId().has_value(); }));
    EXPECT_FALSE(home->startButton()->isEnabled());
    EXPECT_EQ(archived(), "c2");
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
