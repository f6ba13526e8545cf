/*
 * Carries the teacher's session from login to logout. A saved or fresh login starts a chain:
 * account information, chat login, opening the store, the resource check and finally the tabs,
 * each stage begun by the one before or by its callback. Notifications, held as tokens in
 * observers_, bring in session, relationship and verification events. The badge methods share the
 * unread count and the new-relationship flag. Identity verification runs beside the chain on its
 * own communicator, its two requests told apart by tag. Ending the session takes the tabs down and
 * presents the login screen, from which the chain starts again.
 */
#include "src/shell/TeacherHomeViewController.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/account/AccountInfoGetter.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/chat/NotificationReadManager.h"
#include "src/chat/PushManager.h"
#include "src/chat/TeacherConversationViewController.h"
#include "src/chat/UserChatManager.h"
#include "src/chat/UserFriendShipManager.h"
#include "src/classes/ClassAdministrationViewController.h"
#include "src/classes/ManageClassViewController.h"
#include "src/library/HistoryManager.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/net/ResourceUpdateManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/rewards/UserStarsManager.h"
#include "src/shell/AppDelegate.h"
#include "src/shell/AppSwitcher.h"
#include "src/shell/AppUpdateChecker.h"
#include "src/shell/NoRotateTabBarController.h"
#include "src/shell/PelinorFactory.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/storage/CommonStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {
constexpr const char* kTeacherHomeRequestFailed = "请求失败，请稍后重试";
constexpr const char* kTeacherHomeAuthResultTitle = "身份认证结果";

// Gives null when there is no key window yet or its root is not a view controller, so callers test
// the result or bring a fallback.
std::shared_ptr<ui::ViewController> teacherHomeRootController() {
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
                  : nullptr;
}

// A missing id becomes an empty text here, so both verification requests can pass the result on
// without a test of their own.
std::string teacherHomeSavedUserIdText() {
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    return userId.isNilOrNull() ? std::string() : userId.stringValue();
}

// A tab item from its title and two pictures drawn as they are, gray title, black when selected.
std::shared_ptr<ui::TabBarItem> teacherHomeTabItem(const std::string& title,
                                                   const std::string& image) {
    // The original rendering mode keeps the picture's own colours instead of the bar's tint. A
    // picture that cannot be found gives null and the item is made without it.
    auto original = [](const std::string& name) -> gfx::ImagePtr {
        auto picture = gfx::Image::imageNamed(name);
        return picture ? picture->withRenderingMode(gfx::ImageRenderingMode::AlwaysOriginal)
                       : nullptr;
    };
    // The unselected picture is found by suffix: "black-tab-learn" uses "black-tab-learn-gray"
    // until the tab is selected, then "black-tab-learn" itself.
    auto item = ui::TabBarItem::create(title, original(image + "-gray"), original(image));
    gfx::TextAttributes normal;
    normal.foregroundColor = gfx::Color::gray();
    gfx::TextAttributes selected;
    selected.foregroundColor = gfx::Color::black();
    item->setTitleTextAttributes_forState(normal, ui::ControlState::Normal);
    item->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
    return item;
}
}  // namespace

TeacherHomeViewController::~TeacherHomeViewController() {
    // Only what the screen owns: at the end of the process the shared managers may be gone
    // already, and the observer tokens end the observations by themselves.
    if (authServerCommunicator_) authServerCommunicator_->clearEnvironment();
}

// --- Loading and login ------------------------------------------------------------------------

void TeacherHomeViewController::viewDidLoad() {
    HomeViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    UserChatManager::sharedInstance().getFriendsList();
    if (alreadyLogined()) {
        // Observing starts before the account requests, so that a notification posted while they
        // run, such as an expired login, already finds its handler.
        addObservers();
        base::UserDefaults::standard().setBool_forKey(true, "TeacherConnectGuide");
        getAccountInfo();
    } else {
        // Presenting needs a screen in a window; that comes right after loading.
        loginPending_ = true;
    }
}

void TeacherHomeViewController::viewDidAppear(bool animated) {
    HomeViewController::viewDidAppear(animated);
    if (!loginPending_) return;
    // The screen appears again each time something over it closes. Clearing the flag first makes
    // the login come up once for each load, not at each appearance.
    loginPending_ = false;
    showLogInView(false);
}

ui::InterfaceOrientationMask TeacherHomeViewController::supportedInterfaceOrientations() const {
    return NoRotateTabBarController::homeOrientations();
}

// Both halves of a login are required: a user name without a token, or a token without a name,
// counts as logged out, and so does an empty text in either.
bool TeacherHomeViewController::alreadyLogined() {
    const auto& name = CommonGlobal::sharedInstance().currentUsername();
    const auto token = CommonInfoPersistenceManager::getTokenId();
    return name && !name->empty() && token && !token->empty();
}

void TeacherHomeViewController::addFakeBk() {
    // The previous picture goes first, so repeated logins do not stack backgrounds. The new one
    // stays in the view after login; the tab bar's view is later added above it, and didLogout
    // takes it away.
    if (maskImageView_) maskImageView_->removeFromSuperview();
    maskImageView_ = PLEUICreator::createImageViewFromImagename_use2X("loginBackground", true);
    if (!maskImageView_) return;
    maskImageView_->setFrame(view()->bounds());
    view()->addSubview(maskImageView_);
}

void TeacherHomeViewController::showLogInView(bool animated) {
    addFakeBk();
    // An expired login while the login screen is up must not log out again.
    observers_.erase(notify::kUnauthorized);
    // Only one screen can be presented at a time, so the login is not put up over another. A
    // caller that must have it dismisses the presented screen first, as handleUnauthorized does.
    if (presentedViewController()) return;
    auto factory = PelinorFactory::getFactory();
    if (!factory) return;
    loginVC_ = factory->createLoginViewController();
    if (!loginVC_) return;
    loginVC_->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(
        sharedAs<TeacherHomeViewController>()));
    loginVC_->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    presentViewController(loginVC_, animated);
}

void TeacherHomeViewController::loginViewControllerWillDismiss() {
    // The user name is read again here, since the login screen may have changed it and
    // alreadyLogined relies on this value.
    CommonGlobal::sharedInstance().initCurrentUsername();
    loginVC_.reset();
}

void TeacherHomeViewController::createUserInfoPath() {
    PathTools::createUserStorageInfoPath();
    PathTools::createCachedInfoFolderPath();
    PathTools::createRemovedPagesPath();
    PathTools::createAppDataPath();
}

// Starts a session after a fresh login, and is also where both answers of the change-password
// alert end. The user's folders are made first, because the later steps open the store and write
// into them.
void TeacherHomeViewController::didLoginSucceed() {
    createUserInfoPath();
    addObservers();
    // The cached preferences and catalog may belong to whoever was logged in before, so they are
    // dropped before anything is fetched for the new user.
    if (auto cache = TeacherCourseInfoCacheManager::sharedInstance()) {
        cache->clearCachedPreferenceInfo();
        cache->clearCachedCatalogInfo();
    }
    // The store is still the previous user's until initContainer opens the new one; the tag is
    // dropped there too, or the new user's catalog would be answered "not modified" with its cache
    // just cleared.
    if (auto store = TeacherStorageWrapper::sharedInstance())
        store->removeVersionTagByInfoId("CourseCatalogEtag");
    // Remembered until initContainer has opened the new user's store, where the tag is removed a
    // second time and the flag is cleared.
    catalogTagStale_ = true;
    getAccountInfo();
}

// Neither answer loses the login: declining goes on to didLoginSucceed at once, while accepting
// opens the form, which goes on there when it is finished. The weak reference lets the alert
// outlive the screen without keeping it alive.
void TeacherHomeViewController::notifyModifyPassword(const std::string& message) {
    std::weak_ptr<TeacherHomeViewController> weak = sharedAs<TeacherHomeViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示", message, std::string("暂不修改"), {"去修改"},
            [weak](long) {
                if (auto self = weak.lock()) self->promptModifyPassword();
            },
            [weak] {
                if (auto self = weak.lock()) self->didLoginSucceed();
            });
}

void TeacherHomeViewController::promptModifyPassword() {
    auto form = ModifyPasswordViewController::initWithStyle(ui::TableViewStyle::Grouped);
    form->setButtonColor(gfx::Color::black());
    std::weak_ptr<TeacherHomeViewController> weak = sharedAs<TeacherHomeViewController>();
    // The session start waits for this callback. Until the form reports that it is finished,
    // neither the observers nor the account requests of didLoginSucceed are started.
    form->setFinishedModifyPassword([weak] {
        if (auto self = weak.lock()) self->didLoginSucceed();
    });
    auto nav = ui::NavigationController::create(form);
    // The window's root presents the form when there is one; this screen steps in only if no root
    // can be found.
    auto presenter = teacherHomeRootController();
    if (!presenter) presenter = sharedAs<TeacherHomeViewController>();
    presenter->presentViewController(nav, true);
}

// --- Observers ----------------------------------------------------------------------------------

void TeacherHomeViewController::addObservers() {
    auto& center = base::NotificationCenter::defaultCenter();
    // Dropping the tokens ends the earlier observations, so a second login does not handle a
    // notification twice. The fresh set also restores the unauthorized observation that
    // showLogInView removed.
    observers_.clear();
    using T = TeacherHomeViewController;
    std::weak_ptr<T> weak = sharedAs<T>();
    // Ties a notification name to a member function. The inner block copies the weak pointer and
    // the method because it outlives this call; a reference to either local would dangle.
    auto on = [&](const char* name, void (T::*method)(const base::Notification&)) {
        observers_[name] = center.addObserver(name, [weak, method](const base::Notification& n) {
            if (auto self = weak.lock()) ((*self).*method)(n);
        });
    };
    on(notify::kMsgShowAccessCheck, &T::checkAuth);
    on(notify::kUnauthorized, &T::onUnauthorized);
    on(notify::kMsgLogout, &T::onLogout);
    on(notify::kMsgDidHasVerify, &T::didHasVerify);
    on(notify::kMsgFindNewRelationShip, &T::hanedleFindNewRelationShip);
    on(notify::kMsgFindNewRelationShipDone, &T::hanedleFindNewRelationShipDone);
    on(notify::kHideTabbar, &T::onHideTabbar);
    on(notify::kShowTabbar, &T::onShowTabbar);
    on(notify::kMsgPrefereceSetComplete, &T::onPrefereceSetComplete);
    on(notify::kAddManageClassTabBarNewBadage, &T::onAddManageClassNewBadage);
}

void TeacherHomeViewController::hanedleFindNewRelationShip(const base::Notification&) {
    // The flag is set before the recount because setManageClassVCBadgeValue reads it to choose
    // between a "new" badge and none.
    hasNewRelationShip_ = true;
    setupUnreadMessageCount();
}

void TeacherHomeViewController::hanedleFindNewRelationShipDone(const base::Notification&) {
    hasNewRelationShip_ = false;
    setupUnreadMessageCount();
}

// --- Start-up chain -----------------------------------------------------------------------------

void TeacherHomeViewController::getAccountInfo() {
    if (auto collector = PLEDataCollector::sharedInstance()) collector->startLoginCollection();
    FirstTimeGuideManager::hasSuccessLogin();
    // The getter is made once and reused by later logins, but its delegate is set again before
    // every request. Its last answer arrives in didAllAccountInfoRequestFinished, which carries
    // the chain on.
    if (!accountInfoGetter_) accountInfoGetter_ = AccountInfoGetter::createWithHudContainer(view());
    accountInfoGetter_->setDelegate(
        std::static_pointer_cast<AccountInfoGetterDelegate>(sharedAs<TeacherHomeViewController>()));
    accountInfoGetter_->getAccountInfo();
}

void TeacherHomeViewController::didAllAccountInfoRequestFinished() {
    if (auto collector = PLEDataCollector::sharedInstance()) collector->recordUserProfileSet();
    // The count returns to zero before the chat login, so attempts made for an earlier session are
    // not carried into this one.
    chatRetryTimes_ = 0;
    // The chat delegate is registered before the login begins, otherwise the login's own callbacks
    // could arrive with nobody listening.
    registerChatNotifications();
    loginForChat();
    actionsAfterGetAccountInfo();
    PushManager::bindUserAndDevice();
    PushManager::getNotificationList();
}

void TeacherHomeViewController::actionsAfterGetAccountInfo() {
    checkActivities();
    initContainer();
}

// Prepares what belongs to the user now logged in, then starts the update check. The check must
// stay last: its callback builds the tabs, whose screens work on the store opened here.
void TeacherHomeViewController::initContainer() {
    auto& global = CommonGlobal::sharedInstance();
    // An older folder layout was moved when the edition was applied (AppSwitcher), before this
    // screen wrote anything into the edition folder.
    global.initCurrentUsername();
    // The result is not used; the call is there to bring the shared instance into being at this
    // point. The same holds for the words recorder below.
    UserStarsManager::sharedInstance();
    CommonStorageWrapper::sharedInstance().initialize();
    WordsLearningRecorder::sharedInstance();
    PathTools::excludeAppDataFolderFromBackup();
    global.setInfoForCrashReports();
    if (auto store = TeacherStorageWrapper::sharedInstance()) {
        store->initStorage();
        // This must follow initStorage, since before it the removal would act on the previous
        // user's store. A start with a saved login leaves the flag false and so keeps the tag
        // together with its cache.
        if (catalogTagStale_) store->removeVersionTagByInfoId("CourseCatalogEtag");
    }
    catalogTagStale_ = false;
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    // currentNavigation finds the home screen through this entry, so it has to be set before any
    // screen in the tabs asks for the current navigation.
    TeacherGlobal::sharedInstance().setMainViewController(sharedAs<ui::ViewController>());
    UserFriendShipManager::sharedInstance().buildCurrentLoginUserClassFriendsShip();
    checkUpdate();
}

void TeacherHomeViewController::checkUpdate() {
    auto updater = ResourceUpdateManager::sharedInstance();
    std::weak_ptr<TeacherHomeViewController> weak = sharedAs<TeacherHomeViewController>();
    // The updater runs this also when the check cannot run or fails: the tabs always come.
    updater->setDidUpdateResourceFinished([weak] {
        auto self = weak.lock();
        if (!self) return;
        AppUpdateChecker::sharedInstance().checkUpdate();
        self->createTabbar();
    });
    updater->checkUpdate(view());
}

void TeacherHomeViewController::removeTabbar() {
    if (!tabBarController_) return;
    // The delegate goes first so that taking the bar apart reports no tab selection. Then comes
    // the usual containment order: announce the move to no parent, remove the view, leave the
    // parent.
    tabBarController_->setDelegate({});
    tabBarController_->willMoveToParentViewController(nullptr);
    // Asking for viewIfLoaded avoids loading a view only to remove it.
    if (auto v = tabBarController_->viewIfLoaded()) v->removeFromSuperview();
    tabBarController_->removeFromParentViewController();
}

void TeacherHomeViewController::createTabbar() {
    // A second start-up without a logout in between replaces the bar instead of stacking one.
    removeTabbar();
    tabBarController_ = ui::ViewController::make<NoRotateTabBarController>();
    tabBarController_->setDelegate(std::static_pointer_cast<ui::TabBarControllerDelegate>(
        sharedAs<TeacherHomeViewController>()));
    tabBarController_->tabBar()->setBarTintColor(gfx::Color::white());
    // The containment begun here is closed by didMoveToParentViewController below, once the tabs
    // and the frame are in place.
    addChildViewController(tabBarController_);
    view()->addSubview(tabBarController_->view());

    const bool pad = DeviceTools::isPad();
    catalogChooseVC_ = ui::ViewController::make<TeacherCatalogViewController>();
    auto catalogNav = ui::NavigationController::create(catalogChooseVC_);
    // The item is set on the navigation controller rather than on the catalog screen, because the
    // tab bar shows the items of its direct children.
    catalogNav->setTabBarItem(teacherHomeTabItem("课程", "black-tab-learn"));

    std::shared_ptr<ui::ViewController> classTab;
    if (pad) {
        classVC_ = ui::ViewController::make<ManageClassViewController>();
        manageUnc_ = ui::NavigationController::create(classVC_);
        classTab = manageUnc_;
    } else {
        // Phones show the class screen itself in its tab.
        classVC_ = ui::ViewController::make<ClassAdministrationViewController>();
        // Cleared so that nothing reaches a class navigation controller left from an earlier bar;
        // on phones classVC_ itself carries the tab item.
        manageUnc_.reset();
        classTab = classVC_;
    }
    classTab->setTabBarItem(teacherHomeTabItem("班级", "black-tab-class"));

    // Made on tablets as well, although only the phone gets a tab for it; tablets reach their
    // messages from the class screen.
    messageVC_ = ui::ViewController::make<TeacherConversationViewController>();
    auto messageNav = ui::NavigationController::create(messageVC_);
    messageNav->setTabBarItem(teacherHomeTabItem("消息", "black-tab-qa"));

    std::shared_ptr<ui::ViewController> settingTab;
    if (auto storyboard = ui::Storyboard::storyboardWithName("SettingStoryboard")) {
        if (pad) {
            // The tablet scene is used as it is, while the phone's settings table needs a
            // navigation controller around it to push its pages.
            settingTab = storyboard->instantiateViewControllerWithIdentifier("SplitSetting");
        } else if (auto table =
                       storyboard->instantiateViewControllerWithIdentifier("SettingTable")) {
            settingTab = ui::NavigationController::create(table);
        }
    }
    // The blank controller keeps the number of tabs the same when a scene cannot be made, and
    // gives the item below something to sit on.
    if (!settingTab) settingTab = ui::ViewController::create();  // no settings scenes registered
    settingTab->setTabBarItem(teacherHomeTabItem("我", "black-tab-me"));

    if (pad)
        tabBarController_->setViewControllers({catalogNav, classTab, settingTab});
    else
        tabBarController_->setViewControllers({catalogNav, classTab, messageNav, settingTab});
    tabBarController_->view()->setFrame(view()->frame());
    tabBarController_->didMoveToParentViewController(this);
    // Counts that arrived before the tabs existed had no item to show on, so the badges are worked
    // out once more now.
    setupUnreadMessageCount();
}

std::shared_ptr<ui::NavigationController> TeacherHomeViewController::currentNavigation() {
    // Gives null when the registered main screen is not the teacher's home, when the tabs are not
    // built yet, or when the selected tab is no navigation controller. The last is the normal case
    // for the phone's class tab, so callers must expect it.
    auto home = std::dynamic_pointer_cast<TeacherHomeViewController>(
        TeacherGlobal::sharedInstance().mainViewController());
    if (!home || !home->tabBarController_) return nullptr;
    return std::dynamic_pointer_cast<ui::NavigationController>(
        home->tabBarController_->selectedViewController());
}

// --- Badges -------------------------------------------------------------------------------------

std::shared_ptr<ui::ViewController> TeacherHomeViewController::classTabController() const {
    // The controller whose item shows in the class tab: the navigation controller on tablets, the
    // screen itself on phones. Null until createTabbar has run.
    if (DeviceTools::isPad()) return manageUnc_;
    return classVC_;
}

void TeacherHomeViewController::setupUnreadMessageCount() {
    // The count is read afresh from the chat database instead of being added up, so this can be
    // called at any moment and as often as wanted. The tab badges, the notification and the app
    // icon then follow from the same number.
    unreadMessageCount_ =
        services::ChatClient::sharedInstance().loadTotalUnreadMessagesCountFromDatabase();
    setManageClassVCBadgeValue();
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidUnreadCountChanged);
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(
        static_cast<long>(unreadMessageCount_));
}

void TeacherHomeViewController::setManageClassVCBadgeValue() {
    const std::string count = std::to_string(unreadMessageCount_);
    if (DeviceTools::isPad()) {
        // Tablets reach the messages from the class screen: its tab and message button carry them.
        if (!manageUnc_) return;
        auto manageClass = std::dynamic_pointer_cast<ManageClassViewController>(classVC_);
        // On tablets one badge serves both signals and unread messages win: two messages with a
        // new relationship show "2", and only with no messages left does "new" appear.
        if (unreadMessageCount_ >= 1) {
            manageUnc_->tabBarItem()->setBadgeValue(count);
            if (manageClass) manageClass->updateMsgButtonItemWithBadgeValue(count);
        } else {
            manageUnc_->tabBarItem()->setBadgeValue(hasNewRelationShip_ ? "new" : "");
            if (manageClass) manageClass->updateMsgButtonItemWithBadgeValue(std::nullopt);
        }
        return;
    }
    // Phones settle the notices even before the tabs exist (the chat reports unread counts from
    // its login on).
    if (hasNewRelationShip_) {
        addManageClassNewBadage();
        if (auto admin = std::dynamic_pointer_cast<ClassAdministrationViewController>(classVC_))
            admin->refresh();
    } else {
        if (classVC_) classVC_->tabBarItem()->setBadgeValue("");
        // Nothing waits: the notices listed here have been dealt with.
        base::Value ids = base::Value::array();
        const base::Value notices = NotificationReadManager::getNotificationsFromLocal();
        // Only entries that are dictionaries with an id can be reported as dealt with; the rest
        // are passed over.
        for (const auto& notice : notices.items())
            if (notice.isDictionary() && !notice.get("id").isNilOrNull())
                ids.append(notice.get("id"));
        NotificationReadManager::consumeNotificationsWithArray(ids);
    }
    // The count goes on the navigation controller around the message screen, as that is the tab's
    // controller. Before the tabs are built there is no message screen and the step is skipped.
    if (messageVC_)
        if (auto nav = messageVC_->navigationController())
            nav->tabBarItem()->setBadgeValue(unreadMessageCount_ >= 1 ? count : "");
}

void TeacherHomeViewController::addManageClassNewBadage() {
    if (auto tab = classTabController()) tab->tabBarItem()->setBadgeValue("new");
}

// --- Tabs ---------------------------------------------------------------------------------------

void TeacherHomeViewController::tabBarController_didSelectViewController(ui::TabBarController&,
                                                                         ui::ViewController& vc) {
    // The phone's class tab holds the screen directly, not a navigation controller, so selecting
    // it ends here.
    auto nav = dynamic_cast<ui::NavigationController*>(&vc);
    if (!nav || nav->viewControllers().empty()) return;
    // The first controller of the stack is tested, not the visible one, so a tab is recognised
    // even when further screens have been pushed on it.
    auto root = nav->viewControllers().front();
    if (auto manageClass = std::dynamic_pointer_cast<ManageClassViewController>(root)) {
        UserChatManager::sharedInstance().getFriendsList();
        if (DeviceTools::isPad()) {
            // The help gets a single chance, at the first selection of this tab. It shows only if
            // the cached class list is empty, but the key is marked either way, so a teacher who
            // already has classes does not meet it later.
            if (FirstTimeGuideManager::isFirstTimeByKey("_manageClassFirst")) {
                const base::Value classes =
                    TeacherCourseInfoPersistenceManager::getCachedClassList();
                if (classes.items().empty()) manageClass->showManageClassHelp();
                FirstTimeGuideManager::hasEnterd("_manageClassFirst");
            }
            // Fetched at every selection, so the list follows changes made elsewhere.
            manageClass->getClassList();
        }
    } else if (auto catalog = std::dynamic_pointer_cast<TeacherCatalogViewController>(root)) {
        catalog->getCatalogCourseCount();
    }
}

bool TeacherHomeViewController::tabBarIsVisible() const {
    if (!tabBarController_) return false;
    auto bar = tabBarController_->tabBar();
    if (!bar || bar->isHidden()) return false;
    // Hiding slides the bar down, so its position decides. In a view reaching down to 667, a bar
    // starting at 618 is visible; moved to 667 it lies wholly below the edge and is not. The
    // comparison is strict for that reason.
    return bar->frame().minY() < viewIfLoaded()->frame().maxY();
}

void TeacherHomeViewController::setTabBarVisible_animated_completion(
    bool visible, bool animated, std::function<void()> completion) {
    // Asking for the state the bar is already in changes nothing, and the completion is not run in
    // that case.
    if (!tabBarController_ || tabBarIsVisible() == visible) return;
    // The bar slides by its own height over 0.3 s (at once when not animated).
    tabBarController_->setTabBarHidden(!visible, animated);
    if (!completion) return;
    // The completion waits as long as the slide takes, so that it finds the bar at its final
    // place. Without animation it runs before this method returns.
    if (animated)
        base::RunLoop::main().postDelayed(kTabBarAnimationDuration, std::move(completion));
    else
        completion();
}

void TeacherHomeViewController::prefereceSetComplete() {
    // Index 0 is the catalog tab on tablets and phones alike; a change to the tab order in
    // createTabbar has to keep it first or change this number.
    if (tabBarController_) tabBarController_->setSelectedIndex(0);
}

void TeacherHomeViewController::registerChatNotifications() {
    // Removing first keeps the screen registered once, however many logins it lives through.
    unregisterChatNotifications();
    services::ChatClient::sharedInstance().addDelegate(
        std::static_pointer_cast<services::ChatClientDelegate>(
            sharedAs<TeacherHomeViewController>()));
}

void TeacherHomeViewController::unregisterChatNotifications() {
    services::ChatClient::sharedInstance().removeDelegate(this);
}

// --- Identity verification ----------------------------------------------------------------------

void TeacherHomeViewController::prepareAuthCommunicator(std::int64_t tag,
                                                        const std::shared_ptr<ui::View>& hudView,
                                                        const std::string& waitingText) {
    // One communicator serves both verification requests. Each request prepares it anew with its
    // own progress view and text, and the tag set last is what lets the answer handlers tell the
    // two apart.
    if (!authServerCommunicator_)
        authServerCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    authServerCommunicator_->prepare_loadingInView_waitingMessage(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<TeacherHomeViewController>()),
        hudView, waitingText);
    authServerCommunicator_->setTag(tag);
}

void TeacherHomeViewController::checkAuth(const base::Notification& notification) {
    // A locked custom book names itself; the settings screen sends no object.
    if (notification.object.isNumber()) lockBookNumber_ = notification.object.intValue();
    std::shared_ptr<ui::View> hudView;
    // With an object in the notification the progress shows in this screen's view; without one it
    // shows in the view of the window's root.
    if (!notification.object.isNilOrNull()) {
        hudView = view();
    } else if (auto root = teacherHomeRootController()) {
        hudView = root->view();
    }
    prepareAuthCommunicator(kAuthStatusTag, hudView, "正在验证信息");
    // The answer comes back in handleRequestCompletion under kAuthStatusTag, where the status
    // decides whether an upload is asked for.
    authServerCommunicator_->getHasCheckedByUserId(teacherHomeSavedUserIdText());
}

void TeacherHomeViewController::uploadAuth() {
    auto root = teacherHomeRootController();
    if (!root) return;
    // Kept in a member because the manager has to live on while the teacher picks and uploads a
    // picture; it reports back through imageDidUploadToAliYun.
    avatarManager_ =
        UserAvatarManager::initWithLoadingView_targetViewController_type(root->view(), root, 2);
    avatarManager_->setDelegate(
        std::static_pointer_cast<UserAvatarManagerDelegate>(sharedAs<TeacherHomeViewController>()));
    avatarManager_->createCheckAuthActionView();
}

void TeacherHomeViewController::imageDidUploadToAliYun(const base::Value& info) {
    std::shared_ptr<ui::View> hudView;
    if (auto window = ui::Application::sharedApplication().keyWindow()) hudView = window;
    prepareAuthCommunicator(kAuthUploadTag, hudView, "正在上传信息");
    const base::Value path = info.get("destinationPath");
    const base::Value school = info.get("school");
    if (path.isNil() || school.isNil()) return;
    // The picture is already stored by now, so only its path is sent, with the school. The book id
    // is left out if no locked book started the check; a book number of 12 is sent as "12".
    authServerCommunicator_->postPersonInfoByUserId_bookId_school_imagePath(
        teacherHomeSavedUserIdText(),
        lockBookNumber_ ? std::optional<std::string>(std::to_string(*lockBookNumber_))
                        : std::nullopt,
        school.stringValue(), path.stringValue());
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->recordteacherRequestCertificationWithSchool(school.stringValue());
}

void TeacherHomeViewController::showAuthResult(const std::string& title,
                                               const std::string& message) {
    auto alert = ui::AlertView::create(title, message, {}, std::string("确定"));
    alert->show();
}

void TeacherHomeViewController::handleRequestCompletion(net::HttpRequest& request) {
    const std::int64_t tag = request.tag();
    // Requests other than the two of the verification belong to the base class. Without this test
    // their answers would be read as verification results.
    if (tag != kAuthStatusTag && tag != kAuthUploadTag) {
        HomeViewController::handleRequestCompletion(request);
        return;
    }
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    // An answer that is not a dictionary is dropped without a message, since there is neither a
    // status nor a text to read from it.
    if (!answer.isDictionary()) return;
    if (tag == kAuthUploadTag) {
        // The service's own message is shown whatever the outcome of the upload was, and the
        // picking view is closed with it.
        showAuthResult("", answer.get("msg").stringValue());
        if (avatarManager_) avatarManager_->hideCheckAuthView();
        return;
    }
    const base::Value status = answer.get("status");
    if (!status.isString()) return;
    const std::string text = status.stringValue();
    // True only when the window's root is itself this kind of screen; a home placed inside another
    // controller does not count.
    const bool homeAtRoot = std::dynamic_pointer_cast<TeacherHomeViewController>(
                                teacherHomeRootController()) != nullptr;
    // The status is compared as text: "NULL" is a word the service sends, not a missing value,
    // which the string test above has already turned away. It leads straight to the upload.
    if (text == "NULL") {
        uploadAuth();
    } else if (text == "VERIFY_DENY") {
        // A refusal asks for a new proof as well, and with the home at the root the notification
        // list is also fetched.
        uploadAuth();
        if (homeAtRoot) PushManager::getNotificationList();
    } else if (text == "VERIFY_PASS" && homeAtRoot) {
        PushManager::getNotificationList();
    } else {
        // Takes every other status, and also "VERIFY_PASS" when the home is not the window's root;
        // the service's message is then shown directly.
        showAuthResult(kTeacherHomeAuthResultTitle, answer.get("msg").stringValue());
    }
}

void TeacherHomeViewController::handleRequestFail(net::HttpRequest& request) {
    const std::int64_t tag = request.tag();
    if (tag != kAuthStatusTag && tag != kAuthUploadTag) {
        HomeViewController::handleRequestFail(request);
        return;
    }
    // Both verification requests share this message. Nothing is retried, and the book number is
    // kept for a new attempt.
    showAuthResult("", kTeacherHomeRequestFailed);
}

void TeacherHomeViewController::didHasVerify(const base::Notification& notification) {
    // The list is fetched again on several occasions (entering the app, the status check) before
    // the service has taken the read mark, so one result can arrive more than once: it is shown
    // once.
    const base::Value& noticeId = notification.object.get("id");
    // A result without an id cannot be recognised when it comes again, so it is shown each time;
    // one with an id is noted before its alert goes up.
    if (!noticeId.isNilOrNull()) {
        if (std::find(shownVerificationIds_.begin(), shownVerificationIds_.end(), noticeId) !=
            shownVerificationIds_.end())
            return;
        shownVerificationIds_.push_back(noticeId);
    }
    notificationInfo_ = notification.object;
    authAlertView_ =
        ui::AlertView::create(kTeacherHomeAuthResultTitle,
                              notificationInfo_.get("body").stringValue(), {}, std::string("确定"));
    authAlertView_->show();
    const base::Value id = notificationInfo_.get("id");
    // The read mark names the result by its id, so one without an id is shown but not reported
    // back.
    if (!id.isNilOrNull())
        NotificationReadManager::consumeNotificationsWithArray(base::Value::array({id}));
}

// --- Logout -------------------------------------------------------------------------------------

void TeacherHomeViewController::didLogout() {
    // Ends the session on the device, from the chat connection to the tabs, and finishes by
    // presenting the login screen. The screen object itself stays and serves the next login, so
    // what is taken down here must be set up again by didLoginSucceed.
    auto& chat = services::ChatClient::sharedInstance();
    // The device token is unbound along with the logoff, so that chat pushes for this account stop
    // coming to the device.
    chat.asyncLogoffWithUnbindDeviceToken(true);
    // Without this the chat client could log the old account in again by itself at the next start.
    chat.setIsAutoLoginEnabled(false);
    if (maskImageView_) maskImageView_->removeFromSuperview();
    removeTabbar();
    HistoryManager::sharedInstance().setHistoryList(std::nullopt);
    CommonGlobal::sharedInstance().handleLogout();
    PLEDataCollector::recordCurrentUserLogout();
    // A logged-out screen should react to no session events; didLoginSucceed registers the whole
    // set again through addObservers.
    observers_.clear();
    showLogInView(true);
}

void TeacherHomeViewController::handleUnauthorized() {
    // Unbinding the push device comes before didLogout, while the user's login has not yet been
    // let go by handleLogout.
    PushManager::unBindUserAndDevice();
    // A new navigation stack with this screen alone: every pushed screen goes.
    if (auto delegate =
            std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate()))
        delegate->restore();
    else
        AppSwitcher::sharedInstance().restore();
    // A screen still presented would make showLogInView return early and leave the teacher without
    // a login screen. It is dismissed without animation so that it is gone when didLogout gets
    // there.
    if (presentedViewController()) dismissViewControllerAnimated(false);
    didLogout();
}
