#pragma once
// BookShelfHelper: puts the edition's bookshelf into a container controller's view, a refresh
// button "更新课程" with a "new" badge into that controller's navigation bar, takes the taps on
// books and shows a book's lesson list: on tablets in a popover beside the tapped book (which
// turns towards it), on phones through the owner's callback. What the list looks like is the
// owner's choice, through its callbacks. Shared by the teacher's self-choice panel and the
// student bookshelf screen.
//
// The refresh button stays hidden until the service holds a newer shelf ("MsgNeedUpdateBookInfo")
// and hides again once the shelf was refreshed ("MsgNeedUpdateBookInfoDone"). One lesson popover
// at a time; it closes when a lesson is chosen, a course is presented or favourites change.
// Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/Common/tools/Notifications.h"
#include "src/library/BookView.h"
#include "ui/PopoverController.h"

class BadgeBarButtonItem;
class BookShelfView;
namespace ui {
class Button;
class View;
class ViewController;
}  // namespace ui

class BookShelfHelper : public BookViewDelegate,
                        public ui::PopoverControllerDelegate,
                        public std::enable_shared_from_this<BookShelfHelper> {
  public:
    static constexpr const char* kRefreshTitle = "更新课程";
    static constexpr const char* kStudentRefreshImage = "book-shelf-refresh.png";
    static constexpr const char* kNewBadge = "new";
    static constexpr const char* kNoCategoryMessage = "未能获取到目录信息，请检查网络连接。";
    static constexpr const char* kMsgNeedUpdateBookInfo = notify::kMsgNeedUpdateBookInfo;
    static constexpr const char* kMsgNeedUpdateBookInfoDone = notify::kMsgNeedUpdateBookInfoDone;
    static constexpr const char* kMsgPresentCourse = notify::kMsgPresentCourse;
    static constexpr const char* kMsgUpdateFavorite = notify::kMsgUpdateFavorite;
    static constexpr const char* kCategoryIsSelected = notify::kCategoryIsSelected;
    static constexpr double kShelfDelay = 0.1;
    static constexpr double kPhoneListDelay = 0.2;

    // The shelf is the installed BookShelfViewMaker's (none: the teacher shelf in the teacher
    // edition, else the base shelf).
    static void resetForTesting();

    // init: observes its notifications.
    static std::shared_ptr<BookShelfHelper> create();
    BookShelfHelper() = default;
    ~BookShelfHelper() override;

    // ---- State ----
    const std::shared_ptr<BookShelfView>& bookShelfView() const { return bookShelfView_; }
    std::shared_ptr<ui::ViewController> bookShelfContainerVC() const {
        return bookShelfContainerVC_.lock();
    }
    void setBookShelfContainerVC(const std::shared_ptr<ui::ViewController>& vc) {
        bookShelfContainerVC_ = vc;
    }
    std::shared_ptr<BookView> selectedBookView() const { return selectedBookView_.lock(); }
    gfx::Point presentCategoryPosition() const { return presentCategoryPosition_; }
    const std::shared_ptr<ui::PopoverController>& popoverController() const {
        return popoverController_;
    }
    const std::shared_ptr<ui::Button>& refreshButton() const { return refreshButton_; }
    const std::shared_ptr<BadgeBarButtonItem>& refreshBarButtonItem() const {
        return refreshBarButtonItem_;
    }

    // ---- The owner's callbacks ----
    // Asked first when a book is tapped; false ends the tap.
    void setDidBookViewIsSelected(std::function<bool(BookView&)> cb) {
        didBookViewIsSelected_ = std::move(cb);
    }
    void setDidLockedBookViewIsSelected(std::function<void(const std::string& bookId)> cb) {
        didLockedBookViewIsSelected_ = std::move(cb);
    }
    // Tablet: the controller shown in the popover for a lesson list (nullptr: nothing shown).
    void setDidWantToShowCategoryForIpad(
        std::function<std::shared_ptr<ui::ViewController>(const base::Value& list)> cb) {
        didWantToShowCategoryForIpad_ = std::move(cb);
    }
    // Phone: shows a lesson list.
    void setDidWantToShowCategoryForIphone(std::function<void(const base::Value& list)> cb) {
        didWantToShowCategoryForIphone_ = std::move(cb);
    }

    // ---- Putting the shelf on screen ----
    void initBookShelf();
    void initBookShelfView();
    gfx::Rect getBookShelfFrame() const;
    void createBookShelf();
    bool isBookShelfHasShown() const;
    void createRefreshButton();
    void getBookInfoFromServer();
    void handleNeedUpdateBookInfo();
    void handleNeedUpdateBookInfoDone();

    // ---- Books and lesson lists ----
    void didBookViewIsSelected(BookView& bookView) override;
    void didLockedBookViewIsSelected(const std::string& bookId) override;
    void dealWithWantToShowCategory();
    static bool checkHasCourseList(const base::Value& info);
    void showCategory(const base::Value& info);
    void showCategoryForIphone(const base::Value& list);
    void dismissTestPopover();
    void dismissTestPopover(bool animated);
    void dismissCategoryList();
    void handleCategoryIsSelected();
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    // Takes the shelf off the screen and the refresh item out of the container's bar.
    void clear();

  private:
    void observe();
    // Drops the popover after the current turn: its list may be the one whose row is being
    // chosen right now.
    void dropPopover(bool animated);
    base::Value cachedCategoryInfo(const std::string& bookId) const;

    std::shared_ptr<BookShelfView> bookShelfView_;
    std::weak_ptr<ui::ViewController> bookShelfContainerVC_;
    std::weak_ptr<BookView> selectedBookView_;
    gfx::Point presentCategoryPosition_;
    std::shared_ptr<ui::PopoverController> popoverController_;
    std::shared_ptr<ui::Button> refreshButton_;
    std::shared_ptr<BadgeBarButtonItem> refreshBarButtonItem_;
    std::function<bool(BookView&)> didBookViewIsSelected_;
    std::function<void(const std::string&)> didLockedBookViewIsSelected_;
    std::function<std::shared_ptr<ui::ViewController>(const base::Value&)>
        didWantToShowCategoryForIpad_;
    std::function<void(const base::Value&)> didWantToShowCategoryForIphone_;
    std::vector<base::ObserverToken> observers_;
};
