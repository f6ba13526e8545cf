#pragma once
// iPadCourseViewController: the tablet's course screen. Its left bar holds the bookshelf button
// (back out of the course) and the lesson-list button; a notebook run has only "black-back" on
// the left and nothing on the right. The navigation bar shows and hides with an animation.

#include "src/exam/CourseViewController.h"

class iPadCourseViewController : public CourseViewController {
  public:
    std::string className() const override { return "iPadCourseViewController"; }
    void viewDidLoad() override;
    void createFuncButtons() override;
    void handleNoteIsSelected(const base::Value& userInfo) override;
    void handleSubmitTestResultSuccessful() override;

    void setLeftBarButtonItems();
    void setLeftBarButtonAction(void (CourseViewController::*action)());
    // Leaves a notebook run for the bookshelf.
    void showBookShelf() override;
    void handleHideNavigationBarButtonItems();
    void showNavigationBarAnimated();
    void hideNavigationBarAnimated();
    const std::shared_ptr<ui::BarButtonItem>& categoryButton() const { return categoryButton_; }

  private:
    void leaveNotebook();
    std::shared_ptr<ui::BarButtonItem> categoryButton_;
};
