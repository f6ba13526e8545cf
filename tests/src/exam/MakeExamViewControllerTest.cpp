// The exam-making screen's life: picking mode while it is up, its title, and closing that ends
// picking and tells the opener once. Its requests are tested against the local service in
// MakeExamFlowTest.

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/MakeExamViewController.h"
#include "src/pages/TeacherPageManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using base::Value;

// Runs the exam-making screen against a lesson that is really in the course cache. The fixture
// stores that lesson under "select/7" and "c1", the same sub-path it gives TeacherGlobal and the
// same id the test hands to the screen, then puts a bare host controller in a visible window. The
// test presents the screen over the host, lets the driver run so that pending work is done, and
// closes it twice. The picking flag lives in the shared TeacherGlobal, so it is read there and not
// from the screen.
class MakeExamViewControllerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        TeacherTemplateRegistry::registerTemplates();
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        cache->setCurrentCatalogId(101);
        auto& global = TeacherGlobal::sharedInstance();
        global.setSubPathOfCacheCourse(std::string("select/7"));
        global.setCurrentCategoryName(std::string("Unit 1 Fruit"));
        // A failed ASSERT here ends the set-up and gtest skips the test body, so the screen is not
        // opened without its lesson. The cover's itemCount of 2 matches the two questions behind
        // it, q1 and q2.
        ASSERT_TRUE(cache->cacheCourseInfo_subPath_courseId(base::Json::parse(R"({
            "id": "c1", "types": [0, 10], "exercises": [
              {"type": 0, "checksum": "p0", "new_text": "Apple"},
              {"type": 10, "examtype": "exam_group_cover", "forexamtype": "multiple_choice",
               "title": "选择题", "itemCount": 2},
              {"type": 10, "examtype": "multiple_choice", "id": "q1", "right": ["a"],
               "wrong": ["b"]},
              {"type": 10, "examtype": "multiple_choice", "id": "q2", "right": ["c"],
               "wrong": ["d"]}]})")
                                                                .value,
                                                            "select/7", "c1"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        host_ = ui::ViewController::create();
        window_->setRootViewController(host_);
        driver_.runFor(0.2);
    }
    void TearDown() override {
        host_.reset();
        window_.reset();
        TestWorld::TearDown();
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> host_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(MakeExamViewControllerTest, PickingLastsWhileTheScreenIsUpAndClosingTellsTheOpenerOnce) {
    int dismissed = 0;
    auto screen = MakeExamViewController::create();
    screen->setCategoryId("c1");
    screen->setDidDismiss([&] { ++dismissed; });
    host_->presentViewController(ui::NavigationController::create(screen), false);
    // Presenting is not animated, but the driver still has to run before the screen's state can be
    // checked.
    driver_.runFor(1.5);

    EXPECT_TRUE(TeacherGlobal::sharedInstance().isSelectingExamItem());
    EXPECT_TRUE(screen->previewExamItemArray().isNil()) << "nothing shown before a condition";
    EXPECT_FALSE(screen->hasSelectedButton()) << "the lesson has no selection yet";
    EXPECT_TRUE(screen->levelPopover()) << "a teacher without a level is asked for one first";

    screen->goBack();
    driver_.runFor(1.0);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(TeacherGlobal::sharedInstance().isSelectingExamItem());
    EXPECT_FALSE(host_->presentedViewController());
    // The local pointer still refers to the screen after the host has let go of it, so goBack can
    // be called again; the count has to stay at 1.
    screen->goBack();
    EXPECT_EQ(dismissed, 1) << "closing twice tells the opener once";
}

}  // namespace
