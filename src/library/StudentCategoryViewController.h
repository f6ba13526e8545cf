#pragma once
// StudentCategoryViewController: the lessons of a book for the student: each row a lesson
// ("name"), a group of lessons ("list", with a disclosure indicator) opening a nested list. The
// current lesson is yellow, a finished one grey. Choosing a row hands its record to a
// StudentCourseGetter (made at the first choice), which opens the course or the nested list. On
// tablets it is the content of the bookshelf's popover, sized to its widest lesson name; on
// phones it is pushed on the home navigation controller. Leaving posts "MsgCategoryDismissed".
// As the wrong-answer notebook (category type 1, from the Me tab) the rows are the days with
// wrong answers, newest first, ticked once practised; a day opens its items, and a day can be
// deleted with its items. An empty notebook is covered by a tip that leads back.
//
// A book's lesson list carries a star button that keeps the book (the one opened last) among the
// favourites or takes it out, with a short picture saying which; a change the store refuses
// leaves the star as it was. As the list of favourite lessons (isShowForFavorite) an empty list
// shows the fish picture instead of rows.
//
// A lesson list pushed on the home navigation controller (the phone's way in, and nested groups)
// is that controller's delegate while it is on screen; its back button is the purple arrow, which
// clears the course run's lesson lists before it pops.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class Book;
class StudentCourseGetter;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class StudentCategoryViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::NavigationControllerDelegate {
  public:
    static constexpr const char* kCellId = "CategoryCell";
    static constexpr const char* kWrongNoteTitle = "错题本";
    static constexpr int kLessonsType = 0;
    static constexpr int kWrongNoteType = 1;
    static constexpr const char* kAddToFavoriteImage = "addToFavorite";
    static constexpr const char* kRemoveFromFavoriteImage = "removeFromFavorite";
    static constexpr const char* kFavoriteSolidImage = "black-favorite-solid";
    static constexpr const char* kFavoriteHollowImage = "black-favorite-hollow";
    static constexpr const char* kBackImage = "purple-back";

    static std::shared_ptr<StudentCategoryViewController> create(const base::Value& info,
                                                                 bool isShowForFavorite = false);
    ~StudentCategoryViewController() override;
    std::string className() const override { return "StudentCategoryViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willMoveToParentViewController(ui::ViewController* parent) override;

    // The book's name shown as the title (the current book's).
    static void setCurrentBookName(std::optional<std::string> name);
    static const std::optional<std::string>& currentBookName();

    // With the notebook's type the rows also become the notebook's date list.
    void setInfoArray(const base::Value& info);
    void setCategoryType(int type) { categoryType_ = type; }
    int categoryType() const { return categoryType_; }
    // Fills and shows the notebook.
    void showWrongNote();
    void hideWrongTipView();
    // Clears the run's status, then pops this screen.
    void goBack();
    // Pops to the root screen.
    void back();
    // Adds the book to the favourites or removes it, as the star button does.
    void toggleFavorite();
    bool isFavorite() const { return isFavorite_; }
    const std::shared_ptr<ui::Button>& favoriteButton() const { return favoriteButton_; }
    // The picture an empty favourite list shows; nullptr otherwise.
    const std::shared_ptr<ui::ImageView>& fishView() const { return fishView_; }
    const std::shared_ptr<ui::View>& wrongTipView() const { return wrongTipView_; }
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
    std::optional<bool> tableView_canEditRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                        ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return categoryType_ == kWrongNoteType; }

    void navigationController_willShowViewController_animated(ui::NavigationController& nav,
                                                              ui::ViewController& shown,
                                                              bool animated) override;

  private:
    void addFavoriteButton();
    void showFavoriteFish();
    void showBackButton();

    base::Value infoArray_;
    int categoryType_ = kLessonsType;
    std::shared_ptr<ui::View> wrongTipView_;
    bool isShowForFavorite_ = false;
    bool isFavorite_ = false;
    // The book whose lessons these are, taken when the list loads, so the star always acts on
    // the book the list shows.
    std::shared_ptr<Book> book_;
    std::shared_ptr<ui::Button> favoriteButton_;
    std::shared_ptr<ui::ImageView> fishView_;
    std::int64_t lastSelectIndex_ = -1;
    double maxCellWidth_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<StudentCourseGetter> courseGetter_;
    base::ObserverToken updateObserver_;
};
