#pragma once
// iPhoneCourseViewController: the phone's course screen. "black-back" on the left leaves the
// section and goes back; the status bar hides with the navigation bar; a failed opening goes back
// to the course list; a notebook run is titled "错题本".

#include "src/exam/CourseViewController.h"

class iPhoneCourseViewController : public CourseViewController {
  public:
    std::string className() const override { return "iPhoneCourseViewController"; }
    void viewDidLoad() override;
    void createFuncButtons() override;
    void handleNoteIsSelected(const base::Value& userInfo) override;
    bool prefersStatusBarHidden() const override { return !showStatusBar_; }

    void goBack();
    void hideNavigationBar();
    void showNavigationBar();
    void showCategoryList();
    // Asking a teacher pushes the friends list and then the question screen.
    void sendQuestionToTeacher() override;
    void presentEditQuestionView() override;

  private:
    bool showStatusBar_ = false;
};
