#include "src/shell/AppNavigator.h"

#include "src/exam/MakeExamViewController.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/settings/TeacherTeachGuideViewController.h"

void AppNavigator::install() {
    ScreenNavigator::install(std::make_shared<AppNavigator>());
}

std::shared_ptr<CourseScreen> AppNavigator::makeCourseScreen() {
    return TeacherPageContainerViewController::create();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeExamScreen(const std::string& categoryId,
                                                                 std::function<void()> didDismiss) {
    auto screen = MakeExamViewController::create();
    screen->setCategoryId(categoryId);
    screen->setDidDismiss(std::move(didDismiss));
    return screen;
}

std::shared_ptr<ui::ViewController> AppNavigator::makePreferenceWizard() {
    auto wizard = TeacherPreferenceSettingController::create();
    wizard->setFullScreenFlag(true);
    wizard->setIsFirstSetPreference(true);
    return wizard;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeTeachGuide() {
    return TeacherTeachGuideViewController::create();
}
