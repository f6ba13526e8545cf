#pragma once
// StudentNewVersionPromptManager: the student edition's new-version guide and its first-run
// prompt. A student without a study preference meets the preference wizard once per version
// (until it posts its success); the find-a-teacher screen can be offered with a skip button.
// When the prompt is over the screen that asked builds its bookshelf.

#include <memory>

#include "src/shell/NewVersionPromptManager.h"

namespace ui {
class Button;
}
class LookForTeacherViewController;

// What the student home screen offers after the find-a-teacher prompt was skipped.
class StudentFindTeacherHelp {
  public:
    virtual ~StudentFindTeacherHelp() = default;
    virtual void checkShowFindTeacherHelp() = 0;
};

class StudentNewVersionPromptManager : public NewVersionPromptManager {
  public:
    static constexpr double kSkipMoveDistance = 280;
    static StudentNewVersionPromptManager& sharedInstance();

    void showNewVersionPromptInTargetController(
        const std::shared_ptr<ui::ViewController>& controller) override;
    // The student's preference names a grade, a difficulty and a target (an empty text counts).
    static bool userHasSetPreference();

    void showSettingCoursePreference();
    void ActionsAfterSettingPreference();
    // Builds the find-a-teacher screen with its skip button; presents it when `present`.
    std::shared_ptr<LookForTeacherViewController> showFindTeacherPromptWithPresentView(
        bool present);
    void moveSkipToTop();
    void moveSkipTobottom();
    void skipPrompt();
    void skipButtonClicked();

    const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
    void resetForTesting();

  private:
    void moveSkipBy(double dy);

    std::shared_ptr<ui::Button> skipButton_;
};
