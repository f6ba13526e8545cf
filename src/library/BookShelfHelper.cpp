/*
 * Links a container controller, the shelf placed in it and the owner's callbacks. A tap passes
 * from the shelf to didBookViewIsSelected, which records the book and its position and hands the
 * book back to the shelf; the shelf's didWantToShowCategory then leads to the cached lesson list
 * and on to showCategory. Callbacks, delayed tasks and notification handlers hold the helper
 * weakly, so it can go at any time without being called afterwards. It must be owned by a
 * shared_ptr and have its container set before the shelf or the refresh button is created.
 */
#include "src/library/BookShelfHelper.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/BadgeBarButtonItem.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/library/BookShelfView.h"
#include "src/library/BookShelfViewMaker.h"
#include "src/library/TeacherBookShelfView.h"
#include "src/storage/Book.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"
#include "ui/ViewController.h"

void BookShelfHelper::resetForTesting() {
    BookShelfViewMaker::install(nullptr);
}

// Observing needs shared_from_this, which works only once a shared_ptr owns the object, so it
// cannot happen in the constructor. A helper made without create() hears no notifications.
std::shared_ptr<BookShelfHelper> BookShelfHelper::create() {
    auto helper = std::make_shared<BookShelfHelper>();
    helper->observe();
    return helper;
}

// The delegate is cleared before the dismissal so that the popover cannot call into an object
// being destroyed. The navigation bar is left alone here; clear() is what takes the refresh item
// out.
BookShelfHelper::~BookShelfHelper() {
    if (popoverController_) {
        popoverController_->setDelegate({});
        popoverController_->dismissPopoverAnimated(false);
    }
    if (bookShelfView_) bookShelfView_->removeFromSuperview();
}

void BookShelfHelper::observe() {
    std::weak_ptr<BookShelfHelper> weakSelf = shared_from_this();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, void (BookShelfHelper::*handler)()) {
        observers_.push_back(
            center.addObserver(name, [weakSelf, handler](const base::Notification&) {
                // The locked pointer keeps the helper alive until the handler returns, even if the
                // handler causes its owner to let go.
                if (auto self = weakSelf.lock()) ((*self).*handler)();
            }));
    };
    on(kMsgNeedUpdateBookInfo, &BookShelfHelper::handleNeedUpdateBookInfo);
    on(kMsgNeedUpdateBookInfoDone, &BookShelfHelper::handleNeedUpdateBookInfoDone);
    on(kMsgPresentCourse, &BookShelfHelper::dismissCategoryList);
    on(kMsgUpdateFavorite, &BookShelfHelper::dismissCategoryList);
    on(kCategoryIsSelected, &BookShelfHelper::handleCategoryIsSelected);
}

// --- Putting the shelf on screen
// -------------------------------------------------------------------------------

gfx::Rect BookShelfHelper::getBookShelfFrame() const {
    // The origin is zeroed because the shelf lies inside the container's view, whose own origin
    // refers to its parent.
    auto container = bookShelfContainerVC();
    if (!container) return DeviceTools::getDeviceViewHorizontalFrame();
    const gfx::Rect frame = container->view()->frame();
    return gfx::Rect{0, 0, frame.width(), frame.height()};
}

// Replaces any earlier shelf, taking it off the screen first. An installed maker wins over the
// edition's default and may return null, in which case there is no shelf to wire up.
void BookShelfHelper::initBookShelfView() {
    if (bookShelfView_) bookShelfView_->removeFromSuperview();
    const gfx::Rect frame = getBookShelfFrame();
    if (auto* maker = BookShelfViewMaker::current()) {
        bookShelfView_ = maker->makeBookShelfView(frame);
    } else if (PLECommonTools::isTeacherVersion()) {
        bookShelfView_ = TeacherBookShelfView::createWithFrame(frame);
    } else {
        bookShelfView_ = BookShelfView::createWithFrame(frame);
    }
    if (!bookShelfView_) return;
    bookShelfView_->setDelegate(std::weak_ptr<BookViewDelegate>(shared_from_this()));
    std::weak_ptr<BookShelfHelper> weakSelf = shared_from_this();
    // The shelf is owned by this helper, so a strong capture here would form a cycle and neither
    // would be freed.
    bookShelfView_->didWantToShowCategory = [weakSelf] {
        if (auto self = weakSelf.lock()) self->dealWithWantToShowCategory();
    };
}

bool BookShelfHelper::isBookShelfHasShown() const {
    return bookShelfView_ && bookShelfView_->superview() != nullptr;
}

void BookShelfHelper::initBookShelf() {
    initBookShelfView();
    if (isBookShelfHasShown()) return;
    std::weak_ptr<BookShelfHelper> weakSelf = shared_from_this();
    // The container's view settles first, so the shelf gets its final size.
    base::RunLoop::main().postDelayed(kShelfDelay, [weakSelf] {
        if (auto self = weakSelf.lock()) self->createBookShelf();
    });
}

// Runs after the delay, when the container may already be gone, and can also be called directly,
// hence the late creation of a missing shelf.
void BookShelfHelper::createBookShelf() {
    auto container = bookShelfContainerVC();
    if (!container) return;
    if (!bookShelfView_) initBookShelfView();
    if (!bookShelfView_) return;
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(bookShelfView_, container->view(), 0);
    bookShelfView_->getBookshelfInfo();
}

// The shelf and the refresh item are only detached, not released, so createBookShelf can put the
// same shelf back.
void BookShelfHelper::clear() {
    dropPopover(false);
    if (bookShelfView_) bookShelfView_->removeFromSuperview();
    // A helper that goes takes its refresh item with it, so a screen that builds its panel again
    // never shows two of them.
    auto container = bookShelfContainerVC();
    if (!container || !refreshBarButtonItem_) return;
    auto items = container->navigationItem()->rightBarButtonItems();
    const auto own = std::static_pointer_cast<ui::BarButtonItem>(refreshBarButtonItem_);
    const auto kept = std::remove(items.begin(), items.end(), own);
    // If the item is not in the bar, the bar is left as it is.
    if (kept == items.end()) return;
    items.erase(kept, items.end());
    container->navigationItem()->setRightBarButtonItems(items);
}

// --- The refresh button
// ----------------------------------------------------------------------------------------

void BookShelfHelper::createRefreshButton() {
    auto container = bookShelfContainerVC();
    if (!container) return;
    auto navigationItem = container->navigationItem();
    auto items = navigationItem->rightBarButtonItems();
    // Drops the item of an earlier call and keeps everyone else's, so repeated calls leave a
    // single refresh item.
    if (refreshBarButtonItem_) {
        const auto own = std::static_pointer_cast<ui::BarButtonItem>(refreshBarButtonItem_);
        items.erase(std::remove(items.begin(), items.end(), own), items.end());
    }

    std::weak_ptr<BookShelfHelper> weakSelf = shared_from_this();
    auto action = [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock()) self->getBookInfoFromServer();
    };
    const bool teacher = PLECommonTools::isTeacherVersion();
    if (teacher) {
        refreshButton_ = ui::Button::create(gfx::Rect{0, 0, 80, 30});
        refreshButton_->setTitle_forState(std::string(kRefreshTitle), ui::ControlState::Normal);
        refreshButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
        refreshButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
        refreshButton_->addAction(action, ui::ControlEvent::TouchUpInside);
    } else {
        refreshButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                kStudentRefreshImage, "", action, true);
    }

    refreshBarButtonItem_ = BadgeBarButtonItem::createWithCustomUIButton(refreshButton_);
    refreshBarButtonItem_->setBadgeOffset(teacher ? gfx::Point{-5, 0} : gfx::Point{-20, 4});
    refreshBarButtonItem_->setBadgePadding(4);
    items.push_back(refreshBarButtonItem_);
    navigationItem->setRightBarButtonItems(items);
    // Shown only once the service holds a newer shelf.
    refreshButton_->setHidden(true);
}

void BookShelfHelper::getBookInfoFromServer() {
    if (bookShelfView_) bookShelfView_->updateShelf();
}

// The button and its bar item are created together, so checking the item covers both. Before
// createRefreshButton has run, the notification has no effect.
void BookShelfHelper::handleNeedUpdateBookInfo() {
    if (!refreshBarButtonItem_) return;
    refreshBarButtonItem_->setShouldAnimateBadge(false);
    refreshBarButtonItem_->setBadgeValue(std::string(kNewBadge));
    refreshButton_->setHidden(false);
}

void BookShelfHelper::handleNeedUpdateBookInfoDone() {
    if (!refreshBarButtonItem_) return;
    refreshBarButtonItem_->setBadgeValue(std::nullopt);
    refreshButton_->setHidden(true);
}

// --- Books and lesson lists
// ------------------------------------------------------------------------------------

void BookShelfHelper::didBookViewIsSelected(BookView& bookView) {
    // The owner's callback may release the last outside reference to the helper; this one keeps it
    // valid to the end of the tap.
    auto keep = shared_from_this();
    if (didBookViewIsSelected_ && !didBookViewIsSelected_(bookView)) return;
    auto view = bookView.sharedAs<BookView>();
    selectedBookView_ = view;
    const gfx::Rect bounds = bookView.bounds();
    const gfx::Point centre{bounds.minX() + bounds.width() / 2,
                            bounds.minY() + bounds.height() / 2};
    // The book's centre in shelf coordinates, which showCategory uses to choose a side and place
    // the popover. It and the selected book must be stored before showCategoryByBook, because the
    // shelf may ask for the list during that call. For a book of 100 by 140 the centre starts as
    // (50, 70) in its own coordinates.
    presentCategoryPosition_ =
        bookShelfView_ ? bookView.convertPoint_toView(centre, bookShelfView_.get()) : centre;
    if (bookShelfView_) bookShelfView_->showCategoryByBook(bookView);
}

void BookShelfHelper::didLockedBookViewIsSelected(const std::string& bookId) {
    if (didLockedBookViewIsSelected_) didLockedBookViewIsSelected_(bookId);
}

// The editions keep separate caches, so the one to read is picked on each call.
base::Value BookShelfHelper::cachedCategoryInfo(const std::string& bookId) const {
    std::shared_ptr<PLECourseInfoCacheManager> cache;
    if (PLECommonTools::isTeacherVersion()) {
        cache = TeacherCourseInfoCacheManager::sharedInstance();
    } else {
        cache = StudentCourseInfoCacheManager::sharedInstance();
    }
    return cache ? cache->getCachedBookCategoryInfoByBookId(bookId) : base::Value();
}

// The selected book is held weakly and may have gone with a rebuilt shelf. That case gives a nil
// record and ends in the same message as a list that was never cached.
void BookShelfHelper::dealWithWantToShowCategory() {
    auto book = selectedBookView();
    const base::Value info =
        book && book->book() ? cachedCategoryInfo(book->book()->bookId) : base::Value();
    if (checkHasCourseList(info)) return showCategory(info);
    auto container = bookShelfContainerVC();
    AutoRemoveMessageView::show_withContainerView_completion(
        kNoCategoryMessage, container ? container->view() : nullptr, nullptr);
}

bool BookShelfHelper::checkHasCourseList(const base::Value& info) {
    // Only the key's presence counts, so an empty list is still shown rather than reported as
    // missing.
    return info.isDictionary() && info.has("list");
}

void BookShelfHelper::showCategory(const base::Value& info) {
    auto keep = shared_from_this();
    auto bookView = selectedBookView();
    const base::Value list = info.get("list");
    if (!DeviceTools::isPad()) {
        if (!didWantToShowCategoryForIphone_) return;
        if (bookView) bookView->transform(true);
        std::weak_ptr<BookShelfHelper> weakSelf = keep;
        // The list is copied into the task, because the record it came from is gone by the time
        // the delay ends.
        base::RunLoop::main().postDelayed(kPhoneListDelay, [weakSelf, list] {
            if (auto self = weakSelf.lock()) self->showCategoryForIphone(list);
        });
        return;
    }
    // A second tap while a list is open only closes it.
    if (popoverController_ && popoverController_->isPopoverVisible()) {
        dismissTestPopover(true);
        return;
    }
    if (!didWantToShowCategoryForIpad_ || !bookShelfView_) return;
    // Decides both the way the book turns and the side of the popover: on a shelf 1000 wide, a
    // book centred at 300 counts as left and gets its list on its right.
    const bool leftHalf = presentCategoryPosition_.x < bookShelfView_->bounds().width() / 2;
    if (bookView) bookView->transform(leftHalf);
    auto content = didWantToShowCategoryForIpad_(list);
    if (!content) return;
    // A popover that is no longer visible can still be held here; it is let go before its
    // successor takes the slot.
    if (popoverController_) dropPopover(false);
    auto nav = ui::NavigationController::create(content);
    popoverController_ = ui::PopoverController::create(nav);
    popoverController_->setDelegate(std::weak_ptr<ui::PopoverControllerDelegate>(keep));
    // The list sizes itself when its view loads.
    content->view();
    const gfx::Size size = content->preferredContentSize();
    // Without a usable preferred size the popover keeps its own default.
    if (size.width > 0 && size.height > 0) popoverController_->setPopoverContentSize(size);
    const double halfWidth = bookView ? bookView->bounds().width() / 2 : 0;
    // The anchor is a 2 by 2 square just outside the book's edge, level with its centre. For a
    // book 100 wide centred at 300, x is 300 + 50 + 1 = 351 with the arrow on the left; centred at
    // 700, it is 649 with the arrow on the right.
    const double x = leftHalf ? presentCategoryPosition_.x + halfWidth + 1
                              : presentCategoryPosition_.x - halfWidth - 1;
    popoverController_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        gfx::Rect{x, presentCategoryPosition_.y - 1, 2, 2}, bookShelfView_,
        leftHalf ? ui::PopoverArrow::Left : ui::PopoverArrow::Right, true);
}

void BookShelfHelper::showCategoryForIphone(const base::Value& list) {
    // Checked again because the owner may have removed its callback during the delay.
    if (didWantToShowCategoryForIphone_) didWantToShowCategoryForIphone_(list);
}

void BookShelfHelper::dismissTestPopover() {
    dismissTestPopover(true);
}

void BookShelfHelper::dismissTestPopover(bool animated) {
    dropPopover(animated);
}

void BookShelfHelper::dismissCategoryList() {
    dropPopover(false);
}

void BookShelfHelper::handleCategoryIsSelected() {
    dropPopover(false);
}

void BookShelfHelper::dropPopover(bool animated) {
    // The member is emptied before the dismissal, so a nested call finds nothing to close and a
    // new popover can be stored right away. Clearing the delegate keeps this dismissal from being
    // reported back as one the user made.
    auto popover = std::move(popoverController_);
    if (!popover) return;
    popover->setDelegate({});
    popover->dismissPopoverAnimated(animated);
    // Its list may be the controller whose row is being chosen right now.
    base::RunLoop::main().post([popover] {});
}

void BookShelfHelper::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // A late report from a popover already replaced must not close the current one.
    if (popoverController_.get() != &popover) return;
    popover.setDelegate({});
    // The popover passed by reference stays valid through this call, because dropPopover holds it
    // until a later turn of the run loop.
    dropPopover(false);
}
