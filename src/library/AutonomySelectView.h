#pragma once
// AutonomySelectView: the teacher's self-choice panel of the course choice: the bookshelf of the
// chosen catalog (through its BookShelfHelper) with the lesson list of a tapped book, in a popover
// beside the book on tablets, pushed on phones. The owner of a practice book adds, renames and
// deletes its lessons here (through CustomizedBookNetOperationHelper; a new lesson's name comes
// from the practice-book screen); after each change the list reopens with the new lessons. A
// locked book asks for teacher certification; "认证" posts "MsgShowAccessCheck" with the book id.
// The course choice opens the exam-making screen for a lesson through createExam; that screen
// lives above the course library and comes from the screen navigator (none: nothing opens).
// Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/tools/Notifications.h"
#include "src/library/TeacherCategoryViewController.h"
#include "ui/AlertView.h"
#include "ui/View.h"

class BookShelfHelper;
class BookView;
class CustomizedBookNetOperationHelper;
class PracticeBookManager;
namespace ui {
class ViewController;
}

class AutonomySelectView : public ui::View, public ui::AlertViewDelegate {
  public:
    static constexpr const char* kAuthMessage = "\n本课程只对教师开放，您需要认证。\n";
    static constexpr const char* kAuthCancelTitle = "取消";
    static constexpr const char* kAuthTitle = "认证";
    static constexpr const char* kMsgShowAccessCheck = notify::kMsgShowAccessCheck;
    static constexpr const char* kPracticeInfoKey = "PracticeInfo";
    static constexpr const char* kPracticeHudContainerKey = "PracticeHudContainer";
    static constexpr const char* kPracticeNameField = "练习名";
    static constexpr std::int64_t kPracticeNameLimit = 14;
    static constexpr double kReopenDelay = 0.5;

    static std::shared_ptr<AutonomySelectView> createWithFrame(const gfx::Rect& frame) {
        return make<AutonomySelectView>(frame);
    }
    using View::View;
    ~AutonomySelectView() override;
    std::string className() const override { return "AutonomySelectView"; }

    // ---- State ----
    const std::string& currentBookId() const { return currentBookId_; }
    const std::string& currentLockedBookId() const { return currentLockedBookId_; }
    bool isCurrentBookOwner() const { return isCurrentBookOwner_; }
    void setIsCurrentBookOwner(bool v) { isCurrentBookOwner_ = v; }
    const std::shared_ptr<BookView>& currentBookView() const { return currentBookView_; }
    const std::string& categoryId() const { return categoryId_; }
    void setCategoryId(const std::string& id) { categoryId_ = id; }
    const base::Value& currentCategoryInfoArray() const { return currentCategoryInfoArray_; }
    void setCurrentCategoryInfoArray(const base::Value& list) { currentCategoryInfoArray_ = list; }
    const std::shared_ptr<BookShelfHelper>& bookShelfHelper() const { return bookShelfHelper_; }
    const std::shared_ptr<CustomizedBookNetOperationHelper>& bookNetOperationHelper() const {
        return bookNetOperationHelper_;
    }
    const std::shared_ptr<PracticeBookManager>& practiceBookManager() const {
        return practiceBookManager_;
    }
    const std::shared_ptr<ui::ViewController>& makeExamViewController() const {
        return makeExamViewController_;
    }
    const std::shared_ptr<ui::AlertView>& authAlert() const { return authAlert_; }

    // ---- Books ----
    // The shelf's tap, asked first: takes the book as current; false for the adder tile and for
    // an own book without lessons (which opens the page for a first lesson instead).
    bool didBookViewIsSelected(BookView& bookView);
    void didLockedBookViewIsSelected(const std::string& bookId);
    void alertView_clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    void showIfAuth();
    void initInfoByBookView();
    void createCurrentBookView();
    void createBookViewByBookId(const std::string& bookId);
    // The "list" of the book's cached lesson info; nil when there is none.
    base::Value getCachedBookCategoryInfoByBookId(const std::string& bookId);
    void updateBookshelf();

    // ---- The lesson list ----
    TeacherCategoryViewController::CategoryList createCategoryInfo();
    std::shared_ptr<TeacherCategoryViewController> createTeacherCategoryViewController();
    std::shared_ptr<TeacherCategoryViewController> createTeacherCategoryViewController(
        const TeacherCategoryViewController::CategoryList& categories);
    void prepareCategoryAciton(const std::shared_ptr<TeacherCategoryViewController>& list);
    std::shared_ptr<TeacherCategoryViewController> prepareCategoryPopover();
    void dismissTestPopover();
    void dismissTestPopover(bool animated);

    // ---- Practice lessons ----
    void promptCreateNewCategory();
    void createCatagoryWithBookId_name_summary_showLoadingOnView(
        const std::string& bookId, const std::string& name,
        const std::optional<std::string>& summary, const std::shared_ptr<ui::View>& loadingView);
    void handleAskServerForCreateCategory(const base::Notification& notification);
    void updateCustomizedBookCategory(const base::Value& info);
    // False (nothing stored) for a reply that is not a lesson list.
    bool updateCategoryInfo(const base::Value& info);
    void showRefreshedCategory();

    // ---- Exam making ----
    void createExam();
    void handleMakeExamViewControllerDismiss();

  protected:
    void setUp() override;

  private:
    // The controller that owns the panel (the course choice).
    std::shared_ptr<ui::ViewController> owningViewController() const;
    void closeCategoryList(const std::shared_ptr<TeacherCategoryViewController>& list);

    std::string currentBookId_;
    std::string currentLockedBookId_;
    std::shared_ptr<ui::AlertView> authAlert_;
    bool isCurrentBookOwner_ = false;
    std::shared_ptr<BookView> currentBookView_;
    std::shared_ptr<PracticeBookManager> practiceBookManager_;
    std::shared_ptr<ui::ViewController> makeExamViewController_;
    std::string categoryId_;
    std::shared_ptr<BookShelfHelper> bookShelfHelper_;
    std::shared_ptr<CustomizedBookNetOperationHelper> bookNetOperationHelper_;
    base::Value currentCategoryInfoArray_;
};
