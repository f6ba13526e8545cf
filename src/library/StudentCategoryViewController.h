#pragma once
// StudentCategoryViewController: the lessons of a book for the student: each row a lesson
// ("name"), a group of lessons ("list", with a disclosure indicator) opening a nested list. The
// current lesson is yellow, a finished one grey. Choosing a row hands its record to a
// StudentCourseGetter (made at the first choice), which opens the course or the nested list. On
// tablets it is the content of the bookshelf's popover, sized to its widest lesson name; on
// phones it is pushed on the home navigation controller. Leaving posts "MsgCategoryDismissed".

#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class StudentCourseGetter;

class StudentCategoryViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellId = "CategoryCell";
    static constexpr const char* kMsgCategoryDismissed = "MsgCategoryDismissed";

    static std::shared_ptr<StudentCategoryViewController> create(const base::Value& info,
                                                                 bool isShowForFavorite = false);
    ~StudentCategoryViewController() override;
    std::string className() const override { return "StudentCategoryViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The book's name shown as the title (the current book's).
    static void setCurrentBookName(std::optional<std::string> name);
    static const std::optional<std::string>& currentBookName();

    void setInfoArray(const base::Value& info) { infoArray_ = info; }
    const base::Value& infoArray() const { return infoArray_; }
    bool isShowForFavorite() const { return isShowForFavorite_; }
    std::int64_t lastSelectIndex() const { return lastSelectIndex_; }
    // The widest lesson name in the bold system font of 18 points.
    double getMaxCellWidth();
    void setPopoverSize();
    void handleUpdateCategory();
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

  private:
    base::Value infoArray_;
    bool isShowForFavorite_ = false;
    std::int64_t lastSelectIndex_ = -1;
    double maxCellWidth_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<StudentCourseGetter> courseGetter_;
    base::ObserverToken updateObserver_;
};
