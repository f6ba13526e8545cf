#pragma once
// iPadCourseViewController: the tablet's course screen. Its left bar holds the bookshelf button
// (back out of the course) and the lesson-list button, which opens the book's lessons in a
// popover; a notebook run has only "black-back" on the left and nothing on the right. The
// navigation bar shows and hides with an animation.

#include "src/exam/CourseViewController.h"
#include "ui/PopoverController.h"

class iPadCourseViewController : public CourseViewController, public ui::PopoverControllerDelegate {
  public:
    std::string className() const override { return "iPadCourseViewController"; }
    void viewDidLoad() override;
    void createFuncButtons() override;
    void handleNoteIsSelected(const base::Value& userInfo) override;
    void handleSubmitTestResultSuccessful() override;
    void viewDidDisappear(bool animated) override;
    void hideHelpView() override { closePopover(); }
    // Asking a teacher: the friends list in a popover from the question button, the question
    // screen presented in its own navigation controller.
    void sendQuestionToTeacher() override;
    void showEditQuestionViewWithUser(const AskedFriend& friendUser) override;
    void presentEditQuestionView() override;

    void setLeftBarButtonItems();
    void setLeftBarButtonAction(void (CourseViewController::*action)());
    // Leaves a notebook run for the bookshelf.
    void showBookShelf() override;
    void handleHideNavigationBarButtonItems();
    void showNavigationBarAnimated();
    void hideNavigationBarAnimated();
    const std::shared_ptr<ui::BarButtonItem>& categoryButton() const { return categoryButton_; }

    // The lesson-list button: closes the popover on show and, for another sender, opens the list
    // anew from it; with none on show opens the list.
    void popover(const std::shared_ptr<ui::BarButtonItem>& sender);
    void popoverContent(const std::shared_ptr<ui::BarButtonItem>& sender);
    void handlePresentCourseMsg() { closePopover(); }
    void closePopover();
    const std::shared_ptr<ui::PopoverController>& popoverController() const {
        return popoverController_;
    }

    bool popoverControllerShouldDismissPopover(ui::PopoverController& popover) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

  private:
    void leaveNotebook();
    void openLessonList() { popover(categoryButton_); }
    std::shared_ptr<ui::BarButtonItem> categoryButton_;
    std::shared_ptr<ui::PopoverController> popoverController_;
    std::weak_ptr<ui::BarButtonItem> currentSender_;
    std::shared_ptr<ui::ViewController> contentViewController_;
};
