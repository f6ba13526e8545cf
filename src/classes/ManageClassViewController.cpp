/*
 * Runs the class management screen: a column of class cards on the left and the students of the
 * selected class on the right. getClassList asks for the classes, whose answer ends in selectRow,
 * which asks for one row's members; these are decoded on a worker and become tiles in a
 * StudentContainerView. Answers are told apart by request tag, and serverCommunicator_ is replaced
 * for each new list or member request, so a late member answer is recognised and dropped.
 * currentClassId_ ties tiles, pane and cache to one class, -1 being the students in no class. The
 * drag methods match a tile's centre to a class row.
 */
#include "src/classes/ManageClassViewController.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "net/ImageCache.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/NavigationLoadingManager.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/Common/widgets/RemovableView.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/chat/NotificationReadManager.h"
#include "src/chat/PushManager.h"
#include "src/classes/InviteView.h"
#include "src/classes/ManageClassCell.h"
#include "src/classes/ManageClassOfIntroduce.h"
#include "src/classes/ShowStudentDetailManager.h"
#include "src/classes/Student.h"
#include "src/classes/StudentContainerView.h"
#include "src/classes/StudentView.h"
#include "src/net/ServerAnswer.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ui::Button> manageClassBarButton(const std::string& title, double width,
                                                 double height) {
    auto button = ui::Button::create(gfx::Rect{0, 0, width, height});
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    return button;
}

void showPassingMessage(const std::string& text) {
    AutoRemoveMessageView::show_withContainerView_completion(text, nullptr, nullptr);
}

// Class entries hold their id as text while tiles, requests and currentClassId_ use numbers;
// comparisons go through this one conversion, so "12" matches 12.
std::int64_t entryClassId(const std::string& classId) {
    return base::Value(classId).longLongValue();
}

}  // namespace

// Either communicator may be missing, since noClassCommunicator_ is made only when
// reloadNoClassStudents runs, hence the two checks.
ManageClassViewController::~ManageClassViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (noClassCommunicator_) noClassCommunicator_->clearEnvironment();
}

// The request started here sets prefetchPending_, which viewDidLoad reads to decide whether to
// wait for this answer or ask anew. There is no loadingManager_ yet, so isLoading() is false and
// the class list's answer can go straight on through selectRow(0) to the members.
void ManageClassViewController::setUp() {
    ui::ViewController::setUp();
    createChatButton();
    // Before the view exists: fills the cached class list (and the first entry's members) only.
    getClassList(false);
}

void ManageClassViewController::gotoChat() {
    auto* navigator = ScreenNavigator::current();
    auto nav = navigationController();
    if (!navigator || !nav) return;
    // The entry for students in no class counts here too, so a teacher whose students are all
    // still unsorted has a student as well.
    const bool hasStudent =
        std::any_of(classArray_.begin(), classArray_.end(),
                    [](const ManageClassInfo& c) { return c.studentCount > 0; });
    auto centre = navigator->makeMessageCentre(hasStudent);
    if (!centre) return;
    // The back button belongs to the pushed screen; a weak reference keeps that button from
    // holding this controller alive.
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    centre->navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(
            "班级管理", [weak](ui::Control&) {
                if (auto s = weak.lock()) s->popToSelf();
            }));
    // Set before the push, so that it holds when the message centre comes in; viewWillAppear shows
    // the tab bar again on the way back.
    centre->setHidesBottomBarWhenPushed(true);
    nav->pushViewController_animated(centre, true);
}

// Pops to this controller and not by one level, so screens opened on top of the message centre go
// with it. Without a navigation controller nothing happens.
void ManageClassViewController::popToSelf() {
    if (auto nav = navigationController())
        nav->popToViewController_animated(sharedAs<ui::ViewController>(), true);
}

void ManageClassViewController::createChatButton() {
    msgButton_ = manageClassBarButton("消息", 40, 25);
    msgButton_->addTarget_action_forControlEvents(sharedAs<ManageClassViewController>(),
                                                  &ManageClassViewController::gotoChat,
                                                  ui::ControlEvent::TouchUpInside);
    // The badge spans x 33 to 51, so it reaches 11 points past the 40 point button and still fits
    // the 52 point holder. The corner radius of 9 is half of its 18 points, which makes it a
    // circle.
    msgBadgeLabel_ = ui::Label::create(gfx::Rect{33, -5, 18, 18});
    msgBadgeLabel_->setBackgroundColor(gfx::Color::red());
    msgBadgeLabel_->setTextColor(gfx::Color::white());
    msgBadgeLabel_->setFont(gfx::Font::systemFont(11));
    msgBadgeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    msgBadgeLabel_->layer()->setCornerRadius(9);
    msgBadgeLabel_->setClipsToBounds(true);
    msgBadgeLabel_->setHidden(true);
    // The badge stands out of the button's top right corner; the holder leaves it room inside
    // the bar.
    auto holder = ui::View::create(gfx::Rect{0, 0, 52, 25});
    holder->addSubview(msgButton_);
    holder->addSubview(msgBadgeLabel_);
    // A badge value that arrived before the label existed was only kept in msgBadge_; passing it
    // in again shows it now.
    updateMsgButtonItemWithBadgeValue(msgBadge_);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(holder));
}

// Builds the column and the loading indicator before any list is asked for or adopted, because
// startLoadingAnimation does nothing without loadingManager_. The list is asked for here only if
// the request from setUp is no longer pending.
void ManageClassViewController::viewDidLoad() {
    if (!msgButton_) createChatButton();
    const auto self = sharedAs<ManageClassViewController>();
    PushManager::getNotificationList();
    TeacherGlobal::sharedInstance().setManageClassHudContainer(view());
    // The notification blocks hold the controller weakly and do nothing once it is gone; a strong
    // reference, with the tokens kept in observers_, would tie the controller to its own
    // registrations.
    std::weak_ptr<ManageClassViewController> weak = self;
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(StudentView::kClickedMessage, [weak](const auto& n) {
        if (auto s = weak.lock()) s->selectShowStudentDetail(n);
    }));
    observers_.push_back(center.addObserver(notify::kMsgFindNewRelationShip, [weak](const auto& n) {
        if (auto s = weak.lock()) s->handleFindNewRelationShip(n);
    }));
    observers_.push_back(
        center.addObserver(notify::kMsgFindNewRelationShipDone, [weak](const auto&) {
            if (auto s = weak.lock()) s->handleFindNewRelationShipDone();
        }));
    observers_.push_back(center.addObserver(StudentView::kDeleteMessage, [weak](const auto& n) {
        if (auto s = weak.lock()) s->handleDeleteStudent(n);
    }));

    view()->setBackgroundColor(gfx::Color::white());
    setEdgesForExtendedLayout(ui::RectEdges::None);
    setTitle("班级管理");
    PLECommonTools::addWhiteTitle_inViewController("班级管理", self);
    PLECommonTools::setDarkNavigationBar(self);
    auto help = manageClassBarButton("帮助", 40, 25);
    help->addTarget_action_forControlEvents(self, &ManageClassViewController::showManageClassHelp,
                                            ui::ControlEvent::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(help));

    // The list asked for when the screen was made, still on its way, is shown when it comes.
    const bool adoptPrefetch = prefetchPending_;
    // With an adopted prefetch the selection must survive: selectRow(0) may already have set the
    // row and currentClassId_, and the member answer on its way is filed under that id. Otherwise
    // -1 means no row is selected, so selectRow has no old card to unmark.
    if (!adoptPrefetch) {
        currentSelectedIndex_ = -1;
        currentClassId_ = -1;
    }
    const gfx::Rect bounds = view()->bounds();
    classTableView_ = ui::TableView::create(gfx::Rect{0, 0, kClassColumnWidth, bounds.height()},
                                            ui::TableViewStyle::Plain);
    classTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    classTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    classTableView_->setShowsVerticalScrollIndicator(false);
    classTableView_->setClipsToBounds(false);
    classTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    classTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(classTableView_);
    auto divider = ui::View::create(gfx::Rect{kClassColumnWidth, 0, 1, bounds.height()});
    divider->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    divider->setBackgroundColor(gfx::Color(128 / 255.0, 128 / 255.0, 128 / 255.0));
    view()->addSubview(divider);

    studentArray_.clear();
    inviteArray_.clear();
    if (studentContainer_) studentContainer_->removeFromSuperview();
    loadingManager_ = std::make_shared<NavigationLoadingManager>();
    auto spinner = loadingManager_->createLodingView();
    view()->addSubview(spinner);
    // Centres the indicator in the area right of the column. With a column of 200 in a view 1000
    // wide, x would be 200 + 800 / 2 = 600.
    spinner->setCenter(gfx::Point{kClassColumnWidth + (bounds.width() - kClassColumnWidth) / 2,
                                  bounds.height() / 2});
    // The flag is switched to true so that the pending member answer builds tiles; it was false
    // for the prefetch, which only fills data. The indicator is started by hand, as the start made
    // with the request found no loadingManager_.
    if (adoptPrefetch) {
        // Not asked for again: the answer on its way is shown (the members too, if the class
        // list has come and its first class's members are being fetched).
        isUpdateClassList_ = true;
        startLoadingAnimation();
        if (!classArray_.empty()) classTableView_->reloadData();
        return;
    }
    getClassList(true);
}

void ManageClassViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto tabs = tabBarController()) tabs->setTabBarHidden(false);
}

void ManageClassViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    // Registered at each appearance and given up in viewDidDisappear, so the keyboard is followed
    // only while this screen is the one shown.
    keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardDidHideNotification, [weak](const auto&) {
            if (auto s = weak.lock()) s->handleKeyboardDidHide();
        });
}

void ManageClassViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    keyboardObserver_ = {};
}

// Phones and the student version stay upright, either way up; other devices with the teacher
// version are held in landscape, where the column and the pane lie side by side.
ui::InterfaceOrientationMask ManageClassViewController::supportedInterfaceOrientations() const {
    if (DeviceTools::isPhone() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

// No value and an empty text both hide the badge. The value is stored before the label is checked,
// so that createChatButton can apply it later.
void ManageClassViewController::updateMsgButtonItemWithBadgeValue(
    const std::optional<std::string>& badge) {
    msgBadge_ = badge;
    if (!msgBadgeLabel_) return;
    msgBadgeLabel_->setHidden(!badge || badge->empty());
    msgBadgeLabel_->setText(badge.value_or(""));
}

void ManageClassViewController::showManageClassHelp() {
    if (!isViewLoaded()) return;
    // The earlier guide is taken away first, so repeated taps on the help button never stack two
    // of them.
    if (introduce_) introduce_->removeFromSuperview();
    introduce_ = ManageClassOfIntroduce::create(view()->bounds());
    // The guide is sized from view() but centred in the window that holds it. If there is neither
    // a current nor a key window, it is created and not shown.
    std::shared_ptr<ui::Window> window = TeacherGlobal::sharedInstance().currentWindow();
    if (!window) window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    window->addSubview(introduce_);
    introduce_->setCenter(window->bounds().center());
}

void ManageClassViewController::getClassList() {
    getClassList(true);
}

// Also false while loadingManager_ does not exist, that is before viewDidLoad; selectRow relies on
// this to ask for members during the prefetch.
bool ManageClassViewController::isLoading() const {
    return loadingManager_ && loadingManager_->isAnimating();
}

void ManageClassViewController::startLoadingAnimation() {
    if (loadingManager_) loadingManager_->startLoadingAnimation();
}

void ManageClassViewController::stopLoadingAnimation() {
    if (loadingManager_) loadingManager_->stopLoadingAnimation();
}

// Must run before the tag is set and the request sent, as both belong to the new object. The old
// request is cancelled, so one list or member request is current at a time, and the new pointer is
// what decodeMembersLater checks to spot an outdated answer.
void ManageClassViewController::initServerCommunicator() {
    if (serverCommunicator_) {
        serverCommunicator_->cancelRequest();
        serverCommunicator_->clearEnvironment();
    }
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->setDelegate(std::static_pointer_cast<ServerCommunicatorDelegate>(
        sharedAs<ManageClassViewController>()));
}

// With false the answers only fill classArray_ and the cache; with true they also build the pane.
// The same argument sets prefetchPending_ the other way round, so getClassList(false) leaves
// isUpdateClassList_ false and prefetchPending_ true. The class entries are emptied at once, so a
// failed request leaves none behind.
void ManageClassViewController::getClassList(bool isUpdateClassList) {
    isUpdateClassList_ = isUpdateClassList;
    prefetchPending_ = !isUpdateClassList;
    classArray_.clear();
    initServerCommunicator();
    serverCommunicator_->setTag(kTagClassList);
    startLoadingAnimation();
    serverCommunicator_->getClassList();
}

// --- Answers ----------------------------------------------------------------------------------

void ManageClassViewController::handleRequestCompletion(net::HttpRequest& request) {
    // Has to come before the parsing below, which would otherwise decode a long member list on the
    // calling thread, and before stopLoadingAnimation, because the indicator must run until the
    // tiles are shown.
    if (request.tag() == kTagGetStudents || request.tag() == kTagGetNoGroupStudents)
        return decodeMembersLater(request);
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Runs beside the row load, whose indicator it leaves alone.
    if (request.tag() == kTagReloadNoClass) return handleCompletionNoClass(reply);
    // Stopped before the switch for a reason: handleCompletionClassList ends in selectRow(0),
    // which sends no member request while isLoading() is true. With the indicator still running,
    // the first class would be marked but its students never fetched.
    stopLoadingAnimation();
    switch (request.tag()) {
        case kTagClassList:
            return handleCompletionClassList(reply);
        case kTagAddClass:
            return handleCompletionAddClass(reply);
        case kTagEditClass:
            return handleCompletionEditClass(reply);
        case kTagDeleteClass:
            return handleCompletionDeleteClass();
        case kTagChangeCover: {
            // The new cover shows once the service has taken it.
            if (!pendingCover_) return;
            // The binding copies the pair, so the id and address stay valid after pendingCover_ is
            // reset on the next line.
            const auto [classId, address] = *pendingCover_;
            pendingCover_.reset();
            for (std::size_t row = 0; row < classArray_.size(); ++row) {
                if (entryClassId(classArray_[row].classId) != classId) continue;
                classArray_[row].classBackGroundImageUrl = address;
                // The picture is stored under its new address before the row is reloaded, because
                // the reloaded cell asks for its cover by that address.
                if (pendingCoverData_.isData())
                    net::ImageCache::sharedImageCache().storeImageData(address,
                                                                       pendingCoverData_.bytes());
                if (classTableView_)
                    classTableView_->reloadRowsAtIndexPaths_withRowAnimation(
                        {ui::IndexPath{0, row}}, ui::TableViewRowAnimation::Automatic);
                break;
            }
            // Dropped even if no row carries the class id any more, so the bytes cannot be stored
            // under the address of a later cover.
            pendingCoverData_ = {};
            return;
        }
        default:
            return;
    }
}

void ManageClassViewController::decodeMembersLater(net::HttpRequest& request) {
    // A big class's members take longer to decode than a frame lasts: they are decoded on a
    // worker, and the loading indicator stays until they are shown. A newer request replaces the
    // communicator meanwhile, and the answer is dropped as its request would have been.
    const auto& data = request.responseData();
    // The text is copied because the worker runs after this method has returned, when the request
    // can no longer be counted on.
    std::string body(reinterpret_cast<const char*>(data.data()), data.size());
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    // Held weakly and used only for its identity, so the worker does not keep an abandoned
    // communicator alive.
    std::weak_ptr<TeacherServerCommunicator> asked = serverCommunicator_;
    const std::int64_t tag = request.tag();
    base::DispatchQueue::global().async([weak, asked, tag, body = std::move(body)]() mutable {
        base::Value reply = ServerAnswer::parseObject(body);
        // Frees the raw text as soon as it is decoded, so text and decoded value do not both wait
        // for the main queue. The lambda is mutable for this line and for the move below.
        body = std::string();
        base::DispatchQueue::main().async([weak, asked, tag, reply = std::move(reply)] {
            const auto self = weak.lock();
            const auto communicator = asked.lock();
            // The answer counts only if the communicator that asked for it is still the current
            // one. If the user picks class B after class A's answer has arrived but before it is
            // decoded, selectRow has put a new communicator in place and A's members do not land
            // in B's pane.
            if (!self || !communicator || self->serverCommunicator_ != communicator) return;
            self->handleMembers(tag, reply);
        });
    });
}

// Runs on the main queue once the members are decoded. The answer for students in no class is a
// dictionary with two lists, the answer for a class a plain array; anything but an array for a
// class leaves the pane and the cache as they were.
void ManageClassViewController::handleMembers(std::int64_t tag, const base::Value& reply) {
    prefetchPending_ = false;
    stopLoadingAnimation();
    if (tag == kTagGetNoGroupStudents) return handleCompletionPending(reply);
    if (reply.isArray()) actionsAfterGetStudentList(&reply);
}

void ManageClassViewController::handleRequestFail(net::HttpRequest& request) {
    // A failed reload of the students in no class keeps their cached list.
    if (request.tag() == kTagReloadNoClass) return;
    // The prefetch is over when either of its two steps fails. Were the flag left set, viewDidLoad
    // would wait for an answer that is not coming instead of asking again.
    if (request.tag() == kTagClassList || request.tag() == kTagGetStudents ||
        request.tag() == kTagGetNoGroupStudents)
        prefetchPending_ = false;
    stopLoadingAnimation();
    switch (request.tag()) {
        case kTagClassList:
            return showClassListReloadView();
        case kTagAddClass:
            showPassingMessage("创建班级失败,请确认网络联通");
            return;
        case kTagEditClass:
            // Cleared on failure as well, or the controller would go on taking the name for one
            // being edited.
            isEditingClassName_ = false;
            base::NotificationCenter::defaultCenter().post(ManageClassCell::kCanEditMessage);
            showPassingMessage("修改班级名称失败");
            reloadDataAfterClassesNameChange();
            return;
        case kTagDeleteClass:
            base::NotificationCenter::defaultCenter().post(ManageClassCell::kCanEditMessage);
            showPassingMessage("删除班级失败");
            reloadDataAfterClassesNameChange();
            return;
        // The null pointer stands for a failed answer: with isUpdateClassList_ set, the pane is
        // rebuilt without tiles, and the cached list is not overwritten.
        case kTagGetStudents:
            return actionsAfterGetStudentList(nullptr);
        case kTagGetNoGroupStudents:
            actionsAfterGetStudentList(nullptr);
            addInviteViewsWithInfo(nullptr);
            return;
        case kTagChangeCover:
            // The row was not touched while the request ran, so forgetting the pending cover is
            // enough to keep the old picture.
            pendingCover_.reset();
            pendingCoverData_ = {};
            return;
        default:
            return;
    }
}

// A prefetch can fail before the view exists; then there is nothing to cover and the method
// returns. Tapping the reload view asks again through getClassList(), which also builds the pane.
void ManageClassViewController::showClassListReloadView() {
    if (!isViewLoaded()) return;
    if (!reloadViewManager_) reloadViewManager_ = std::make_shared<ReloadViewManager>();
    std::weak_ptr<ManageClassViewController> weakSelf = sharedAs<ManageClassViewController>();
    const double width = view()->bounds().width() - kClassColumnWidth;
    reloadViewManager_->createReloadViewWithContainer_msgframe_tapped(
        view(), gfx::Rect{kClassColumnWidth, 80, width, 25}, [weakSelf] {
            if (auto self = weakSelf.lock()) self->getClassList();
        });
    // The column stays in front: only its add row is left, so a class can still be created.
    view()->bringSubviewToFront(classTableView_);
    if (studentContainer_) view()->bringSubviewToFront(studentContainer_);
    // getClassList emptied classArray_, and the table must be told, so that its rows match the row
    // count it will be given: 0 entries + 1.
    classTableView_->reloadData();
}

void ManageClassViewController::handleCompletionClassList(const base::Value& reply) {
    if (reloadViewManager_) reloadViewManager_->hideReloadView();
    // An answer that is not a list ends the prefetch too, so a later viewDidLoad asks afresh.
    // classArray_ stays as getClassList left it, empty.
    if (!reply.isArray()) {
        prefetchPending_ = false;
        return;
    }
    classArray_.clear();
    for (const base::Value& record : reply.items()) {
        if (record.isDictionary()) classArray_.push_back(ManageClassInfo::fromRecord(record));
    }
    // The entry for students in no class goes last and is added even to an empty answer, so row 0
    // is an entry and selectRow(0) cannot reach addNewClass. Three classes give rows 0 to 2, this
    // entry at row 3 and the add row at 4. The saved reply does not contain it.
    classArray_.push_back(ManageClassInfo::createDefaultClass());
    TeacherCourseInfoPersistenceManager::saveClassList(reply);
    // Reloaded before the selection, so that selectRow finds the new row 0 to mark. During a
    // prefetch there is no table and only the data are set.
    if (classTableView_) classTableView_->reloadData();
    selectRow(0);
}

// The invitation cards must be in inviteArray_ before actionsAfterGetStudentList, which hands that
// array to the new pane. It is cleared first, or a second visit to the row would show the cards
// twice. Each of the two lists is used only if it is an array; without "nogroup" the pane shows
// the invitation cards alone.
void ManageClassViewController::handleCompletionPending(const base::Value& reply) {
    inviteArray_.clear();
    const base::Value& invite = reply.get("invite");
    if (invite.isArray()) addInviteViewsWithInfo(&invite);
    const base::Value& nogroup = reply.get("nogroup");
    if (nogroup.isArray()) setNoClassCount(nogroup.count());
    actionsAfterGetStudentList(nogroup.isArray() ? &nogroup : nullptr);
}

// Refreshes the cached list and the count of students in no class without touching the selected
// row. It sends the same request as selecting that row does, but with its own communicator, so the
// member request under way is not cancelled, and its own tag, so the answer goes to
// handleCompletionNoClass and builds no tiles.
void ManageClassViewController::reloadNoClassStudents() {
    if (noClassCommunicator_) noClassCommunicator_->clearEnvironment();
    noClassCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    noClassCommunicator_->setDelegate(std::static_pointer_cast<ServerCommunicatorDelegate>(
        sharedAs<ManageClassViewController>()));
    noClassCommunicator_->setTag(kTagReloadNoClass);
    noClassCommunicator_->getNoClassAndNewStudentList();
}

void ManageClassViewController::handleCompletionNoClass(const base::Value& reply) {
    const base::Value& nogroup = reply.get("nogroup");
    if (!nogroup.isArray()) return;
    // The cache files the students in no class under -1, the same id that currentClassId_ takes
    // for them.
    TeacherCourseInfoPersistenceManager::saveStudentList_classId(nogroup, -1);
    setNoClassCount(nogroup.count());
}

// Changes the entry only; a card shows the new count when it is next filled in
// tableView_cellForRowAtIndexPath.
void ManageClassViewController::setNoClassCount(std::size_t count) {
    for (ManageClassInfo& info : classArray_)
        if (info.isDefaultClass) info.studentCount = static_cast<std::int64_t>(count);
}

// --- Rows -------------------------------------------------------------------------------------

std::size_t ManageClassViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t) {
    // One row more than there are entries: the last is the add row, whose index equals
    // classArray_.size(). The same test of row against size tells it apart throughout.
    return classArray_.size() + 1;
}

std::shared_ptr<ui::TableViewCell> ManageClassViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ManageClassCell>(
        tableView.dequeueReusableCellWithIdentifier(ManageClassCell::kReuseIdentifier));
    const auto self = sharedAs<ManageClassViewController>();
    // The button actions are attached only when a cell is made. A reused cell still has them, and
    // adding them again would fire each tap more than once. Being made once, the edit and delete
    // handlers learn their row from the button's tag at the time of the tap.
    if (!cell) {
        cell = ManageClassCell::create();
        std::weak_ptr<ManageClassViewController> weak = self;
        cell->deleteButton()->addAction(
            [weak](ui::Control& c) {
                if (auto s = weak.lock()) s->removeClass(c.tag());
            },
            ui::ControlEvent::TouchUpInside);
        cell->editButton()->addAction(
            [weak](ui::Control& c) {
                if (auto s = weak.lock()) s->editButtonClicked(c.tag());
            },
            ui::ControlEvent::TouchUpInside);
        cell->changeClassCoverImageButton()->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->changeClassCoverImageButtonClicked();
            },
            ui::ControlEvent::TouchUpInside);
        cell->doneButton()->addAction(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->doneButtonClicked();
            },
            ui::ControlEvent::TouchUpInside);
    }
    const std::size_t row = indexPath.row;
    // Tags are renewed at each use because a recycled cell still carries its old row. For row 3
    // the delete button gets 203, which is the number removeClass receives, and the edit button
    // gets 3.
    cell->deleteButton()->setTag(static_cast<int>(row) + 200);
    cell->editButton()->setTag(static_cast<int>(row));
    // Takes away the previous class's picture, which a reused cell would otherwise show until its
    // own arrives, or for good on the add row.
    cell->classCoverImageView()->setImage(nullptr);
    if (row < classArray_.size()) {
        const ManageClassInfo& info = classArray_[row];
        cell->titleTextView()->setText(info.className);
        cell->titleTextView()->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
        cell->setTextViewPosition();
        cell->studentCountLabel()->setText(std::to_string(info.studentCount) + "人");
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            cell->classCoverImageView(), info.classBackGroundImageUrl.value_or(""),
            gfx::Image::imageNamed(ManageClassCell::kDefaultCover));
        if (info.isDefaultClass) {
            cell->hideStudentInfolViewsIsAdd_hasNew(false, hasNewApply_);
        } else {
            cell->showStudentInfolViews();
        }
    } else {
        cell->hideStudentInfolViewsIsAdd_hasNew(true, false);
    }
    // Both looks are set explicitly, since a reused cell may come from the selected row. With
    // currentSelectedIndex_ at -1 no row is drawn as selected.
    if (currentSelectedIndex_ >= 0 && static_cast<std::int64_t>(row) == currentSelectedIndex_) {
        cell->showSelectedStateSubviews();
    } else {
        cell->showUnSelectedStateSubviews();
    }
    return cell;
}

// Reaches the cards in sight only. A row scrolled in later gets its look from
// tableView_cellForRowAtIndexPath, so lasting state has to be stored in a field too. The add row
// is visited as well; callers that want classes only compare row with classArray_.size().
void ManageClassViewController::eachCard(
    const std::function<void(ManageClassCell&, std::size_t row)>& fn) {
    if (!classTableView_) return;
    for (const auto& path : classTableView_->indexPathsForVisibleRows()) {
        if (auto cell = std::dynamic_pointer_cast<ManageClassCell>(
                classTableView_->cellForRowAtIndexPath(path)))
            fn(*cell, path.row);
    }
}

void ManageClassViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath& indexPath) {
    selectRow(indexPath.row);
}

// The one way to a class's members, for taps and for the first row after a class list alike. It
// moves the mark from the old card to the new one, then asks for the members or, on the add row,
// starts a new class. Cards out of sight, or a table not yet made, are passed over; the selection
// is recorded all the same.
void ManageClassViewController::selectRow(std::size_t row) {
    if (classTableView_ && currentSelectedIndex_ >= 0) {
        if (auto old =
                std::dynamic_pointer_cast<ManageClassCell>(classTableView_->cellForRowAtIndexPath(
                    ui::IndexPath{0, static_cast<std::size_t>(currentSelectedIndex_)})))
            old->showUnSelectedStateSubviews();
    }
    currentSelectedIndex_ = static_cast<std::int64_t>(row);
    std::shared_ptr<ManageClassCell> cell;
    if (classTableView_)
        cell = std::dynamic_pointer_cast<ManageClassCell>(
            classTableView_->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    if (cell) cell->showSelectedStateSubviews();
    // While a request runs only the mark moves. No second request is sent, and currentClassId_
    // goes on naming the class whose members are on their way, so they are filed correctly.
    if (isLoading()) {
        if (cell) cell->editButton()->setUserInteractionEnabled(false);
        return;
    }
    if (cell) cell->editButton()->setUserInteractionEnabled(true);
    if (row >= classArray_.size()) {
        addNewClass();
        return;
    }
    const ManageClassInfo& info = classArray_[row];
    initServerCommunicator();
    startLoadingAnimation();
    // Name and id are fixed before the request goes out, because the tiles, the pane's title and
    // the cache read them when the answer arrives.
    currentClassName_ = info.className;
    if (info.isDefaultClass) {
        serverCommunicator_->setTag(kTagGetNoGroupStudents);
        currentClassId_ = -1;
        serverCommunicator_->getNoClassAndNewStudentList();
    } else {
        serverCommunicator_->setTag(kTagGetStudents);
        currentClassId_ = entryClassId(info.classId);
        serverCommunicator_->getStudentListByClassId(currentClassId_);
    }
}

// --- Tiles and cards --------------------------------------------------------------------------

std::shared_ptr<StudentView> ManageClassViewController::makeTile(const base::Value& record) {
    // Turns one member record into a tile for the class in currentClassId_, which must therefore
    // be set already, and appends it to studentArray_. A nickname that is not text becomes empty,
    // and an avatar that is not text is left unset.
    auto student = std::make_shared<Student>();
    student->setStudentId(record.get("id").longLongValue());
    student->setName(record.get("username").stringValue());
    student->setRealName(record.get("realname").stringValue());
    if (record.get("figure_url").isString())
        student->setAvatar(record.get("figure_url").stringValue());
    student->setNickName("");
    if (record.get("nickname").isString())
        student->setNickName(record.get("nickname").stringValue());
    student->setClassId(currentClassId_);
    auto tile = StudentView::initWithInfo(student);
    tile->setSourceClassId(currentClassId_);
    // A new tile: no need to look for it among the others.
    tile->setIndex(static_cast<std::int64_t>(studentArray_.size()));
    // Appended after the index was taken from the array's size, so the index equals the tile's
    // place: the first tile gets 0.
    studentArray_.push_back(tile);
    adoptTile(tile);
    return tile;
}

// A null pointer means that the request failed. The tiles and the pane are built only when
// isUpdateClassList_ is set; a prefetch skips that part and still keeps the list in the cache.
void ManageClassViewController::actionsAfterGetStudentList(const base::Value* members) {
    if (isUpdateClassList_) {
        studentArray_.clear();
        // A new round number ends the tile making still posted for the previous list, which would
        // otherwise add its students to this one.
        ++tileRound_;
        const std::size_t count = members ? members->count() : 0;
        // A big class shows its first rows at once and makes the rest of its tiles in the turns
        // after, a part a turn. "新申请" makes all: its invitation cards follow the last tile.
        const std::size_t now = currentClassId_ == -1 ? count : std::min(count, kTilesAtOnce);
        studentArray_.reserve(count);
        for (std::size_t i = 0; i < now; ++i) makeTile(members->at(i));
        // The pane takes studentArray_ as it is now, so the first tiles have to be made before it;
        // later ones reach it through addNewStudents. It is told the full count at once, so there
        // is room for the tiles still to come.
        showStudentsListInClass(currentClassId_);
        if (studentContainer_) studentContainer_->makeRoomForTiles(count);
        if (now < count) makeTilesLater(*members, now, tileRound_);
    }
    // The answer's list, which nothing changes afterwards (a move or a delete changes a copy).
    if (members)
        TeacherCourseInfoPersistenceManager::keepAnsweredStudentList_classId(*members,
                                                                             currentClassId_);
}

void ManageClassViewController::makeTilesLater(const base::Value& members, std::size_t from,
                                               std::uint64_t round) {
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    // The list is captured by value, since the answer is gone by the time the block runs. Each
    // turn makes one part and posts the next, leaving the main loop free in between. Were there
    // 100 members, 30 shown at once and 20 made per turn, the turns would end at 50, 70, 90 and
    // 100, and the last would post nothing.
    base::RunLoop::main().post([weak, members, from, round] {
        const auto self = weak.lock();
        // A newer list (another class, the screen loaded again) ends the round.
        if (!self || self->tileRound_ != round || !self->studentContainer_) return;
        const std::size_t end = std::min(members.count(), from + kTilesPerTurn);
        std::vector<std::shared_ptr<StudentView>> tiles;
        tiles.reserve(end - from);
        for (std::size_t i = from; i < end; ++i) tiles.push_back(self->makeTile(members.at(i)));
        self->studentContainer_->addNewStudents(tiles);
        if (end < members.count()) self->makeTilesLater(members, end, round);
    });
}

void ManageClassViewController::addStudent(const std::shared_ptr<StudentView>& tile) {
    if (!tile) return;
    tile->setIndex(static_cast<std::int64_t>(studentArray_.size()));
    // Looks for the tile object itself, not the student's id, so the same tile is not listed
    // twice.
    if (std::find(studentArray_.begin(), studentArray_.end(), tile) == studentArray_.end())
        studentArray_.push_back(tile);
    adoptTile(tile);
}

// Binds a tile to this screen: the view it can be dragged across, the column it can be dropped on,
// and the class it would leave. That class is the one now shown, so a tile that joins the pane
// counts as coming from there.
void ManageClassViewController::adoptTile(const std::shared_ptr<StudentView>& tile) {
    tile->setFromNoClass(false);
    if (isViewLoaded()) tile->setManageClassContainer(view());
    tile->setClassContainer(classTableView_);
    tile->setSourceClassId(currentClassId_);
    tile->setManageClassVC(sharedAs<ManageClassViewController>());
}

// Makes one card for each application, with a student whose class id is -1 because no class holds
// it yet. Null does nothing, and an empty list raises no mark for new applications.
void ManageClassViewController::addInviteViewsWithInfo(const base::Value* applications) {
    if (!applications) return;
    for (const base::Value& application : applications->items()) {
        const ApplyMessage apply = ApplyMessage::fromRecord(application);
        // The user name comes from the nested "source" record, while the other student fields come
        // from the parsed application.
        const base::Value& source = application.get("source");
        auto student = std::make_shared<Student>();
        student->setStudentId(apply.applicantId);
        student->setName(source.get("username").stringValue());
        student->setAvatar(apply.avatar.value_or(""));
        student->setRealName(apply.realname.value_or(""));
        student->setApplyMessage(apply.additionalMessage.value_or(""));
        student->setClassId(-1);
        auto card = InviteView::initWithApplyInfo(apply);
        card->setStudentInfo(student);
        card->setManageVC(sharedAs<ManageClassViewController>());
        inviteArray_.push_back(card);
        // The flag and the card are both set: the flag serves cells filled later, the call below
        // the card already in sight.
        hasNewApply_ = true;
        setDefaultClassCellHasNewStudent(true);
    }
}

// Builds a new pane each time and removes the old one first. For -1 it also gets the invitation
// cards and a fixed title; for a class it gets currentClassName_, which selectRow has set.
void ManageClassViewController::showStudentsListInClass(std::int64_t classId) {
    if (studentContainer_) studentContainer_->removeFromSuperview();
    if (!isViewLoaded()) return;
    const gfx::Rect b = view()->bounds();
    const gfx::Rect frame{0, 0, b.width() - kClassColumnWidth, b.height() - 44};
    if (classId == -1) {
        studentContainer_ =
            StudentContainerView::initWithFrame_studentArray_inviteArray_classId_className(
                frame, studentArray_, inviteArray_, -1, kNewApplyName);
    } else {
        studentContainer_ = StudentContainerView::initWithFrame_studentArray_classId_className(
            frame, studentArray_, classId, currentClassName_);
    }
    studentContainer_->setBackgroundColor(gfx::Color::clear());
    // Puts the pane flush with the right edge. In a view 1000 wide with a column of 200 the pane
    // is 800 wide and starts at x = 200, where the column ends.
    studentContainer_->setFrame(
        gfx::Rect{b.width() - frame.width(), 0, frame.width(), frame.height()});
    studentContainer_->setManageClassContainer(view());
    // The controller owns the pane and the pane owns this block, so a strong reference would form
    // a cycle and neither would be freed.
    std::weak_ptr<ManageClassViewController> weak = sharedAs<ManageClassViewController>();
    studentContainer_->setShowClassStudyDetail([weak] {
        if (auto s = weak.lock()) s->showClassScoreDetailView();
    });
    view()->addSubview(studentContainer_);
    // Tiles dragged out of the area travel over the class column.
    view()->bringSubviewToFront(classTableView_);
}

// Changes the cached list only. A class without one starts from an empty array, and a record equal
// in all its fields to one already held is not added again.
void ManageClassViewController::addStudent_toClass(const base::Value& record,
                                                   std::int64_t classId) {
    base::Value list = TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(classId);
    if (!list.isArray()) list = base::Value::array();
    for (const base::Value& held : list.items())
        if (held == record) return;
    list.append(record);
    TeacherCourseInfoPersistenceManager::saveStudentList_classId(list, classId);
}

// Takes the first record with the student's id out of the cached list and returns it, so that the
// caller can add the same record to another class. Without a cached list or a match it returns
// nothing and the cache is not rewritten.
std::optional<base::Value> ManageClassViewController::removeStudent_inClass(const Student& student,
                                                                            std::int64_t classId) {
    base::Value list = TeacherCourseInfoPersistenceManager::getCachedStudentListByClassId(classId);
    if (!list.isArray()) return std::nullopt;
    base::Value kept = base::Value::array();
    std::optional<base::Value> removed;
    for (const base::Value& record : list.items()) {
        if (!removed && record.get("id").longLongValue() == student.studentId()) {
            removed = record;
        } else {
            kept.append(record);
        }
    }
    if (removed) TeacherCourseInfoPersistenceManager::saveStudentList_classId(kept, classId);
    return removed;
}

// Carries a tile's move into the counts and the cache. A student going from class 12 with 30
// students to class 15 with 20 leaves them at 29 and 21. The record is added to the target only if
// the source's cached list held it; the reload at the end shows the new counts.
void ManageClassViewController::handleDeleteStudent(const base::Notification& notification) {
    auto tile = notification.object.objectAs<StudentView>();
    if (!tile) return;
    for (ManageClassInfo& info : classArray_) {
        const std::int64_t id = entryClassId(info.classId);
        if (id == tile->sourceClassId()) {
            info.studentCount -= 1;
        } else if (id == tile->targetClassId()) {
            info.studentCount += 1;
        }
    }
    if (auto record = removeStudent_inClass(*tile->studentInfo(), tile->sourceClassId()))
        addStudent_toClass(*record, tile->targetClassId());
    if (classTableView_) classTableView_->reloadData();
}

// Reaches the card only if it is in sight, so callers set hasNewApply_ as well, which a cell
// filled later reads.
void ManageClassViewController::setDefaultClassCellHasNewStudent(bool hasNew) {
    eachCard([&](ManageClassCell& cell, std::size_t row) {
        if (row < classArray_.size() && classArray_[row].isDefaultClass)
            cell.hideStudentInfolViewsIsAdd_hasNew(false, hasNew);
    });
}

// Despite its name, the "StudentId" entry carries a Student object; anything else is ignored.
void ManageClassViewController::selectShowStudentDetail(const base::Notification& notification) {
    auto student = notification.userInfo.get("StudentId").objectAs<Student>();
    if (student) ShowStudentDetailManager::sharedInstance().showSelectView(student);
}

void ManageClassViewController::handleFindNewRelationShip(const base::Notification& notification) {
    // An empty or missing list does not replace the notices kept earlier, whose ids are still
    // needed in handleFindNewRelationShipDone; the mark is raised either way.
    if (notification.object.isArray() && notification.object.count() > 0)
        notifications_ = notification.object;
    hasNewApply_ = true;
    setDefaultClassCellHasNewStudent(true);
}

void ManageClassViewController::handleFindNewRelationShipDone() {
    // The notices that brought the mark are read now.
    base::Value ids = base::Value::array();
    // Entries that are no dictionary or have no id are passed over, and with no id left nothing is
    // reported as read. The kept notices are then emptied, so that they are not reported again
    // next time.
    for (const base::Value& notice : notifications_.items())
        if (notice.isDictionary() && !notice.get("id").isNilOrNull()) ids.append(notice.get("id"));
    if (ids.count() > 0) NotificationReadManager::consumeNotificationsWithArray(ids);
    notifications_ = base::Value::array();
    hasNewApply_ = false;
    setDefaultClassCellHasNewStudent(false);
}

void ManageClassViewController::showClassScoreDetailView() {
    base::NotificationCenter::defaultCenter().post(RemovableView::kHideDeleteButtonMessage);
    ShowStudentDetailManager::sharedInstance().showClassScore(std::to_string(currentClassId_));
}

// --- Dragging a tile onto a class -------------------------------------------------------------

void ManageClassViewController::studentViewMoveStarted() {
    // Marks the class cards in sight as places to drop the tile. The size check leaves out the add
    // row, which cannot take a student.
    eachCard([&](ManageClassCell& cell, std::size_t row) {
        if (row < classArray_.size()) cell.classAddSelectedView();
    });
}

// Gives the class row under the tile's centre, or -1 if there is none. The add row is not looked
// at, so a result of 0 or more is a valid index into classArray_, and checkIsStudentInClass and
// getStudentViewTargetClassId rely on that.
std::int64_t ManageClassViewController::getStudentViewMoveIndex(const StudentView& tile) {
    if (!classTableView_) return -1;
    auto parent = tile.superview();
    if (!parent) return -1;
    // A tile's centre is given in its parent's coordinates, so it is converted to the table's, in
    // which the row rectangles are given too. With rows 100 high, a centre converted to y = 350
    // lies in row 3, which spans 300 to 400.
    const gfx::Point centre = parent->convertPoint_toView(tile.center(), classTableView_);
    const auto visible = classTableView_->indexPathsForVisibleRows();
    const gfx::Rect sight = classTableView_->bounds();
    for (std::size_t row = 0; row < classArray_.size(); ++row) {
        const ui::IndexPath path{0, row};
        if (std::find(visible.begin(), visible.end(), path) == visible.end()) continue;
        const gfx::Rect rect = classTableView_->rectForRowAtIndexPath(path);
        if (!rect.intersects(sight)) continue;
        if (rect.contains(centre)) return static_cast<std::int64_t>(row);
    }
    return -1;
}

// Tells a dragged tile whether a class would take it where it is now. Off the class rows it is
// marked as not captured, which also undoes an earlier capture once the tile moves away.
void ManageClassViewController::checkIsStudentInClass(StudentView& tile) {
    const std::int64_t row = getStudentViewMoveIndex(tile);
    if (row < 0) {
        tile.setIsCaptured(false);
        return;
    }
    const ui::IndexPath path{0, static_cast<std::size_t>(row)};
    if (auto cell = std::dynamic_pointer_cast<ManageClassCell>(
            classTableView_->cellForRowAtIndexPath(path)))
        cell->classAddSelectedView();
    classTableView_->selectRowAtIndexPath_animated_scrollPosition(
        path, true, ui::TableViewScrollPosition::None);
    // The centre of the row is in the table's coordinates, not in those of view().
    tile.setDisappearPosition(classTableView_->rectForRowAtIndexPath(path).center());
    tile.setIsCaptured(true);
}

// A tile that is over no class row keeps its source class as target, so the result is a class id
// in either case and not -1 as a sign of failure.
std::int64_t ManageClassViewController::getStudentViewTargetClassId(const StudentView& tile) {
    const std::int64_t row = getStudentViewMoveIndex(tile);
    if (row < 0) return tile.sourceClassId();
    return entryClassId(classArray_[static_cast<std::size_t>(row)].classId);
}

// Takes the drop marks off again; no size check is needed, as the mark is to be gone from
// whichever cards are in sight.
void ManageClassViewController::studentViewMoveFinished() {
    eachCard([&](ManageClassCell& cell, std::size_t) { cell.classRemoveSelectedView(); });
}

// Sets the table's selection to the row with this class id, compared as a number. If no entry has
// it, or there is no table, the selection stays as it is.
void ManageClassViewController::didMoveStudentFromClass(std::int64_t classId) {
    if (!classTableView_) return;
    for (std::size_t row = 0; row < classArray_.size(); ++row) {
        if (entryClassId(classArray_[row].classId) == classId)
            classTableView_->selectRowAtIndexPath_animated_scrollPosition(
                ui::IndexPath{0, row}, true, ui::TableViewScrollPosition::None);
    }
}
