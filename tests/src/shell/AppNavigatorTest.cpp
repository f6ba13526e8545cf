/*
 * Checks that the launch installs the navigator that makes the real screens, and how that
 * navigator opens a student's course. Both tests reset the world first and then reach the
 * navigator through ScreenNavigator::current(). The first casts each product to its concrete
 * screen class. The second follows a presentation through its transition and listens for the
 * notification that names the course.
 */
#include "src/shell/AppNavigator.h"

#include <gtest/gtest.h>

#include "ShellTestWorld.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/MakeExamViewController.h"
#include "src/library/CourseScreen.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/settings/TeacherTeachGuideViewController.h"
#include "ui/NavigationController.h"

namespace {

// The launch installs the one navigator, and it makes the real screens of the folders above the
// course library.
TEST(AppNavigatorTest, TheLaunchInstallsTheNavigatorOfTheRealScreens) {
    shelltest::resetWorld();
    // The cast tells the real navigator from any other implementation behind the same interface.
    auto* navigator = dynamic_cast<AppNavigator*>(ScreenNavigator::current());
    ASSERT_NE(navigator, nullptr);

    auto course = navigator->makeCourseScreen();
    ASSERT_NE(course, nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<TeacherPageContainerViewController>(course->viewController()),
        nullptr);

    // The completion callback is empty because the screen is only made here, never finished.
    auto exam =
        std::dynamic_pointer_cast<MakeExamViewController>(navigator->makeExamScreen("c4", [] {}));
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(exam->categoryId(), "c4");

    auto wizard = std::dynamic_pointer_cast<TeacherPreferenceSettingController>(
        navigator->makePreferenceWizard());
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->fullScreenFlag());
    EXPECT_TRUE(wizard->isFirstSetPreference());

    EXPECT_NE(
        std::dynamic_pointer_cast<TeacherTeachGuideViewController>(navigator->makeTeachGuide()),
        nullptr);
}

// A student's course fades in over the screen it was chosen from, and hears of its course only
// once it is up.
TEST(AppNavigatorTest, AStudentsCourseFadesInAndIsToldItsCourseOnceItIsUp) {
    shelltest::resetWorld("phone");
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto list = ui::ViewController::make<ui::ViewController>();
    window->setRootViewController(list);
    StudentGlobal::sharedInstance().setStudyType(0);
    std::vector<std::string> told;
    // The address of the local list is the observer's key, and the handler writes into that list.
    base::NotificationCenter::defaultCenter().addObserver(
        &told, notify::kCategoryIsSelected, [&told](const base::Notification& note) {
            told.push_back(note.userInfo.get("id").stringValue());
        });

    ScreenNavigator::current()->openStudentCourse(base::Value::dictionary({{"id", "c9"}}), list);

    // The course comes wrapped in a navigation controller of its own, so the course screen is the
    // first of that stack.
    auto shown =
        std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CourseViewController>(shown->viewControllers().front()),
              nullptr);
    EXPECT_EQ(shown->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    // The screen is already presented but its fade is still running. A notification sent now would
    // come too early, so nothing may have been heard yet.
    EXPECT_TRUE(told.empty());
    // The small extra of 0.05 seconds carries the loop past the end of the transition.
    base::RunLoop::main().runFor(ui::ViewController::kModalTransitionDuration + 0.05);
    EXPECT_EQ(told, std::vector<std::string>{"c9"});

    // The observer goes before the local list does, and the loop is then drained so that the
    // dismissal leaves nothing pending.
    base::NotificationCenter::defaultCenter().removeObserver(&told);
    list->dismissViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
}

}  // namespace
