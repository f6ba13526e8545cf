#pragma once
// TeacherCategoryViewController: the lessons of one book. Choosing a lesson sets the current
// lesson and posts "CategoryIsSelected" (or hands the choice to didSelectCategory); a lesson with
// sub-lessons opens a nested list. On the teacher's own book it adds, renames and deletes lessons
// through its host's callbacks; on other books it offers "推荐课程".
//
// On tablets the list is the content of a popover and sizes itself from its widest title; on
// phones it is pushed and fills the screen below the bar. A lesson whose stamp on the device
// differs from the server's carries a red "new" badge; the current lesson has a check mark.
//
// The list never reloads its lessons: lessons added, renamed or deleted through the callbacks
// show up when the host makes a new list. Its rows are the summary rows (none unless a subclass
// fills them in checkSummary()) followed by the lessons.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

class CategoryInfo;
namespace ui {
class BarButtonItem;
class Button;
class GestureRecognizer;
class Label;
}  // namespace ui

// A lesson row: a table cell with a text badge at its right ("new" on lessons to fetch again).
class CategoryBadgeCell : public ui::TableViewCell {
  public:
    static std::shared_ptr<CategoryBadgeCell> create(const std::string& reuseIdentifier) {
        return make<CategoryBadgeCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    }
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "CategoryBadgeCell"; }

    // No badge for nullopt.
    void setBadgeString(std::optional<std::string> text);
    const std::optional<std::string>& badgeString() const { return badgeString_; }
    const std::shared_ptr<ui::Label>& badge() const { return badge_; }
    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    std::optional<std::string> badgeString_;
    std::shared_ptr<ui::Label> badge_;
};

class TeacherCategoryViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    using CategoryList = std::vector<std::shared_ptr<CategoryInfo>>;
    static constexpr const char* kCellIdentifier = "CategoryCell";
    static constexpr const char* kRecommendTitle = "推荐课程";
    static constexpr const char* kAddPracticeTitle = "+增加练习";
    static constexpr const char* kNewBadge = "new";
    static constexpr const char* kDeleteMessage =
        "提醒：删除教师版练习的同时也会删除学生版相关的练习。请确实是否删除此练习?";
    static constexpr const char* kDeleteTitle = "确认删除";
    static constexpr const char* kRenameMessage = "请输入修改后的名称";
    static constexpr const char* kReleaseTitleText = "将本系列课程推荐给";
    static constexpr double kMinimumRowHeight = 44;

    static std::shared_ptr<TeacherCategoryViewController> create(CategoryList categories,
                                                                 bool checkSummary = false);
    std::string className() const override { return "TeacherCategoryViewController"; }
    ~TeacherCategoryViewController() override;

    // The course screen's lesson popover: gets (needUpdate, selection dictionary).
    void setDidSelectCategory(std::function<void(bool needUpdate, const base::Value& info)> cb) {
        didSelectCategory_ = std::move(cb);
    }
    void setCreateCategory(std::function<void()> cb) { createCategory_ = std::move(cb); }
    void setDeleteCategory(std::function<void(const std::string& id)> cb) {
        deleteCategory_ = std::move(cb);
    }
    void setRenameCategoryName(
        std::function<void(const std::string& id, const std::string& name)> cb) {
        renameCategoryName_ = std::move(cb);
    }
    // Turns editing on (add button, swipe delete, double-tap rename).
    void setBarbuttonItems();
    const CategoryList& categories() const { return categories_; }

    TeacherCategoryViewController() = default;

    // ---- What the list shows ----
    // False on a book the teacher made; otherwise true when every lesson may be recommended.
    bool canRecommend() const;
    // The widest lesson title in the 18-point bold system font, at least 100.
    double getMaxCellWidth() const;
    double getViewWidthForPopoverSize() const;
    void setPopoverSize();
    gfx::Size popContentSize() const { return popContentSize_; }
    const std::vector<double>& titleHeightArray() const { return titleHeightArray_; }
    bool canEdit() const { return canEdit_; }
    std::size_t additionalRowCount() const { return additionalRowCount_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& addPracticeButton() const { return addPracticeButton_; }
    static double cellFontSize();

    // ---- Actions ----
    // Pushes the class choice for recommending every lesson of the list.
    void releaseCuorse();
    // Pushes the sub-lessons of the pending parent lesson (TeacherGlobal's
    // currentParentCategoryInfo), if any.
    void showSubCategory(bool animated);
    void addCategory();
    void setAddPracticeButton();
    void addButtonToRightBar(const std::shared_ptr<ui::BarButtonItem>& item);
    void handleDoubleTap(ui::GestureRecognizer& recognizer);
    // The lesson ids sent with a recommendation: every lesson in order, a group by the ids of
    // its sub-lessons.
    std::vector<std::string> recommendedCategoryIds() const;

    // ---- Controller and table ----
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    std::optional<bool> tableView_canEditRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                        ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }

  protected:
    // Fills the summary rows (additionalRowCount, summaryTitle, summaryUrl); this list has none.
    virtual void checkSummary() {}
    // The lesson of a table row; nullptr for a summary row or a row past the lessons.
    std::shared_ptr<CategoryInfo> lessonAtRow(std::size_t row) const;
    void computeTitleHeights();

    CategoryList categories_;
    bool checkSummary_ = false;
    bool canEdit_ = false;
    bool buttonPlaced_ = false;
    std::size_t additionalRowCount_ = 0;
    std::string summaryTitle_;
    std::string summaryUrl_;
    std::vector<double> titleHeightArray_;
    gfx::Size popContentSize_;
    double maxCellWidth_ = 0;
    std::shared_ptr<ui::Button> addPracticeButton_;
    std::shared_ptr<ui::TableView> tableView_;
    std::function<void(bool, const base::Value&)> didSelectCategory_;
    std::function<void()> createCategory_;
    std::function<void(const std::string&)> deleteCategory_;
    std::function<void(const std::string&, const std::string&)> renameCategoryName_;
};
