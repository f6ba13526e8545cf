/*
 * Swaps one child screen at a time under a two-segment title control. A segment change, a
 * favourites notification on tablets and an appearance of the screen all end in checkFavorite,
 * which reads the selected segment and rebuilds its child. A rebuild switches the CommonGlobal
 * flags first, takes down both old children and attaches the new one through addChild.
 */
#include "src/library/MyFavoriteViewController.h"

#include "gfx/Color.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PositionTools.h"
#include "src/library/StudentBookShelfViewController.h"
#include "src/library/StudentCategoryViewController.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/NavigationItem.h"
#include "ui/SegmentedControl.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace {
constexpr int kBooksIndex = 0;
}  // namespace

MyFavoriteViewController::~MyFavoriteViewController() {
    if (bookShelf_) bookShelf_->clear();
}

void MyFavoriteViewController::viewDidLoad() {
    // The segments' screens start below the navigation bar.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(gfx::Color::white());
    const bool pad = DeviceTools::isPad();
    segmentedControl_ = ui::SegmentedControl::createWithItems({kBooksSegment, kLessonsSegment});
    segmentedControl_->setTintColor(gfx::Color::fromRGB255(51, 51, 51));
    segmentedControl_->setFrame(gfx::Rect{0, 0, pad ? 150.0 : 145.0, pad ? 32.0 : 24.0});
    // Selected before the action below is attached, so this first choice does not trigger a
    // rebuild; viewWillAppear makes the first one.
    segmentedControl_->setSelectedSegmentIndex(kBooksIndex);
    // The control belongs to this screen and stores the action, so a strong capture would form a
    // cycle that keeps both alive.
    std::weak_ptr<MyFavoriteViewController> weak = sharedAs<MyFavoriteViewController>();
    segmentedControl_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showFavorite();
        },
        ui::ControlEvent::ValueChanged);
    navigationItem()->setTitleView(segmentedControl_);
    if (pad) {
        updateObserver_ = base::NotificationCenter::defaultCenter().addObserver(
            notify::kMsgUpdateFavorite, [weak](const base::Notification&) {
                if (auto self = weak.lock()) self->showFavorite();
            });
    }
}

void MyFavoriteViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    CommonGlobal::sharedInstance().setIsForFavoriteShow(true);
    // Rebuilding on each appearance picks up favourites changed while another screen was in front,
    // which is how phones, without the observer, stay current.
    checkFavorite();
}

void MyFavoriteViewController::showFavorite() {
    checkFavorite();
}

void MyFavoriteViewController::checkFavorite() {
    // Before viewDidLoad there is no control, and that case falls to the lessons branch, as does
    // any index other than 0.
    if (segmentedControl_ && segmentedControl_->selectedSegmentIndex() == kBooksIndex)
        showFavoriteBooks();
    else
        showFavorteCategories();
}

void MyFavoriteViewController::showFavoriteBooks() {
    auto& global = CommonGlobal::sharedInstance();
    global.setIsForFavoriteShowBook(true);
    global.setIsForFavoriteShowCategory(false);
    removeCategories();
    removeBookShelf();
    bookShelf_ = StudentBookShelfViewController::create();
    addChild(bookShelf_);
    // Comes after addChild, so the shelf fills a view that already has its frame and its place in
    // the hierarchy.
    bookShelf_->createBookShelf();
}

void MyFavoriteViewController::showFavorteCategories() {
    auto& global = CommonGlobal::sharedInstance();
    global.setIsForFavoriteShowBook(false);
    global.setIsForFavoriteShowCategory(true);
    removeBookShelf();
    std::vector<base::Value> lessons;
    // Without a store the list stays empty and the lesson screen is still shown, with no entries.
    if (auto store = StudentStorageWrapper::sharedInstance())
        lessons = store->getFavoriteCategories();
    removeCategories();
    category_ = StudentCategoryViewController::create(base::Value::array(std::move(lessons)), true);
    addChild(category_);
}

// The child fills this screen from its top.
void MyFavoriteViewController::addChild(const std::shared_ptr<ui::ViewController>& child) {
    addChildViewController(child);
    auto childView = child->view();
    childView->setFrame(view()->bounds());
    childView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                   ui::Autoresizing::FlexibleHeight);
    view()->addSubview(childView);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(childView, view(), 0);
    child->didMoveToParentViewController(this);
}

// Does nothing when no shelf is up, so callers need not check. The final reset also keeps the
// destructor from clearing the same shelf again.
void MyFavoriteViewController::removeBookShelf() {
    if (!bookShelf_) return;
    bookShelf_->clear();
    bookShelf_->willMoveToParentViewController(nullptr);
    bookShelf_->view()->removeFromSuperview();
    bookShelf_->removeFromParentViewController();
    bookShelf_.reset();
}

void MyFavoriteViewController::removeCategories() {
    if (!category_) return;
    category_->willMoveToParentViewController(nullptr);
    category_->view()->removeFromSuperview();
    category_->removeFromParentViewController();
    category_.reset();
}
