#include "src/shell/AppNavigator.h"

#include <gtest/gtest.h>

#include "ShellTestWorld.h"
#include "src/exam/MakeExamViewController.h"
#include "src/library/CourseScreen.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/settings/TeacherTeachGuideViewController.h"

namespace {

// The launch installs the one navigator, and it makes the real screens of the folders above the
// course library.
TEST(AppNavigatorTest, TheLaunchInstallsTheNavigatorOfTheRealScreens) {
    shelltest::resetWorld();
    auto* navigator = dynamic_cast<AppNavigator*>(ScreenNavigator::current());
    ASSERT_NE(navigator, nullptr);

    auto course = navigator->makeCourseScreen();
    ASSERT_NE(course, nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<TeacherPageContainerViewController>(course->viewController()),
        nullptr);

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

}  // namespace
