#pragma once
// AppNavigator: the app's one ScreenNavigator, installed at launch
// (AppDelegate::registerSubsystems). It makes the screens the course library opens from the folders
// above it: the teacher course screen, the exam-making screen and the teacher's preference wizard.
// No teaching-guide screen is shipped, so the guide button opens nothing.

#include "src/library/ScreenNavigator.h"

class AppNavigator final : public ScreenNavigator {
  public:
    // Installs a new AppNavigator as the current navigator.
    static void install();

    std::shared_ptr<CourseScreen> makeCourseScreen() override;
    std::shared_ptr<ui::ViewController> makeExamScreen(const std::string& categoryId,
                                                       std::function<void()> didDismiss) override;
    std::shared_ptr<ui::ViewController> makePreferenceWizard() override;
    std::shared_ptr<ui::ViewController> makeTeachGuide() override;
};
