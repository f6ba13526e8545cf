// The teacher's page templates so far: the base template's hooks and swipes, and the pages around
// a lesson's content (the title page) as the page creator makes
// them from their records, what they post, and how they look on the tablet.

#include <gtest/gtest.h>

#include "PageViewsTestSupport.h"
#include "TemplatePageTestSupport.h"
#include "base/Json.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/ReleaseCourseViewController.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/CourseTitleView.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "testing/GestureInput.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PopoverController.h"

namespace teacher_extra_pages_test {

using base::Value;
using pageviewstest::Recorder;
using Strings = std::vector<std::string>;

// Bad JSON is recorded as a failure together with its text, but the parser's value is still
// returned and the test goes on.
Value parseJson(const char* json) {
    auto result = base::Json::parse(json);
    EXPECT_TRUE(result.ok()) << json;
    return result.value;
}

class TeacherExtraPagesTest : public templatetest::PageWorld {
  protected:
    void SetUp() override {
        PageWorld::SetUp();
        // When this fails, the rest of SetUp is skipped, storage is not started and googletest
        // does not run the test's body.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // TeacherGlobal is one shared object that outlives a single test, so the lesson is set
        // anew for each. The id "c1" and the unit name come back in the checks of the release
        // screen and the title page. Tests that depend on recommending or swiping set those
        // switches themselves.
        auto& global = TeacherGlobal::sharedInstance();
        global.setCurrentCategoryId(std::string("c1"));
        global.setCurrentCategoryName(std::string("Unit 3 At the Zoo"));
        global.setCurrentBookName(std::string("Super English Book 2"));
    }
    // Makes the page from its record the way the page creator does, and shows it.
    template <class T>
    std::shared_ptr<T> show(const std::string& className, const Value& record = {}) {
        // An unregistered name is recorded but does not stop the helper. The page may then be
        // null, in which case nothing is added to the window and null is returned, so callers
        // assert on the result before using it.
        EXPECT_TRUE(TeacherPageCreator::isTemplateRegistered(className)) << className;
        auto page = templatetest::makeExtraAs<T>(className, record);
        if (page) window_->addSubview(page);
        driver_.runFor(0.1);
        return page;
    }
};

TEST_F(TeacherExtraPagesTest, TheBaseTemplateAnswersTheEngineAndSwipesWithItsEngineType) {
    auto page = TeacherBaseTemplateView::create({0, 0, 1024, 768},
                                                parseJson(R"({"checksum":"p7","type":5})"));
    window_->addSubview(page);
    // The engine's questions are asked through the hooks type rather than the page's own class, so
    // the page has to answer them as an implementation of that interface.
    TeacherPageHooks& hooks = *page;
    EXPECT_EQ(hooks.canPageTransition(), true);
    EXPECT_EQ(hooks.getPageId(), "p7");
    // Without a "checksum" in its record a page has no id at all, which is different from an empty
    // one.
    EXPECT_EQ(TeacherBaseTemplateView::create({}, Value())->getPageId(), std::nullopt);

    struct Case {
        const char* name;
        int engineType;
        bool canSwipe;
        unsigned direction;  // right 1, left 2
        std::optional<std::int64_t> turn;
    };
    // The direction sent is not the gesture's number: a left swipe (2) is sent as 0 and a right
    // swipe (1) as 1. The engine type travels along unchanged. With swiping off, nothing may be
    // posted.
    const Case cases[] = {{"left, lesson engine", 0, true, 2, 0},
                          {"right, list engine", 1, true, 1, 1},
                          {"swiping off", 1, false, 2, std::nullopt}};
    ui::testing::GestureInput input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hooks.setTestViewManagerType(c.engineType);
        TeacherGlobal::sharedInstance().setCanSwipe(c.canSwipe);
        // Made anew for each case and before the swipe, so that it is already listening and holds
        // no posts from the case before.
        Recorder swiped("DidPageSwiped");
        ASSERT_TRUE(input.swipe(page, c.direction, 200));
        driver_.runFor(0.5);
        if (!c.turn) {
            EXPECT_TRUE(swiped.posts.empty());
            continue;
        }
        ASSERT_EQ(swiped.posts.size(), 1u);
        EXPECT_EQ(swiped.posts[0].userInfo.get("SwipeDirectionKey").asInt(), *c.turn);
        EXPECT_EQ(swiped.posts[0].userInfo.get("TestViewManagerTypeKey").asInt(), c.engineType);
        // The sender must be the page itself. The cast gives both sides the same pointer type, so
        // they are compared as addresses of the same base object.
        EXPECT_EQ(swiped.posts[0].object.object().get(), static_cast<base::Object*>(page.get()));
    }
}

TEST_F(TeacherExtraPagesTest, TheTitlePageAnnouncesANewLessonOnceWhenPlaced) {
    Recorder entered("MsgDidEnterNewCourse");
    // Made without `show`, which would place the page in the window at once and leave no moment to
    // check that making it posts nothing.
    auto title = templatetest::makeExtraAs<CourseTitleView>("CourseTitleView");
    ASSERT_TRUE(title);
    EXPECT_TRUE(entered.posts.empty()) << "made is not yet shown";
    window_->addSubview(title);
    driver_.runFor(0.1);
    EXPECT_EQ(entered.posts.size(), 1u);
    // Taking the same object out and putting it back must leave the count at one. Only a newly
    // made title page stands for a new lesson.
    title->removeFromSuperview();
    window_->addSubview(title);
    EXPECT_EQ(entered.posts.size(), 1u) << "the same page shown again is the same lesson";
    EXPECT_TRUE(driver_.hasText("Unit 3 At the Zoo"));
    // The lesson's name only: the book it belongs to is not on the page.
    EXPECT_FALSE(driver_.hasText("《Super English Book 2》"));
    // The book's name is looked for both with and without the title marks 《》, so neither form may
    // appear.
    EXPECT_FALSE(driver_.hasText("Super English Book 2"));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-title-page.png")));
}

TEST_F(TeacherExtraPagesTest, TheTitlePageRecommendsTheLessonInOnePopoverAtATime) {
    // A lesson that may not be recommended shows its name only.
    TeacherGlobal::sharedInstance().setCanRecommend(false);
    auto plain = show<CourseTitleView>("CourseTitleView");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->releaseBtn());
    EXPECT_FALSE(driver_.hasText(CourseTitleView::kReleaseTitle));
    EXPECT_EQ(plain->titleLabel()->font().pointSize(), 80);
    // The name's centre lies 55 above the middle of the page: 384 - 55 = 329.
    EXPECT_NEAR(plain->titleLabel()->center().y, 768 / 2.0 - 55, 1e-6);
    EXPECT_EQ(plain->getPageId(), std::nullopt);
    // The page without the button goes away before the switch is turned on, and a new page is
    // made, since the first was built under the old setting.
    plain->removeFromSuperview();

    TeacherGlobal::sharedInstance().setCanRecommend(true);
    auto title = show<CourseTitleView>("CourseTitleView");
    ASSERT_TRUE(title && title->releaseBtn());
    EXPECT_EQ(title->releaseBtn()->titleLabel()->text(), "将本课推荐给学生");
    // The button is 150x25 and centred: x = 512 - 75 = 437 and y = 768 - 45 - 25 = 698, which
    // leaves 45 below it.
    EXPECT_EQ(title->releaseBtn()->frame(), gfx::Rect(512 - 75, 768 - 45 - 25, 150, 25));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-title-recommend.png")));

    // "MsgReleaseCourseSuccessed" with no popover open changes nothing.
    base::NotificationCenter::defaultCenter().post("MsgReleaseCourseSuccessed");
    EXPECT_FALSE(title->popoverController());

    ASSERT_TRUE(driver_.tap(title->releaseBtn()));
    driver_.runFor(0.5);
    auto first = title->popoverController();
    ASSERT_TRUE(first && first->isPopoverVisible());
    EXPECT_EQ(first->popoverArrowDirection(), ui::PopoverArrow::Left);
    // The popover holds a navigation controller with the release screen on top. Each cast gives
    // null for another class, so the ASSERTs check the structure before anything is read from it.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(first->contentViewController());
    ASSERT_TRUE(nav);
    auto release = std::dynamic_pointer_cast<ReleaseCourseViewController>(nav->topViewController());
    ASSERT_TRUE(release);
    EXPECT_FALSE(release->isRecommendBook());
    // The lesson to recommend is the current category set in SetUp, passed as a list of one id.
    EXPECT_EQ(release->categoryIds(), Strings{"c1"});
    EXPECT_EQ(release->titleText(), "将本课推荐给");
    EXPECT_EQ(release->popContentSize(), gfx::Size(400, 570));
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-title-popover.png")));

    // A second press while the first popover shows: the first goes, one popover stays.
    title->releaseBtnClicked();
    driver_.runFor(0.5);
    // `first` keeps the old popover object alive after the page has moved on to another, so it can
    // still be asked whether it shows.
    EXPECT_FALSE(first->isPopoverVisible());
    ASSERT_TRUE(title->popoverController() && title->popoverController()->isPopoverVisible());
    EXPECT_EQ(driver_.findViewsByClass("PopoverView").size(), 1u);

    // The same message that did nothing earlier now closes the open popover, and the page must
    // also let go of its controller.
    base::NotificationCenter::defaultCenter().post("MsgReleaseCourseSuccessed");
    driver_.runFor(0.5);
    EXPECT_FALSE(title->popoverController());
    EXPECT_TRUE(driver_.findViewsByClass("PopoverView").empty());
}

TEST_F(TeacherExtraPagesTest, OnPhonesTheCourseScreenPresentsTheReleaseScreen) {
    // The device is chosen before the new window is made, so that the window and the screen take
    // the phone's size. This window replaces the fixture's.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    auto screen = ui::ViewController::create();
    window_->setRootViewController(screen);
    // The phone path presents the release screen from this controller, so it has to be set before
    // the button is pressed.
    TeacherGlobal::sharedInstance().setPageContainerViewController(screen);
    TeacherGlobal::sharedInstance().setCanRecommend(true);
    // Created directly rather than through `show`, because it needs the bounds of the phone's
    // screen and has to lie inside that controller's view.
    auto title = CourseTitleView::create(screen->view()->bounds());
    screen->view()->addSubview(title);
    driver_.runFor(0.1);
    ASSERT_TRUE(title->releaseBtn());
    // On the phone the button ends 22 above the bottom edge, where the tablet leaves 45.
    EXPECT_NEAR(title->releaseBtn()->frame().maxY(), screen->view()->bounds().height() - 22, 1e-6);
    ASSERT_TRUE(driver_.tap(title->releaseBtn()));
    driver_.runFor(1);
    // No popover may be made here: the same button leads to a presented navigation controller with
    // the release screen on top.
    EXPECT_FALSE(title->popoverController());
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<ReleaseCourseViewController>(nav->topViewController()));
}

}  // namespace teacher_extra_pages_test
