// The student home's lesson offer against the local service: it asks the study line's "smart"
// recommendation, archives the lesson on offer as the current recommended course, names that
// lesson when the student skips it, and offers nothing after a failed answer.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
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

}  // namespace student_home_study_line_test
