/*
 * Runs the teacher's exam-making screen: a level is chosen, items are picked by rule or taken from
 * those already selected, and the fetched items are paged through in a container scaled to fit
 * below the bar. Both pickers end in a request through communicator_; its reply fills
 * previewExamItemArray_, and showPreview hands that array to testViewManager_. Running past the
 * last page asks for more items, which are appended to the same array. Pickers open in popovers on
 * the pad and are pushed on the phone. Closing goes through dismissed_, dismissThen and
 * finishClosing, so the clean-up runs after the dismissal.
 */
#include "src/exam/MakeExamViewController.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/AffineTransform.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "net/URL.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/exam/DidSelectExamItemViewController.h"
#include "src/exam/ReleaseExamToClassViewController.h"
#include "src/exam/SelectExamItemViewController.h"
#include "src/exam/SelectExamLevelViewController.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/exam/data/UserLevelManager.h"
#include "src/net/EndpointAddresses.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/pages/MarkPanelManager.h"
#include "src/pages/TeacherPageManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

namespace {

// handleRequestCompletion writes this number over the "type" of the items it keeps, because the
// page manager receives them as pages. The server's own type is kept under "examtype".
constexpr std::int64_t kExamPageType = pageTypeNumber(PageType::Exam);

// The frame is fixed, not measured from the title, so the caller must pass a width that holds the
// text at 17 points on the pad and 14 on the phone.
std::shared_ptr<ui::Button> makeExamTitleButton(const std::string& title, double width) {
    auto button = ui::Button::create(gfx::Rect{0, 0, width, 44});
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 17 : 14));
    return button;
}

// A bar button of one picture, the picture shrunk to the button where it is larger (the phone's
// bar is lower than the pictures).
std::shared_ptr<ui::Button> makeExamImageButton(const char* image) {
    auto button = ui::Button::create(gfx::Rect{0, 0, 44, 44});
    button->setImage_forState(gfx::Image::imageNamed(image), ui::ControlState::Normal);
    // Fill alignment gives the picture the whole content area, here 32 by 32 after insets of 6 on
    // each side of 44, and ScaleAspectFit then keeps its proportions inside that square.
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Fill);
    button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Fill);
    button->setImageEdgeInsets(gfx::EdgeInsets{6, 6, 6, 6});
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    return button;
}

// The length is tested first because size() is unsigned: a text shorter than the tail would make
// the subtraction wrap to a huge position.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The screen has to be owned by a shared_ptr, since its callbacks, delegates and pops all obtain
// it through sharedAs.
std::shared_ptr<MakeExamViewController> MakeExamViewController::create() {
    return ui::ViewController::make<MakeExamViewController>();
}

// Covers a screen that goes away without goBack or a release. After a normal close clearScreen has
// already done these same steps, so each of them must bear being run twice.
MakeExamViewController::~MakeExamViewController() {
    if (communicator_) communicator_->clearEnvironment();
    if (testViewManager_) testViewManager_->clear();
    if (itemPopover_) itemPopover_->setDelegate({});
    if (levelPopover_) levelPopover_->setDelegate({});
    // The delayed picker tasks are posted with this pointer as their owner, and the same pointer
    // cancels them here.
    base::RunLoop::main().cancelAll(this);
    // Picking mode never outlives the screen, however it went away.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
}

// ---- Loading ----

void MakeExamViewController::viewDidLoad() {
    currentUserName_ = CommonInfoPersistenceManager::getSavedUsername().value_or("");
    didShowSelectExam_ = false;
    appendPage_ = false;
    auto& global = TeacherGlobal::sharedInstance();
    global.setIsSelectingExamItem(true);
    setTitle(global.currentCategoryName().value_or(""));
    view()->setBackgroundColor(gfx::Color::fromRGB255(240, 240, 240));
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setBarTintColor(gfx::Color::white());
    }

    // The handlers below are kept by buttons, observers and the run loop. They hold the screen
    // weakly, so none of them keeps it alive, and each does nothing once it is gone.
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    // Ties a button to a member function and wraps it in a bar item. The button is kept apart from
    // its item where the indicator must later find the button's position.
    auto wire = [weakSelf](const std::shared_ptr<ui::Button>& button,
                           void (MakeExamViewController::*action)()) {
        button->addAction(
            [weakSelf, action](ui::Control&) {
                if (auto self = weakSelf.lock()) ((*self).*action)();
            },
            ui::ControlEvent::TouchUpInside);
        return ui::BarButtonItem::createWithCustomView(button);
    };
    homeButton_ = makeExamImageButton("black_home_iPhone");
    homeItem_ = wire(homeButton_, &MakeExamViewController::goBack);
    selectButton_ = makeExamTitleButton(kSelectTitle, 60);
    selectItem_ = wire(selectButton_, &MakeExamViewController::selectExam);
    selectedButton_ = makeExamTitleButton(kSelectedTitle, 60);
    selectedItem_ = wire(selectedButton_, &MakeExamViewController::showSelectedExam);
    // Needs homeItem_, selectItem_ and selectedItem_ to exist already, as it builds the left side
    // of the bar from them.
    updateLeftButtons();

    auto level = makeExamImageButton("setting_select_level");
    auto release = makeExamTitleButton(kReleaseTitle, 60);
    auto report = makeExamTitleButton(kReportTitle, 80);
    navigationItem()->setRightBarButtonItems({wire(level, &MakeExamViewController::showSetting),
                                              wire(release, &MakeExamViewController::releaseExam),
                                              wire(report, &MakeExamViewController::reportBug)});

    auto& center = base::NotificationCenter::defaultCenter();
    // The observer is held in a member because its life decides how long the screen listens;
    // clearScreen ends that by assigning an empty one.
    selectStateObserver_ = center.addObserver(
        notify::kMsgQuestionSelectStateChanged, [weakSelf](const base::Notification& note) {
            if (auto self = weakSelf.lock()) self->handleQuestionSelectStateChanged(note.object);
        });
    releasedObserver_ =
        center.addObserver(notify::kMsgReleasedExam, [weakSelf](const base::Notification& note) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->handleReleasedExam(
                note.userInfo.get(ReleaseExamToClassViewController::kIsReleasedExamSucceedKey)
                    .boolValue());
        });

    // Opens the first picker half a second after loading. A user with a stored level goes straight
    // to the items, others must choose a level first. The dismissed_ test covers a screen closed
    // within that half second.
    base::RunLoop::main().postDelayed(
        0.5,
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self || self->dismissed_) return;
            if (self->currentLevel()) {
                self->selectExam();
            } else {
                self->showSetting();
            }
        },
        this);
}

void MakeExamViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // Layout can happen many times, but the container is made only once, from the bounds of the
    // first pass; later passes leave its scale and centre alone.
    if (pageContainer_) return;
    // Pages are made for the whole landscape screen; below the bar they are shown a little
    // smaller, whole, in the middle of the view (the view has its size once laid out).
    const gfx::Rect screen = DeviceTools::getDeviceViewHorizontalFrame();
    const gfx::Rect bounds = view()->bounds();
    pageContainer_ = ui::View::create(gfx::Rect{0, 0, screen.width(), screen.height()});
    view()->insertSubview_atIndex(pageContainer_, 0);
    // Guards the divisions below against an empty screen frame. With a screen of 1024 by 768 and a
    // view of 1024 by 704 the ratios are 1 and about 0.917; the smaller one wins, so pages show at
    // about 939 by 704 with some 43 points free on either side. The outer limit of 1.0 keeps pages
    // from being enlarged.
    if (screen.width() > 0 && screen.height() > 0) {
        const double scale = std::min(
            1.0, std::min(bounds.width() / screen.width(), bounds.height() / screen.height()));
        pageContainer_->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    }
    pageContainer_->setCenter(
        gfx::Point{bounds.minX() + bounds.width() / 2, bounds.minY() + bounds.height() / 2});
}

// The indicator sits in the navigation bar, which pushed pickers share, so it is hidden on leaving
// and restored here. indicatorShown_ remembers whether it is wanted, apart from whether it is
// visible now.
void MakeExamViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
    if (indicator_) indicator_->setHidden(!indicatorShown_);
}

void MakeExamViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (indicator_) indicator_->setHidden(true);
}

ui::InterfaceOrientationMask MakeExamViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

// Empty until a level has been saved for this user. Callers treat that as "not chosen yet": the
// level popover refuses to close, and item requests fall back to the senior level.
std::optional<std::string> MakeExamViewController::currentLevel() const {
    return UserLevelManager::sharedInstance().getLevelByUserName(currentUserName_);
}

// ---- Bar buttons ----

bool MakeExamViewController::hasSelectedButton() {
    // The bar itself is the record of whether the button is shown, so there is no separate flag to
    // keep in step with updateLeftButtons.
    for (const auto& left : navigationItem()->leftBarButtonItems())
        if (left == selectedItem_) return true;
    return false;
}

// Rebuilds the left side of the bar, adding the selected-items button only when the store holds
// items for the category. With an empty category id the store is not asked and the button stays
// out.
void MakeExamViewController::updateLeftButtons() {
    const bool any =
        !categoryId_.empty() &&
        !ExamItemInfoManager::sharedInstance().getExamInfoByCategoryId(categoryId_).empty();
    std::vector<std::shared_ptr<ui::BarButtonItem>> items = {homeItem_, selectItem_};
    if (any) items.push_back(selectedItem_);
    navigationItem()->setLeftBarButtonItems(items);
    // An indicator under a button that has just left the bar would point at nothing, so it is
    // dropped; one under the select button stays.
    if (!any && indicator_ && indicatorButton_.lock() == selectedButton_) {
        indicator_->setHidden(true);
        indicatorShown_ = false;
    }
}

void MakeExamViewController::updateSelectedButton() {
    // The old state must be read before the bar is rebuilt. Only the change from shown to gone
    // closes the popover, because the button it may be anchored to no longer exists.
    const bool had = hasSelectedButton();
    updateLeftButtons();
    if (had && !hasSelectedButton()) closeItemPopover(true);
}

void MakeExamViewController::showIndicatorUnder(const std::shared_ptr<ui::Button>& button) {
    auto navigation = navigationController();
    if (!button || !navigation) return;
    if (!indicator_) {
        indicator_ = ui::ImageView::create(gfx::Image::imageNamed("blue-triangle-up"));
        navigation->navigationBar()->addSubview(indicator_);
    }
    // Remembered weakly so that a later change of the selection can place the indicator again
    // under the same button.
    indicatorButton_ = button;
    // The indicator is a subview of the navigation bar, so the button's rectangle has to be in the
    // bar's coordinates.
    const gfx::Rect frame =
        button->convertRect_toView(button->bounds(), navigation->navigationBar().get());
    // Half the height is subtracted and added again below, so the centre lies 8 points above the
    // button's lower edge whatever the picture's size: a lower edge at 44 gives a centre at 36.
    const gfx::Size size = indicator_->bounds().size;
    // Overlaps the button's lower edge a little.
    indicator_->setCenter(
        gfx::Point{frame.midX(), frame.maxY() - (size.height / 2 + 8) + size.height / 2});
    indicatorShown_ = true;
    // On the phone a picker may still be on top when this runs. The indicator then stays hidden,
    // and viewWillAppear shows it once this screen is back, because indicatorShown_ is already
    // set.
    auto navigationTop = navigation->topViewController();
    indicator_->setHidden(navigationTop && navigationTop.get() != this);
}

// Only a true object moves the indicator, and only if it was placed before; the bar buttons are
// refreshed for any object.
void MakeExamViewController::handleQuestionSelectStateChanged(const base::Value& object) {
    if (object.isBool() && object.boolValue()) {
        if (auto button = indicatorButton_.lock()) showIndicatorUnder(button);
    }
    updateSelectedButton();
}

// ---- Pickers ----

void MakeExamViewController::closeItemPopover(bool animated) {
    // Lets callers close without first asking whether a popover is open. itemPopover_ holds either
    // item picker, so this closes whichever is up.
    if (!itemPopover_) return;
    itemPopover_->dismissPopoverAnimated(animated);
    itemPopover_->setDelegate({});
    itemPopover_.reset();
}

// On the pad the picker gets a navigation controller of its own inside the popover; on the phone
// it joins this screen's stack. Only one item popover exists at a time, so an open one is closed
// first, without animation.
void MakeExamViewController::presentPicker(const std::shared_ptr<ui::ViewController>& picker,
                                           const std::shared_ptr<ui::BarButtonItem>& anchor) {
    if (DeviceTools::isPad()) {
        closeItemPopover(false);
        itemPopover_ = ui::PopoverController::create(ui::NavigationController::create(picker));
        itemPopover_->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(
            sharedAs<MakeExamViewController>()));
        itemPopover_->setPopoverContentSize({400, 620});
        itemPopover_->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
            anchor, ui::PopoverArrow::Up, true);
        return;
    }
    pushOnPhone(picker);
}

void MakeExamViewController::pushOnPhone(const std::shared_ptr<ui::ViewController>& picker) {
    // Without a navigation controller there is no stack to push on, and the request to open the
    // picker is dropped.
    auto nav = navigationController();
    if (!nav) return;
    // Back shows this screen's title (the course, or the item being looked at) in black.
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    auto back = ui::BarButtonItem::create(title(), ui::BarButtonItemStyle::Plain,
                                          [weakSelf](ui::BarButtonItem&) {
                                              if (auto self = weakSelf.lock()) self->popToSelf();
                                          });
    back->setTintColor(gfx::Color::black());
    picker->navigationItem()->setLeftBarButtonItem(back);
    nav->pushViewController_animated(picker, true);
}

void MakeExamViewController::popToSelf() {
    // Pops to this screen rather than by one level, so it also works when the picker has pushed
    // further screens above itself.
    if (auto nav = navigationController())
        nav->popToViewController_animated(sharedAs<ui::ViewController>(), true);
}

// A new picker is made on each call, so no place in the catalogue carries over from the last
// visit. This picker reports the item type as text, whereas the one for selected items reports a
// number.
void MakeExamViewController::selectExam() {
    selectExamItemVC_ = SelectExamItemViewController::create();
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    selectExamItemVC_->setDidSelectKnowledgePoint(
        [weakSelf](const std::string& rule, const std::string& typeTitle) {
            if (auto self = weakSelf.lock()) self->handleSelectRule_typeString(rule, typeTitle);
        });
    didShowSelectExam_ = true;
    presentPicker(selectExamItemVC_, selectItem_);
}

void MakeExamViewController::showSelectedExam() {
    didSelectExamItemVC_ = DidSelectExamItemViewController::create();
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    didSelectExamItemVC_->setDidSelectRule([weakSelf](const std::string& rule, std::int64_t type) {
        if (auto self = weakSelf.lock()) self->handleSelectRule_type(rule, type);
    });
    presentPicker(didSelectExamItemVC_, selectedItem_);
}

// Pushed on the phone. On the pad it is a popover, for which any item popover and any earlier
// level popover are closed first.
void MakeExamViewController::showSetting() {
    levelVC_ = SelectExamLevelViewController::create();
    levelVC_->setLevel(currentLevel().value_or(""));
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    levelVC_->setDidSelectLevel([weakSelf](const std::string& level) {
        if (auto self = weakSelf.lock()) self->didFinishSelecetedLevel(level);
    });
    if (!DeviceTools::isPad()) {
        pushOnPhone(levelVC_);
        return;
    }
    closeItemPopover(true);
    if (levelPopover_) levelPopover_->dismissPopoverAnimated(false);
    levelPopover_ = ui::PopoverController::create(ui::NavigationController::create(levelVC_));
    levelPopover_->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(
        sharedAs<MakeExamViewController>()));
    levelPopover_->setPopoverContentSize({280, 200});
    // An empty rectangle at the middle of the view together with no permitted arrow leaves the
    // popover unattached to any button.
    const gfx::Rect bounds = view()->bounds();
    levelPopover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        gfx::Rect{bounds.midX(), bounds.midY(), 0, 0}, view(), ui::PopoverArrow::None, true);
}

bool MakeExamViewController::popoverControllerShouldDismissPopover(ui::PopoverController& popover) {
    // The level must be chosen before anything else.
    if (levelPopover_.get() == &popover) return currentLevel().has_value();
    return true;
}

void MakeExamViewController::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // The addresses are compared so that only the popover that was really dismissed is let go; one
    // opened in the meantime keeps its owner.
    if (itemPopover_.get() == &popover) itemPopover_.reset();
    if (levelPopover_.get() == &popover) levelPopover_.reset();
}

// A changed level throws away the pages and the picked items and opens the item picker. An
// unchanged level only closes the chooser, unless the item picker has never been shown.
void MakeExamViewController::didFinishSelecetedLevel(const std::string& level) {
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    // Only posts the task, so although it is called before the level popover is closed below, the
    // item picker opens after that.
    auto selectSoon = [weakSelf, this] {
        base::RunLoop::main().postDelayed(
            0.5,
            [weakSelf] {
                auto self = weakSelf.lock();
                if (self && !self->dismissed_) self->selectExam();
            },
            this);
    };
    // currentLevel() is an optional, and an empty one differs from every string, so a first choice
    // counts as a change and is saved.
    if (currentLevel() != level) {
        UserLevelManager::sharedInstance().saveLevelToLocal_user(level, currentUserName_);
        setTitle(TeacherGlobal::sharedInstance().currentCategoryName().value_or(""));
        if (testViewManager_) {
            testViewManager_->clear();
            testViewManager_.reset();
        }
        previewExamItemArray_ = base::Value();
        // Items of one level do not belong in an exam of another.
        if (didSelectExamItemVC_) {
            didSelectExamItemVC_->removeAllItems();
        }
        // Set here so that the test at the end of the method does not schedule a second item
        // picker.
        didShowSelectExam_ = true;
        selectSoon();
        // The screen is bare again until items of the new level are shown.
        if (pageBackground_) {
            pageBackground_->removeFromSuperview();
            pageBackground_.reset();
        }
    }
    if (levelPopover_) {
        levelPopover_->dismissPopoverAnimated(false);
        levelPopover_->setDelegate({});
        levelPopover_.reset();
    } else if (auto nav = navigationController()) {
        nav->popToViewController_animated(sharedAs<ui::ViewController>(), true);
    }
    if (!didShowSelectExam_) {
        didShowSelectExam_ = true;
        selectSoon();
    }
}

// Starts a fresh search. The page link and the preview array are both emptied before asking, so
// the request carries no excluded ids and its reply replaces the pages instead of extending them.
void MakeExamViewController::handleSelectRule_typeString(const std::string& rule,
                                                         const std::string& typeString) {
    showIndicatorUnder(selectButton_);
    nextPageUrl_.reset();
    currentRule_ = rule;
    canAppend_ = true;
    appendPage_ = false;
    if (!DeviceTools::isPad()) {
        if (auto nav = navigationController())
            nav->popToViewController_animated(sharedAs<ui::ViewController>(), true);
    }
    previewExamItemArray_ = base::Value();
    askForExamItemsByKnowledgePoint_type(rule, typeString);
}

// Shows items already selected, found in the local store by rule, category and type and then
// fetched by their ids.
void MakeExamViewController::handleSelectRule_type(const std::string& rule, std::int64_t type) {
    if (!DeviceTools::isPad()) {
        if (auto nav = navigationController())
            nav->popToViewController_animated(sharedAs<ui::ViewController>(), true);
    }
    showIndicatorUnder(selectedButton_);
    nextPageUrl_.reset();
    currentRule_ = rule;
    // With the all-rules choice there is no single rule to search on, so running past the last
    // page shows a message instead of asking for more.
    canAppend_ = rule != ExamItemInfoManager::kAllRules;
    appendPage_ = false;
    std::vector<std::string> ids;
    for (const auto& item :
         ExamItemInfoManager::sharedInstance().getExamInfoBySelectRule_categoryId_type(
             rule, categoryId_, type))
        ids.push_back(item.itemId);
    previewExamItemArray_ = base::Value();
    prepareCommunicator();
    communicator_->getExamItemsByItemIdList(ids);
}

// ---- Item requests ----

void MakeExamViewController::prepareCommunicator() {
    // One communicator serves all requests; it is prepared again before each one, with this screen
    // as delegate and its view as the place for the loading sign.
    if (!communicator_) communicator_ = std::make_shared<TeacherServerCommunicator>();
    communicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<MakeExamViewController>()),
        view());
}

void MakeExamViewController::askForExamItemsByKnowledgePoint_type(const std::string& rule,
                                                                  const std::string& type) {
    canAppend_ = true;
    prepareCommunicator();
    // Ids of the items on show are sent along so that the server can leave them out. Records whose
    // id is not a string are passed over.
    std::vector<std::string> excludes;
    for (const auto& record : previewExamItemArray_.items()) {
        const base::Value id = record.get("id");
        if (id.isString()) excludes.push_back(id.string());
    }
    // Without a level (left on a phone without choosing) the senior level's items are asked.
    const std::string level = currentLevel().value_or(UserLevelManager::kSeniorLevel);
    // A link from an earlier reply takes precedence and leads to the following page of the same
    // search; without one the search is asked from its rule.
    if (nextPageUrl_) {
        communicator_
            ->getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs_specifiedUrl_needAccessToken(
                rule, type, std::nullopt, excludes, 0, categoryId_, level, *nextPageUrl_, true);
        return;
    }
    communicator_
        ->getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
            rule, type, std::nullopt, excludes, 0, categoryId_, level);
}

// Finds the following page in a Link header, keeping the previous address if no part qualifies.
// For <A>; rel="next", <B>; rel="last" the first part ends in rel="next", is cut at the semicolon
// to <A> and loses its brackets, giving A.
std::optional<std::string> MakeExamViewController::nextPageUrlFromLinkHeader(
    const std::string& header, const std::optional<std::string>& previous) {
    std::optional<std::string> next = previous;
    std::size_t start = 0;
    while (start <= header.size()) {
        const std::size_t comma = header.find(',', start);
        // For the last part comma is npos, so the length is huge and substr simply stops at the
        // end. After a trailing comma start equals the header's size, which substr accepts and
        // answers with an empty part.
        const std::string part = header.substr(start, comma - start);
        if (endsWith(part, "rel=\"next\"")) {
            next = part.substr(0, part.find(';'));
            break;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (next && !next->empty() && next->front() == '<') next->erase(0, 1);
    if (next && !next->empty() && next->back() == '>') next->pop_back();
    return next;
}

// The following page is requested with the access token, so a link is followed only when scheme,
// host and port all equal those of the exam server. An address that does not parse or has no host
// is refused.
bool MakeExamViewController::isOnExamServer(const std::string& url, const std::string& examBase) {
    const auto link = net::URL::parse(url);
    const auto base = net::URL::parse(examBase);
    if (!link || !base || link->host().empty()) return false;
    // A user part could hide the real host from a reader of the address.
    if (!link->user().empty() || !link->password().empty()) return false;
    return link->scheme() == base->scheme() && link->host() == base->host() &&
           link->port() == base->port();
}

void MakeExamViewController::handleReceivedResponseHeaders(net::HttpRequest& request) {
    const auto link = request.responseHeaders().get("Link");
    if (!link) return;
    auto next = nextPageUrlFromLinkHeader(*link, nextPageUrl_);
    // A link equal to the stored one passed this check when it was stored. A refused link clears
    // nextPageUrl_, and the next request goes out by rule again.
    if (next && next != nextPageUrl_ && !isOnExamServer(*next, endpoint::exam())) next.reset();
    nextPageUrl_ = next;
}

// Turns the reply into pages and either starts or extends the preview. A reply that is not an
// array is ignored, and so are entries that are not dictionaries.
void MakeExamViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isArray()) return;
    const bool chiefEditor = CommonGlobal::sharedInstance().isChiefEditor();
    auto& store = ExamItemInfoManager::sharedInstance();
    base::Value pages = base::Value::array();
    for (const auto& item : reply.items()) {
        if (!item.isDictionary()) continue;
        // Works on a copy, as the type is overwritten. The original type must be saved under
        // "examtype" before that, or it would be lost.
        base::Value page = item.copy();
        if (item.has("type")) page.set("examtype", item.get("type"));
        page.set("type", base::Value(kExamPageType));
        // Only a chief editor has repeated items of this category filtered out. If that removes
        // everything, the message below appears and the pages on show stay as they are.
        if (chiefEditor && store.isItemRepeated(page.get("id").stringValue(), categoryId_))
            continue;
        pages.append(page);
    }
    if (pages.empty()) {
        AutoRemoveMessageView::show_withContainerView_completion(kNoMoreItemsMessage, view(), {});
        return;
    }
    if (previewExamItemArray_.isArray()) {
        // Taken before the new pages are added, so it points at the last old item: with 10 items
        // on show it is 9, and 5 new ones then follow from index 10.
        currentTestIndex_ = static_cast<std::int32_t>(previewExamItemArray_.count()) - 1;
        for (const auto& page : pages.items()) previewExamItemArray_.append(page);
        appendPage_ = true;
    } else {
        previewExamItemArray_ = pages;
        currentTestIndex_ = 0;
        appendPage_ = false;
    }
    showPreview();
}

void MakeExamViewController::handleRequestFail(net::HttpRequest&) {
    AutoRemoveMessageView::show_withContainerView_completion(kFetchFailedMessage, view(), {});
}

// Hands the array to the page manager. An extension reuses the existing manager, while a new
// search, or an extension without a manager, clears the old one and builds another with its
// callbacks.
void MakeExamViewController::showPreview() {
    closeItemPopover(true);
    // A reply can arrive before the first layout, and the pages need a container to live in.
    if (!pageContainer_) viewDidLayoutSubviews();
    if (pageContainer_ && !pageBackground_) {
        // Exam pages draw no ground of their own; their white texts need the course backdrop.
        if (auto background = TeacherGlobal::sharedInstance().createDefaultBackground()) {
            background->setFrame(pageContainer_->bounds());
            pageContainer_->insertSubview_atIndex(background, 0);
            pageBackground_ = background;
        }
    }
    const auto count = static_cast<std::int32_t>(previewExamItemArray_.count());
    if (appendPage_ && testViewManager_) {
        testViewManager_->setTestViewInfoArray(previewExamItemArray_);
        testViewManager_->setTotalTestCountInModule(count);
    } else {
        if (testViewManager_) testViewManager_->clear();
        testViewManager_ =
            TeacherPageManager::createWithViewInfo(previewExamItemArray_, pageContainer_);
        testViewManager_->setTotalTestCountInModule(count);
        std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
        testViewManager_->setActionAfterTransition([weakSelf](std::int32_t index) {
            if (auto self = weakSelf.lock()) self->setViewTitle(index);
        });
        testViewManager_->setDidOverLastPage([weakSelf] {
            if (auto self = weakSelf.lock()) self->handleOverLastPage();
        });
    }
    // The index goes in before showNextPage, because for an extension it marks the old last item,
    // from which the manager moves on.
    testViewManager_->setCurrentTestIndex(currentTestIndex_);
    testViewManager_->showNextPage(0);
}

// The index counts from 0 and the title from 1: category X, rule R, index 2 of 10 items gives
// X(R-3/10).
void MakeExamViewController::setViewTitle(std::int32_t index) {
    const auto& name = TeacherGlobal::sharedInstance().currentCategoryName();
    setTitle(name.value_or("") + "(" + currentRule_ + "-" + std::to_string(index + 1) + "/" +
             std::to_string(previewExamItemArray_.count()) + ")");
}

// Rule and type for the further items are read from the store at this moment, not passed in by the
// page manager.
void MakeExamViewController::handleOverLastPage() {
    if (canAppend_) {
        const auto& store = ExamItemInfoManager::sharedInstance();
        askForExamItemsByKnowledgePoint_type(store.selectRule(), store.currentItemTypeString());
        return;
    }
    AutoRemoveMessageView::show_withContainerView_completion(kLastItemMessage, view(), {});
}

void MakeExamViewController::setExamCatalog(std::int64_t catalog) {
    // Zero means the junior level; every other number means the senior one.
    TeacherExamManager::sharedInstance().setExamCatalog(
        catalog == 0 ? UserLevelManager::kJuniorLevel : UserLevelManager::kSeniorLevel);
}

// ---- Release, report, closing ----

void MakeExamViewController::releaseExam() {
    // The item popover is closed before the release form is presented over this screen.
    closeItemPopover(true);
    auto release = ReleaseExamToClassViewController::create();
    auto navigation = ui::NavigationController::create(release);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(navigation, true);
}

void MakeExamViewController::handleReleasedExam(bool succeeded) {
    // The screen closes on either outcome: a failed release is told on the release screen first.
    closeItemPopover(!succeeded);
    // This and the status bar are handled even if the screen is already closing; only the
    // dismissal below is limited to one run.
    TeacherGlobal::sharedInstance().setCourseSource(2);
    PLECommonTools::showStatusBar();
    if (dismissed_) return;
    dismissed_ = true;
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    // A release screen still up goes with the screen.
    dismissThen([weakSelf] {
        base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateExam);
        if (auto self = weakSelf.lock()) self->finishClosing(false);
    });
}

void MakeExamViewController::reportBug() {
    // Created on first use and kept, so later reports use the same panel manager.
    if (!markPanelManager_)
        markPanelManager_ =
            MarkPanelManager::initWithTargetContainer(sharedAs<ui::ViewController>());
    markPanelManager_->showDrawingPanel();
}

// Cuts the ties through which requests, popovers, notifications and delayed tasks could still
// reach a closed screen. The objects themselves stay until the destructor.
void MakeExamViewController::clearScreen() {
    if (communicator_) communicator_->clearEnvironment();
    if (itemPopover_) itemPopover_->setDelegate({});
    if (levelPopover_) levelPopover_->setDelegate({});
    if (testViewManager_) testViewManager_->clear();
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
    selectStateObserver_ = {};
    releasedObserver_ = {};
    base::RunLoop::main().cancelAll(this);
    PLECommonTools::showStatusBar();
}

void MakeExamViewController::finishClosing(bool) {
    // Cleaning up comes before the callback, since the owner may drop its reference to the screen
    // there. The closing lambdas hold a strong pointer during this call.
    clearScreen();
    if (didDismiss_) didDismiss_();
}

void MakeExamViewController::goBack() {
    // A second tap during the dismissal does nothing, so the clean-up and the callback run once.
    // The flag also stops a delayed picker from opening.
    if (dismissed_) return;
    dismissed_ = true;
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
    closeItemPopover(false);
    if (levelPopover_) {
        // The delegate is removed first, as popoverControllerShouldDismissPopover answers no while
        // no level is chosen.
        levelPopover_->setDelegate({});
        levelPopover_->dismissPopoverAnimated(false);
        levelPopover_.reset();
    }
    PLECommonTools::showStatusBar();
    // Players are stopped at once, before the dismissal starts; the pages themselves are cleared
    // only when it has ended.
    if (testViewManager_) testViewManager_->stopPlayers();
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    dismissThen([weakSelf] {
        if (auto self = weakSelf.lock()) self->finishClosing(false);
    });
}

void MakeExamViewController::dismissThen(std::function<void()> done) {
    auto nav = navigationController();
    // The navigation controller is dismissed when there is one, because it is what was presented
    // and this screen only lives inside it.
    std::shared_ptr<ui::ViewController> presented =
        nav ? std::static_pointer_cast<ui::ViewController>(nav) : sharedAs<ui::ViewController>();
    if (presented->presentingViewController()) {
        presented->dismissViewControllerAnimated(true, std::move(done));
    } else {
        // Nothing was presented, so no dismissal would report its end; calling done directly still
        // lets the clean-up run.
        done();
    }
}
