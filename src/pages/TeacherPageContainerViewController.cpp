/*
 * Hosts one course at a time: it reads the cached document, derives the page types that become
 * tabs, and has a page engine show the selected type. Opening, switching tabs and changing the
 * lesson all end in initPageView, which rebuilds the bar items and the engine and consumes a
 * pending history entry. Popovers share one slot, so a new one replaces the last. On the way out,
 * the usage records and reading position must be taken from the engine before it is cleared, which
 * the exit methods do through prepareForExit.
 */
#include "src/pages/TeacherPageContainerViewController.h"

#include "base/TestReset.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/TransparentPresentationController.h"
#include "src/classes/ClassListViewController.h"
#include "src/classes/RollCaller.h"
#include "src/library/HistoryManager.h"
#include "src/net/MessageTextProvider.h"
#include "src/net/NetworkTools.h"
#include "src/pages/CourseDataDocument.h"
#include "src/pages/CourseOptionListViewController.h"
#include "src/pages/PageContainerGestureManager.h"
#include "src/pages/SuggestionsList.h"
#include "src/pages/TabSettingViewController.h"
#include "src/pages/TeacherPageManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/storage/WordsRecordFile.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/UseEvent.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SegmentedControl.h"
#include "ui/View.h"

namespace coursescreen {

using Calls = TeacherPageContainerViewController::PageEngineCalls;

// Binds the replaceable engine calls to TeacherPageManager. Note the argument order in create:
// this interface takes the course id first, the manager takes the document first.
Calls realEngine() {
    Calls calls;
    calls.create = [](const std::string& courseId, const base::Value& courseDocument,
                      std::int64_t pageType, const std::shared_ptr<ui::View>& parent) {
        return TeacherPageManager::create(courseDocument, courseId, pageType, parent);
    };
    calls.showFirstPage = [](TeacherPageManager& manager, std::function<void()> shown) {
        manager.showNextPage_completion(0, std::move(shown));
    };
    calls.isCourseBackcoverStatisticPage = [](const TeacherPageManager& manager) {
        return manager.isCourseBackcoverStatisticPage();
    };
    return calls;
}

// A function-local static, so the slot is built on first use and does not depend on the order in
// which other static objects are initialised.
std::optional<Calls>& overridden() {
    static std::optional<Calls> calls;
    return calls;
}

// The override is looked up on each call, so setting or clearing it takes effect at the next
// engine step. The result may refer into the override slot and must not be kept across a change of
// it.
const Calls& engine() {
    static const Calls real = realEngine();
    return overridden() ? *overridden() : real;
}

const base::TestResetRegistration engineReset("TeacherPageContainerViewController.engine",
                                              base::ResetLayer::App, [] { overridden().reset(); });

bool isTabPageType(std::int64_t type) {
    return type == PageType::Course || type == PageType::ListeningTest || type == PageType::Exam;
}

std::size_t cachedClassCount() {
    return TeacherCourseInfoPersistenceManager::getCachedClassList().count();
}

// A bar button showing a bundle picture at half its size (the pictures are drawn for the
// tablet's double scale).
std::shared_ptr<ui::BarButtonItem> imageBarButton(const char* imageName,
                                                  std::function<void()> action) {
    // The 44 by 44 frame remains only when the picture is missing, which leaves a blank but
    // tappable button. Otherwise the frame follows the scaled picture; one 60 points high becomes
    // 30.
    auto button = ui::Button::create(gfx::Rect{0, 0, 44, 44});
    if (gfx::ImagePtr image = gfx::Image::imageNamed(imageName)) {
        image = image->scaledToHeight(image->size().height / 2);
        button->setImage_forState(image, ui::ControlState::Normal);
        button->setFrame(gfx::Rect{0, 0, image->size().width, image->size().height});
    }
    button->addAction([action = std::move(action)](ui::Control&) { action(); },
                      ui::ControlEvent::TouchUpInside);
    return ui::BarButtonItem::createWithCustomView(button);
}

std::shared_ptr<ui::Button> titleButton(const char* title, gfx::Rect frame,
                                        std::function<void()> action) {
    auto button = ui::Button::create(frame);
    button->setTitle_forState(std::string(title), ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->addAction([action = std::move(action)](ui::Control&) { action(); },
                      ui::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace coursescreen

// Passing no value brings the real engine back. A page manager that already exists stays as it is,
// since the calls are consulted only when a page view is built or the screen is left.
void TeacherPageContainerViewController::setPageEngineCallsForTesting(
    std::optional<PageEngineCalls> calls) {
    coursescreen::overridden() = std::move(calls);
}

std::shared_ptr<TeacherPageContainerViewController> TeacherPageContainerViewController::create(
    const std::string& courseId) {
    auto screen = ui::ViewController::make<TeacherPageContainerViewController>();
    screen->setCourseId(courseId);
    return screen;
}

TeacherPageContainerViewController::TeacherPageContainerViewController()
    : eventReporter_(std::make_shared<EventReporter>()) {}

TeacherPageContainerViewController::~TeacherPageContainerViewController() = default;

// Gestures and observers are connected here and not in the constructor, because both need
// sharedAs, which works only once a shared pointer owns the object.
void TeacherPageContainerViewController::setUp() {
    ui::ViewController::setUp();
    initGestureHelper();
    addObservers();
}

std::shared_ptr<ui::ViewController> TeacherPageContainerViewController::viewController() {
    return sharedAs<ui::ViewController>();
}

bool TeacherPageContainerViewController::isPad() const {
    return DeviceTools::isPad();
}

void TeacherPageContainerViewController::initGestureHelper() {
    auto self = sharedAs<TeacherPageContainerViewController>();
    // The screen owns the gesture manager, which in turn keeps these callbacks; weak references
    // keep them from holding the screen.
    std::weak_ptr<TeacherPageContainerViewController> weak = self;
    containerGestureManager_ = PageContainerGestureManager::create(self);
    containerGestureManager_->setDidSingleTapped([weak] {
        if (auto s = weak.lock()) s->handleSingleTap();
    });
    containerGestureManager_->setDidDoubleTapped([weak] {
        if (auto s = weak.lock()) s->handleDoubleTapped();
    });
    containerGestureManager_->setDidDoubleFingerSingleTapped([weak] {
        if (auto s = weak.lock()) s->rollCall();
    });
}

void TeacherPageContainerViewController::addObservers() {
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    auto& center = base::NotificationCenter::defaultCenter();
    // The helper borrows its surroundings by reference and is used only inside this method. The
    // observer it registers copies the weak pointer and the action, so it stays valid afterwards,
    // and a notification that comes after the screen is gone does nothing.
    auto on =
        [&](const char* name,
            std::function<void(TeacherPageContainerViewController&, const base::Notification&)>
                action) {
            observers_.push_back(
                center.addObserver(name, [weak, action](const base::Notification& n) {
                    if (auto self = weak.lock()) action(*self, n);
                }));
        };
    on(notify::kMakePageContainerFullScreen, [](auto& s, const auto&) { s.makeFullScreenShow(); });
    on(notify::kMsgshowBookShelfByAnimateReveal,
       [](auto& s, const auto&) { s.showBookShelfByAnimateReveal(); });
    on(notify::kMsgDidEnterNewCourse, [](auto& s, const auto&) { s.deleteWordsRecorder(); });
    on(notify::kMsgDidSelectedClass,
       [](auto& s, const auto& n) { s.handleMsgDidSelectedClass(n); });
    on(notify::kShowAudit, [](auto& s, const auto& n) { s.showAudit(n); });
}

// ---- Life cycle ----

void TeacherPageContainerViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    PLECommonTools::hideStatusBar();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(true);
        // No drop shadow under the bar: it would draw a line across the page.
        nav->navigationBar()->setShadowImage(nullptr);
    }
    bkImageView_ = ui::ImageView::create(DeviceTools::getDeviceViewHorizontalFrame());
    bkImageView_->setBackgroundColor(gfx::Color::white());
    // Index 0 puts the background beneath whatever the page engine later adds to the same view.
    root->insertSubview_atIndex(bkImageView_, 0);
    createLeftNavigationItems();
    TeacherGlobal::sharedInstance().setPageContainerViewController(
        sharedAs<TeacherPageContainerViewController>());
}

void TeacherPageContainerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    PLECommonTools::hideStatusBar();
}

void TeacherPageContainerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Shakes go to the first responder.
    becomeFirstResponder();
}

std::shared_ptr<ui::PresentationController> TeacherPageContainerViewController::
    presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
        ui::ViewController& presented, ui::ViewController& presenting, ui::ViewController& source) {
    (void)source;
    // The screen comes wrapped in its navigation controller; that one stands for it here.
    const bool isSelf = &presented == this || (navigationController().get() == &presented);
    // Null for anything else leaves other presentations, such as the settings screen, without the
    // transparent controller.
    if (!isSelf) return nullptr;
    return std::make_shared<TransparentPresentationController>(
        presented.sharedAs<ui::ViewController>(), presenting.sharedAs<ui::ViewController>());
}

ui::InterfaceOrientationMask TeacherPageContainerViewController::supportedInterfaceOrientations()
    const {
    return ui::OrientationMask::Landscape;
}

void TeacherPageContainerViewController::motionBegan(ui::EventSubtype motion, ui::Event*) {
    // On a tablet a shake is too easy to set off while carrying it around the classroom.
    if (motion == ui::EventSubtype::MotionShake && !isPad()) rollCall();
}

// ---- Opening ----

void TeacherPageContainerViewController::initTestViewByCachedData() {
    // The lesson list names the next lesson before this screen has left the one it shows: the
    // reading position is saved under the name the lesson was opened with.
    categoryName_ = TeacherGlobal::sharedInstance().currentCategoryName().value_or("");
    // Without a cached document the owner can still reach the exam page while online; everyone
    // else gets the not-found message. With a document, the first tab type is opened, then the
    // owner's exam page is the fallback, and last comes a message that leads back to the
    // bookshelf.
    const CourseDataDocument document = CourseDataDocument::getCachedCourse(courseId_);
    if (!document.hasDocument()) {
        // Emptied so that the engine is not given the previous lesson's document; playSlider also
        // stops when this is not a dictionary.
        courseInfo_ = base::Value();
        if (NetworkTools::isNetConnected() && isCurrentBookOwner_) {
            initPageView(pageTypeNumber(PageType::Exam));
        } else {
            dealwithDidnotFindCategoryInfo();
        }
        return;
    }
    courseInfo_ = document.document();
    initPageTypes(courseInfo_);
    if (!pageTypes_.empty()) {
        initPageView(pageTypes_.front());
        if (auto collector = PLEDataCollector::sharedInstance()) {
            // The begin-course data is recorded only on this path, where the document itself
            // supplied a page type to show.
            collector->recordBeginCourseDate();
            collector->startBeginCourseCollection();
        }
        return;
    }
    // The teacher's own book always has the after-class test, where an exam can be made.
    if (isCurrentBookOwner_) {
        initPageView(pageTypeNumber(PageType::Exam));
        return;
    }
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    AutoRemoveMessageView::show_withContainerView_completion(
        MessageTextProvider::sharedInstance().getCourseNoContenctMessage(), view(), [weak] {
            if (auto self = weak.lock()) self->showBookShelf();
        });
}

// Keeps the document's order and drops types that have no tab. The order matters: the first entry
// is the one opened, and an entry's position is also its segment index.
void TeacherPageContainerViewController::initPageTypes(const base::Value& courseDocument) {
    pageTypes_.clear();
    for (std::int64_t type : CourseDataDocument(courseDocument).types()) {
        if (coursescreen::isTabPageType(type)) pageTypes_.push_back(type);
    }
}

// Replaces the page engine and everything in the bar that depends on the page type. The type must
// be set before the bar items are made, and the old engine must be cleared before the new one is
// attached to the same view.
void TeacherPageContainerViewController::initPageView(std::int64_t pageType) {
    recordStudyEvent();
    makeFullScreenShow();
    if (bkImageView_) {
        bkImageView_->setImage(nullptr);
        bkImageView_->setBackgroundColor(gfx::Color::white());
        bkImageView_->setHidden(false);
    }

    // The tabs and bar buttons are built for the type passed in; re-entry from history then opens
    // the entry's page type, and right after an exam was made the after-class test.
    auto& global = TeacherGlobal::sharedInstance();
    auto& history = HistoryManager::sharedInstance();
    currentPageType_ = pageType;
    // The old pageManager_ is still in place here, and the right-hand items stay hidden while it
    // has a word slider. This is why selectTestModule removes the slider before coming here.
    createRightNavigationItems();
    // A choice needs at least two types; with one or none the title stays empty and any control
    // from the previous lesson is dropped.
    if (pageTypes_.size() < 2) {
        titleControl_.reset();
        pageTypeSegmentIndexMap_.clear();
        navigationItem()->setTitleView(nullptr);
    } else {
        createTestModuleButtons();
    }

    if (pageManager_) pageManager_->clear();
    // Source 1 takes the page type from the selected history entry, and source 2 forces the exam
    // type. The latter is used up at once, while source 1 is put back only after the first page
    // has been shown.
    if (global.courseSource() == 1 && history.currentSelectedHistoryInfo()) {
        currentPageType_ = history.currentSelectedHistoryInfo()->pageType;
    } else if (global.courseSource() == 2) {
        currentPageType_ = pageTypeNumber(PageType::Exam);
        global.setCourseSource(0);
    }
    const auto& calls = coursescreen::engine();
    pageManager_ = calls.create(courseId_, courseInfo_, currentPageType_, view());
    // With no engine there is nothing to show; the method ends before the history index and source
    // are used up.
    if (!pageManager_) return;
    pageManager_->setContainerGestureManager(containerGestureManager_);
    global.setClassStarsInfo(base::Value());
    pageManager_->removeCurrentView();
    // Read now and captured by value, because the completion below needs the old index after the
    // shared one may have changed.
    const std::int64_t historyIndex = history.selectedHistoryPageIndex();
    // A course that has shrunk since the entry was written starts at its last page.
    const auto start = history.startPageIndexForPageCount(pageManager_->totalTestCountInModule());
    // The start page must be set before showFirstPage, which is given no index of its own from
    // here.
    pageManager_->setCurrentTestIndex(static_cast<std::int32_t>(start));

    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    calls.showFirstPage(*pageManager_, [weak, historyIndex] {
        auto self = weak.lock();
        if (!self) return;
        // The course cover with its class choice was skipped: ask for the class here.
        if (historyIndex > 0) self->showClasslistInPage();
        // The history position serves one opening only. If source 1 were left in place, a later
        // tab choice would be overridden by the entry's page type again, and the new tab would
        // start at the old page index.
        HistoryManager::sharedInstance().setSelectedHistoryPageIndex(0);
        TeacherGlobal::sharedInstance().setCourseSource(0);
        if (self->bkImageView_) {
            const std::string name =
                PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(
                    "testbackground1", "jpg");
            // The background picture is set only when the first page has been shown; until then
            // the plain white set at the start of initPageView is what lies behind.
            self->bkImageView_->setImage(gfx::Image::imageNamed(name));
        }
    });
}

void TeacherPageContainerViewController::createTestModuleButtons() {
    std::vector<std::string> titles;
    pageTypeSegmentIndexMap_.clear();
    // Stays at NoSegment when the current type is not among the tabs, so no segment is marked.
    // With Course and Exam as the tabs and Exam current, it becomes 1; if a type occurs twice, the
    // first occurrence is marked.
    int selected = ui::SegmentedControl::NoSegment;
    for (std::size_t i = 0; i < pageTypes_.size(); ++i) {
        titles.push_back(TeacherGlobal::sharedInstance().getPageTypeTitle(pageTypes_[i]));
        pageTypeSegmentIndexMap_.emplace_back(pageTypes_[i], static_cast<int>(i));
        if (pageTypes_[i] == currentPageType_ && selected == ui::SegmentedControl::NoSegment)
            selected = static_cast<int>(i);
    }
    const bool pad = isPad();
    titleControl_ =
        ESSegmentedControl::create(titles, pad ? 146 : 120, pad ? 30 : 24, pad ? 14 : 12, selected);
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    titleControl_->setDidSelectItem([weak](int index) {
        if (auto self = weak.lock()) self->selectTestModule(index);
    });
    navigationItem()->setTitleView(titleControl_);
}

void TeacherPageContainerViewController::selectTestModule(int segmentIndex) {
    // The segment index is used directly as an index into pageTypes_, so one outside that list is
    // ignored.
    if (segmentIndex < 0 || static_cast<std::size_t>(segmentIndex) >= pageTypes_.size()) return;
    dismissTestPopoverNoAnimation();
    // Has to come before initPageView, which asks the old engine for its word slider while making
    // the right-hand items.
    if (pageManager_) pageManager_->removeSlider();
    initPageView(pageTypes_[static_cast<std::size_t>(segmentIndex)]);
}

void TeacherPageContainerViewController::stopPlayers() {
    if (pageManager_) pageManager_->stopPlayers();
}

// ---- Navigation bar ----

void TeacherPageContainerViewController::createLeftNavigationItems() {
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    items.push_back(coursescreen::imageBarButton("black_home_iPhone.png", [weak] {
        if (auto self = weak.lock()) self->showBookShelf();
    }));
    // The lesson list is for lessons opened from the bookshelf, on the tablet.
    const bool needShowCourseList = TeacherGlobal::sharedInstance().courseSource() == 0 && isPad();
    if (needShowCourseList) {
        categoryBarButtonItem_ = coursescreen::imageBarButton("categorybutton.png", [weak] {
            if (auto self = weak.lock()) self->showCategoryInfoInPage();
        });
        items.push_back(categoryBarButtonItem_);
    }
    navigationItem()->setLeftBarButtonItems(items);
}

// There are three outcomes. With a word slider the right side is empty; for a type other than Exam
// it holds the menu button, plus the search field on a tablet; for Exam it holds the exam button,
// but only for the book's owner.
void TeacherPageContainerViewController::createRightNavigationItems() {
    createExamButton_.reset();
    if (pageManager_ && pageManager_->wordSlider()) {
        hideRightNavigationItems();
        return;
    }
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    if (currentPageType_ != PageType::Exam) {
        auto button = coursescreen::titleButton("操作", gfx::Rect{0, 0, 40, 25}, [weak] {
            if (auto self = weak.lock()) self->showOperateMenu();
        });
        std::vector<std::shared_ptr<ui::BarButtonItem>> items{
            ui::BarButtonItem::createWithCustomView(button)};
        if (isPad()) {
            // Each rebuild makes a new field and a new suggestion list, so text typed before a tab
            // switch is not carried over.
            createSearchBar();
            items.push_back(ui::BarButtonItem::createWithCustomView(searchBar_));
        }
        navigationItem()->setRightBarButtonItems(items);
        return;
    }
    if (!isCurrentBookOwner_) {
        hideRightNavigationItems();
        return;
    }
    createExamButton_ = coursescreen::titleButton("出题", gfx::Rect{0, 0, 60, 44}, [weak] {
        if (auto self = weak.lock()) self->createExam();
    });
    navigationItem()->setRightBarButtonItems(
        {ui::BarButtonItem::createWithCustomView(createExamButton_)});
}

void TeacherPageContainerViewController::hideRightNavigationItems() {
    navigationItem()->setRightBarButtonItems({});
}

void TeacherPageContainerViewController::alterNavigationbarShow() {
    // In slider mode the bar stays as it is. playSlider therefore calls this method before it
    // turns the mode on.
    if (pageManager_ && pageManager_->isSliderMode()) return;
    if (auto nav = navigationController())
        nav->setNavigationBarHidden_animated(!nav->isNavigationBarHidden(), true);
}

void TeacherPageContainerViewController::makeFullScreenShow() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(true, false);
    if (pageManager_) pageManager_->hidePageProgressView();
}

// ---- Popovers ----

void TeacherPageContainerViewController::presentPopover(
    const std::shared_ptr<ui::PopoverController>& popover) {
    // Only records the popover and becomes its delegate; the caller still has to put it on screen.
    // There is one slot, so callers make sure that the previous popover is dismissed first.
    popover->setDelegate(sharedAs<TeacherPageContainerViewController>());
    myPopoverController_ = popover;
}

void TeacherPageContainerViewController::dismissTestPopover() {
    if (!myPopoverController_) return;
    // The slot is emptied before the dismissal, so a delegate call made during it finds nothing
    // left to release. The local pointer keeps the popover alive until the call returns.
    const auto popover = std::move(myPopoverController_);
    myPopoverController_.reset();
    popover->dismissPopoverAnimated(true);
}

void TeacherPageContainerViewController::dismissTestPopoverNoAnimation() {
    if (!myPopoverController_) return;
    const auto popover = std::move(myPopoverController_);
    myPopoverController_.reset();
    popover->dismissPopoverAnimated(false);
}

// Decides whether a dismissal may go ahead. Closing the audit popover also posts a refresh of the
// audit state.
bool TeacherPageContainerViewController::popoverControllerShouldDismissPopover(
    ui::PopoverController& popover) {
    auto content = popover.contentViewController();
    if (content && content->className() == "AuditViewController")
        base::NotificationCenter::defaultCenter().post(notify::kRefreshAuditStatus);
    // The class picker stays until a class is chosen.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(content)) {
        // The picker is wrapped in a navigation controller, so its root is examined. The answer
        // therefore stays the same when a further screen has been pushed on top of the picker.
        const auto& stack = nav->viewControllers();
        if (!stack.empty() && std::dynamic_pointer_cast<ClassListViewController>(stack.front()))
            return false;
    }
    return true;
}

void TeacherPageContainerViewController::popoverControllerDidDismissPopover(
    ui::PopoverController& popover) {
    // Compares identities, so a late report from an older popover does not clear the slot of a
    // newer one.
    if (myPopoverController_.get() == &popover) myPopoverController_.reset();
}

void TeacherPageContainerViewController::showOperateMenu() {
    if (auto root = viewIfLoaded()) root->endEditing(true);
    // The menu button works as a toggle: with any popover open, the tap closes that one and does
    // not open the menu.
    if (myPopoverController_) {
        dismissTestPopover();
        return;
    }
    auto menu = CourseOptionListViewController::initWithStyle_isExam(
        ui::TableViewStyle::Plain, currentPageType_ == PageType::Exam);
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    // The menu stores the callback that needs the menu itself; a strong capture would make it keep
    // itself alive.
    std::weak_ptr<CourseOptionListViewController> weakMenu = menu;
    menu->setPlaySlide([weak] {
        if (auto self = weak.lock()) self->playSlider();
    });
    menu->setRecoverPage([weak] {
        if (auto self = weak.lock()) self->showSetting();
    });
    menu->setOptionSelected([weak, weakMenu] {
        auto self = weak.lock();
        if (!self) return;
        if (self->isPad()) {
            self->dismissTestPopoverNoAnimation();
        } else if (auto nav = self->navigationController()) {
            auto menuNow = weakMenu.lock();
            // Only a menu that is still on top is popped, so the phone does not lose some other
            // screen if the stack has changed since the menu was opened.
            if (menuNow && !nav->viewControllers().empty() &&
                nav->viewControllers().back() == menuNow)
                nav->popViewControllerAnimated(false);
        }
    });
    if (!isPad()) {
        if (auto nav = navigationController()) nav->pushViewController(menu, true);
        return;
    }
    auto popover = ui::PopoverController::create(menu);
    presentPopover(popover);
    if (auto item = navigationItem()->rightBarButtonItem()) {
        popover->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
            item, ui::PopoverArrow::Any, true);
    } else {
        // Without a bar item the popover points at a single spot near the top right; in a view
        // 1024 wide that is x = 984.
        const double width = view()->bounds().width();
        popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            gfx::Rect{width - 40, 0, 1, 1}, view(), ui::PopoverArrow::Any, true);
    }
}

void TeacherPageContainerViewController::showCategoryInfoInPage() {
    // With no lessons to list the tap does nothing, and a popover already open is left alone.
    if (bookCategoryArray_.empty()) return;
    dismissTestPopoverNoAnimation();
    auto list = TeacherCategoryViewController::create(bookCategoryArray_);
    // Titled with the book, as the bookshelf's lesson list is.
    list->setTitle(TeacherGlobal::sharedInstance().currentBookName().value_or(""));
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    list->setDidSelectCategory([weak](bool needUpdate, const base::Value& info) {
        auto self = weak.lock();
        if (!self) return;
        // A lesson that needs fetching is opened by the course choice on a new screen.
        if (needUpdate) {
            self->showBookShelf();
        } else {
            self->updateCachedCourseData(info);
        }
    });
    // The navigation controller around the list gives the title set above a bar to appear in.
    auto popover = ui::PopoverController::create(ui::NavigationController::create(list));
    presentPopover(popover);
    if (categoryBarButtonItem_) {
        popover->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
            categoryBarButtonItem_, ui::PopoverArrow::Any, true);
    } else {
        popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            gfx::Rect{60, 0, 1, 1}, view(), ui::PopoverArrow::Any, true);
    }
}

// Switches lessons inside the same screen. The history must be saved first, since it is built from
// the current category id and from the engine, both of which are replaced further down.
void TeacherPageContainerViewController::updateCachedCourseData(const base::Value& lessonInfo) {
    // The lesson left keeps its reading position, as when the screen is closed.
    saveHistory();
    base::NotificationCenter::defaultCenter().post(notify::kUpdateCourseParameter, {}, lessonInfo);
    const base::Value id = lessonInfo.get("CategoryIdKey");
    // Lesson information without an id keeps the present course id, and the reload below then
    // opens that course again.
    if (!id.isNilOrNull()) {
        courseId_ = id.stringValue();
        TeacherGlobal::sharedInstance().setCurrentCategoryId(courseId_);
    }
    dismissTestPopoverNoAnimation();
    initTestViewByCachedData();
}

void TeacherPageContainerViewController::showClasslistInPage() {
    // Nothing is asked when no class is cached. Otherwise a tablet shows the picker in a popover
    // and a phone presents it as a screen of its own.
    if (coursescreen::cachedClassCount() == 0) return;
    auto picker = ClassListViewController::initWithPageType(currentPageType_);
    auto nav = ui::NavigationController::create(picker);
    if (isPad()) {
        popoverClassList_fromRect(nav, gfx::Rect{900, 768, 1, 1});
    } else {
        presentViewController(nav, true);
    }
}

void TeacherPageContainerViewController::popoverClassList_fromRect(
    const std::shared_ptr<ui::ViewController>& picker, const gfx::Rect& rect) {
    // The slot is released before the picker is recorded in it by presentPopover.
    dismissTestPopover();
    auto popover = ui::PopoverController::create(picker);
    // The popover's content is the navigation controller, so the wanted size is taken from the
    // picker at its root. The stack must not be empty here.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(picker))
        popover->setPopoverContentSize(nav->viewControllers().front()->preferredContentSize());
    // The page and the navigation bar stay usable while the picker is open. This matters because
    // popoverControllerShouldDismissPopover refuses to let the picker go before a class is chosen.
    std::vector<std::shared_ptr<ui::View>> passthrough;
    if (pageManager_ && pageManager_->currentView())
        passthrough.push_back(pageManager_->currentView());
    if (auto nav = navigationController()) passthrough.push_back(nav->view());
    popover->setPassthroughViews(passthrough);
    presentPopover(popover);
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        rect, view(), ui::PopoverArrow::Down, true);
}

void TeacherPageContainerViewController::handleMsgDidSelectedClass(const base::Notification& n) {
    // The taught-words record belongs to one class; with one class it stays that class's.
    if (coursescreen::cachedClassCount() >= 2) deleteWordsRecorder();
    if (isPad()) {
        dismissTestPopover();
        return;
    }
    // A class selected automatically from the cover involved no picker on the phone, so there is
    // no screen to dismiss.
    if (n.userInfo.has("AutoSelectClassFromCover")) return;
    auto presented = presentedViewController();
    // Called only when something is presented on top. With nothing there, the same call closes
    // this screen itself, which is what dismissSelf uses it for.
    if (presented && presented.get() != this) dismissViewControllerAnimated(true);
}

void TeacherPageContainerViewController::showAudit(const base::Notification& n) {
    auto audit = n.userInfo.get("AuditViewControllerKey").objectAs<ui::ViewController>();
    // The notification brings the controller to show; if the entry is missing or of another kind,
    // any open popover is left untouched.
    if (!audit) return;
    dismissTestPopoverNoAnimation();
    auto popover = ui::PopoverController::create(audit);
    presentPopover(popover);
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        gfx::Rect{10, view()->bounds().height() / 2, 1, 1}, view(), ui::PopoverArrow::Any, true);
}

void TeacherPageContainerViewController::showSetting() {
    dismissTestPopover();
    showCourseSetting();
}

void TeacherPageContainerViewController::showCourseSetting() {
    auto setting = TabSettingViewController::create();
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    // Restored pages are picked up by running the whole opening again, which reads the cache,
    // rebuilds the page types and creates a new engine.
    setting->setDidRestorePages([weak] {
        if (auto self = weak.lock()) self->initTestViewByCachedData();
    });
    presentViewController(setting, true);
}

void TeacherPageContainerViewController::createExam() {
    // The notification is posted from the dismissal's completion, so the exam panel is requested
    // only after this screen has gone.
    dismissSelf(true, [] {
        base::NotificationCenter::defaultCenter().post(notify::kMsgNeedShowExamPanel);
    });
}

// ---- Roll call, slide show, taps ----

void TeacherPageContainerViewController::rollCall() {
    // Created on the first roll call and kept for later ones. It is made this late because its
    // prompts need the screen's view as their container.
    if (!rollCaller_) {
        rollCaller_ = RollCaller::create();
        rollCaller_->setPromptContainer(view());
    }
    base::NotificationCenter::defaultCenter().post(notify::kDidRollCall);
    rollCaller_->getRandomMemberName();
}

void TeacherPageContainerViewController::playSlider() {
    // The reading position is saved even when the slide show cannot start for lack of a course
    // document.
    saveHistory();
    if (!courseInfo_.isDictionary()) return;
    reportStudyEvent();
    // Must come before setIsSliderMode, since alterNavigationbarShow does nothing once the engine
    // is in slider mode.
    alterNavigationbarShow();
    if (!pageManager_) return;
    pageManager_->setIsSliderMode(true);
    pageManager_->playSlider(courseInfo_);
}

void TeacherPageContainerViewController::startSlidePlay() {
    reportStudyEvent();
}

void TeacherPageContainerViewController::createSearchBar() {
    // The field sits right-aligned and vertically centred in its rounded picture; the suggestion
    // list is made with it and reads the page keywords of the engine shown at each edit.
    auto picture = gfx::Image::imageNamed("searchbar.png");
    // The fallback size keeps the field usable without the picture: at 120 by 26 the field starts
    // at x = 12 and y = 4.
    const gfx::Size size = picture ? picture->size() : gfx::Size{120, 26};
    searchBar_ = ui::ImageView::create(gfx::Rect{0, 0, size.width, size.height});
    searchBar_->setImage(picture);
    searchBar_->setUserInteractionEnabled(true);
    keywordTextField_ =
        ui::TextField::create(gfx::Rect{size.width - 100 - 8, (size.height - 18) / 2, 100, 18});
    keywordTextField_->setFont(gfx::Font::systemFont(14));
    keywordTextField_->setTextColor(gfx::Color::black());
    keywordTextField_->setBorderStyle(ui::TextBorderStyle::None);
    keywordTextField_->setPlaceholder("请输入单词");
    keywordTextField_->setDelegate(sharedAs<TeacherPageContainerViewController>());
    searchBar_->addSubview(keywordTextField_);
    suggList_ = SuggestionsList::create();
}

bool TeacherPageContainerViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, base::Range range, const std::string& string) {
    if (suggList_)
        suggList_->showSuggestionsFor_shouldChangeCharactersInRange_replacementString(
            textField, range, string);
    // The edit is accepted whatever the suggestions turn out to be; the list works out the
    // resulting text itself, as the field changes only after this returns.
    return true;
}

void TeacherPageContainerViewController::handleSingleTap() {
    if (auto root = viewIfLoaded()) root->endEditing(true);
}

void TeacherPageContainerViewController::handleDoubleTapped() {
    // The engine handles the double tap first, so the slider mode checked by
    // alterNavigationbarShow is the one the engine has left behind.
    if (pageManager_) pageManager_->doubleTappedAction();
    alterNavigationbarShow();
}

void TeacherPageContainerViewController::setDrawingPanelContainer(
    const std::shared_ptr<ui::ViewController>& container) {
    if (containerGestureManager_) containerGestureManager_->setDrawingPanelContainer(container);
}

// ---- Leaving ----

void TeacherPageContainerViewController::dismissSelf(bool animated, std::function<void()> done) {
    dismissViewControllerAnimated(animated, std::move(done));
}

// Gathers what must be recorded before the course goes away. It needs the engine uncleared, for
// the back-cover check as well as for the page index in saveHistory, so callers clear the engine
// only afterwards.
void TeacherPageContainerViewController::prepareForExit() {
    // Leaving is one event however many ways lead out at once (a fling during the home tap).
    if (exited_) return;
    exited_ = true;
    auto collector = PLEDataCollector::sharedInstance();
    if (collector) collector->recordLeaveCourseDate();
    auto& collectorState = PLEDataCollectorGlobal::sharedInstance();
    // A course counts as finished only when it is left from the statistics page at its back cover;
    // leaving from any other page, or without an engine, counts as aborted.
    const bool finished =
        pageManager_ && coursescreen::engine().isCourseBackcoverStatisticPage(*pageManager_);
    if (finished) {
        if (collector) collector->startFinishCourseCollection();
        // The saved-course state is reset for a finished course even when no collector exists; an
        // aborted one keeps its saved words.
        collectorState.setIsSavedCourse(false);
        collectorState.setSavedWordsArray({});
    } else if (collector) {
        collector->startAbortCourseCollection();
    }
    collectorState.setIsJustDownloaded(false);
    deleteWordsRecorder();
    saveHistory();
    reportStudyEvent();
    prepareForCommonExit();
    dismissTestPopoverNoAnimation();
}

void TeacherPageContainerViewController::prepareForCommonExit() {
    if (bkImageView_) bkImageView_->setHidden(true);
    PLECommonTools::showStatusBar();
}

void TeacherPageContainerViewController::showBookShelf() {
    prepareForExit();
    // Cleared after prepareForExit has read the page index, and before the screen is dismissed.
    if (pageManager_) pageManager_->clear();
    dismissSelf(false);
}

void TeacherPageContainerViewController::showBookShelfByAnimateReveal() {
    prepareForExit();
    if (isPad() && pageManager_) {
        std::weak_ptr<TeacherPageContainerViewController> weak =
            sharedAs<TeacherPageContainerViewController>();
        // The disappearing animation is run by the engine, so on this path the engine is not
        // cleared first, and the screen is dismissed from the completion.
        pageManager_->genieDisappearWithCompletion([weak] {
            if (auto self = weak.lock()) self->dismissSelf(false);
        });
        return;
    }
    if (pageManager_) pageManager_->clear();
    // Without that animation the navigation bar, which full-screen mode may have hidden, is put
    // back before the screen is dismissed.
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(false, false);
    dismissSelf(false);
}

void TeacherPageContainerViewController::dealwithDidnotFindCategoryInfo() {
    // A zero stamp makes the next opening fetch the course again.
    TeacherStorageWrapper::sharedInstance()->saveCategoryLastModified_withCategoryId(0, courseId_);
    std::weak_ptr<TeacherPageContainerViewController> weak =
        sharedAs<TeacherPageContainerViewController>();
    UIAlertView_Blocks::showMsgBox_title_completion(
        MessageTextProvider::sharedInstance().getCacheCourseInfoNotFoundMessage(), "提示", [weak] {
            auto self = weak.lock();
            if (!self) return;
            // Only the common part of leaving runs here, so this path makes no history entry,
            // study report or finish or abort record.
            self->prepareForCommonExit();
            self->dismissSelf(false);
        });
}

void TeacherPageContainerViewController::saveHistory() {
    // The position and page count come from the engine; without one there is nothing to save, and
    // earlier entries stay untouched.
    if (!pageManager_) return;
    auto& global = TeacherGlobal::sharedInstance();
    auto info = std::make_shared<HistoryInfo>();
    info->bookId = global.currentBookId().value_or("");
    info->bookName = global.currentBookName().value_or("");
    // The shared category id is preferred, with the id this screen was opened with as the
    // fallback.
    info->categoryId = global.currentCategoryId().value_or(courseId_);
    info->categoryName =
        categoryName_.empty() ? global.currentCategoryName().value_or("") : categoryName_;
    // Index and count are stored together. On re-entry initPageView fits the index to the course's
    // page count at that time, which may have become smaller.
    info->pageIndex = pageManager_->currentTestIndex();
    info->totalPageCount = pageManager_->totalTestCountInModule();
    info->pageType = currentPageType_;
    info->isBelongToCurrentUser = isCurrentBookOwner_;
    info->hasClass = coursescreen::cachedClassCount() > 0;
    info->catalogId = TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId();
    info->subPathForCache = global.subPathOfCacheCourse().value_or("");
    info->canRecommend = global.canRecommend();
    info->categoryType = global.currentCategoryType().value_or("");
    info->categoryDifficulty = global.currentCategoryDifficulty();
    HistoryManager::sharedInstance().addToList(info);
}

void TeacherPageContainerViewController::deleteWordsRecorder() {
    WordsRecordFile::removeCurrentRecord();
}

// ---- Usage event ----

void TeacherPageContainerViewController::recordStudyEvent() {
    // Each initPageView starts a new period in place of the previous event. The course id is read
    // from the shared state, so updateCachedCourseData has to store the new id before it reopens
    // the course.
    studyEvent_ = std::make_shared<StudyEvent>();
    studyEvent_->initVariables();
    studyEvent_->setParentEventId(CommonGlobal::sharedInstance().currentAppEventId());
    studyEvent_->setCourseId(TeacherGlobal::sharedInstance().currentCategoryId());
    studyEvent_->setStartTime();
}

void TeacherPageContainerViewController::reportStudyEvent() {
    // The period stays after a report: leaving after a slide show reports it again under the same
    // record id with the later end, so the service keeps the whole stretch.
    if (!studyEvent_) return;
    studyEvent_->setEndTime();
    eventReporter_->reportStudyEvent(*studyEvent_);
}
