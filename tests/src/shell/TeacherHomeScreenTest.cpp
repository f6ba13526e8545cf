// The teacher home screen after a start with a saved login against the local learning service: the
// start-up chain, the tabs per device, the badges, the identity verification, logout and an expired
// login.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "services/CallRecord.h"
#include "services/ChatClient.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/account/LoginViewController.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/chat/TeacherConversationViewController.h"
#include "src/classes/ClassAdministrationViewController.h"
#include "src/classes/ManageClassViewController.h"
#include "src/library/HistoryManager.h"
#include "src/library/TeacherCatalogViewController.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/shell/NoRotateTabBarController.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"
#include "ui/Window.h"

namespace {

// Starts the app against the fixture's local service, then checks the teacher home screen through
// its view controllers, the requests the service recorded and the calls in CallRecord. What a
// start depends on (device, edition, saved login, route overrides, observers) has to be in place
// before launch() runs. After that the tests post notifications or call the home screen directly,
// and let the main run loop work where an answer or a transition has to arrive. Both launch
// helpers fill `delegate`, which home() and the later root lookups read, so a launch has to come
// first.
class TeacherHomeScreenTest : public shelltest::LocalServiceLaunchTest {
  protected:
    // Starts the app with the teacher's saved login on `device` and waits for the tab bar.
    std::shared_ptr<TeacherHomeViewController> launch(const std::string& device = "tablet",
                                                      bool dismissVerifyNotice = true) {
        // The device is chosen before the start because the tab bar is built for it: three tabs on
        // the tablet, four on the phone.
        ui::DeviceProfile::select(device);
        editiontest::useTeacherEdition();
        CommonInfoPersistenceManager::setServerId(1);
        CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
        // The current user name is set beside the saved one. With an empty current name the start
        // goes to the login screen even when a token is saved, as
        // ASavedTokenWithoutAUserNameShowsTheLogin checks.
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        CommonInfoPersistenceManager::saveUserId(base::Value(1001));
        delegate = std::make_shared<AppDelegate>();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate);
        app.simulateLaunch();
        auto h = home();
        // home() gives null when the window's root is no navigation stack or its first screen is
        // not the teacher home. Leaving here keeps the wait below from reading through a null
        // screen.
        if (!h) return nullptr;
        // The outcome of the wait is not looked at: after 20 seconds without a tab bar the screen
        // is returned all the same, so callers assert tabBarController() themselves. The further
        // second lets work that follows the tabs, such as the notice alert, take place.
        base::RunLoop::main().runUntil([&] { return h->tabBarController() != nullptr; }, 20);
        base::RunLoop::main().runFor(1);
        if (dismissVerifyNotice) {
            ui::testing::AlertDriver alerts;
            // Presses away verification results for as long as one is in front. An alert with
            // another title ends the loop and stays up, so a test still sees it.
            while (auto front = alerts.frontAlert()) {
                if (front->title != "身份认证结果") break;
                alerts.pressButton("确定");
            }
        }
        return h;
    }
    // Starts the teacher edition (already chosen) with no user name saved and lets it settle.
    std::shared_ptr<TeacherHomeViewController> launchWithoutAUser() {
        // Empties the current name but leaves a saved token alone, so a test can save one
        // beforehand. No tab bar is expected without a user, hence a fixed second of run loop
        // instead of a wait for the tabs.
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(""));
        delegate = std::make_shared<AppDelegate>();
        ui::Application::sharedApplication().setDelegate(delegate);
        ui::Application::sharedApplication().simulateLaunch();
        base::RunLoop::main().runFor(1);
        return home();
    }
    std::shared_ptr<TeacherHomeViewController> home() const {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            delegate->window()->rootViewController());
        // Takes the bottom of the stack, not the top, so the home screen is found even with
        // another screen pushed over it. The emptiness check comes first because front() on an
        // empty vector is undefined.
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<TeacherHomeViewController>(nav->viewControllers().front());
    }
    // Gives null if the chat client runs on another transport. The tests call deliver() on the
    // result directly, so they rely on the loopback transport being installed.
    static std::shared_ptr<services::LoopbackChatTransport> chatService() {
        return std::dynamic_pointer_cast<services::LoopbackChatTransport>(
            services::ChatClient::sharedInstance().transport());
    }
    // Reads the titles in tab order. The tab bar must exist already, as its pointer is not checked
    // here.
    static std::vector<std::string> tabTitles(const TeacherHomeViewController& h) {
        std::vector<std::string> titles;
        for (const auto& vc : h.tabBarController()->viewControllers())
            titles.push_back(vc->tabBarItem()->title());
        return titles;
    }
    static std::string badge(const std::shared_ptr<ui::ViewController>& vc) {
        return vc ? vc->tabBarItem()->badgeValue() : "<none>";
    }

    void checkStartUpChain(const char* failingPath);
    void checkTabs(const char* device, std::vector<std::string> titles, const char* classScreen,
                   ui::InterfaceOrientationMask orientations, const char* png);

    std::shared_ptr<AppDelegate> delegate;
};

// The chain account information -> chat login -> stores -> resource check -> update check ->
// tabs, with one step failing or none.
void TeacherHomeScreenTest::checkStartUpChain(const char* failingPath) {
    // Null means that no step fails. The override is set before the launch, since the requests it
    // is meant for go out during the start-up.
    if (failingPath) server_.setOverride(failingPath, devserver::RouteOverride::answering(500));
    // What the service had seen when the tabs were made.
    std::vector<std::string> seenAtTabs;
    base::NotificationCenter::defaultCenter().addObserver(
        this, "MsgDidUnreadCountChanged", [&](const base::Notification&) {
            // Keeps the first non-empty snapshot. Later posts of the notification return here, so
            // requests made after the tabs appeared cannot slip into the order checked below.
            if (!seenAtTabs.empty()) return;
            for (const auto& r : server_.requests()) seenAtTabs.push_back(r.path);
        });
    auto h = launch();
    ASSERT_TRUE(h);
    ASSERT_TRUE(h->tabBarController()) << "the tabs come whatever failed";
    // Index of the first request for a path, or -1 if it had not been made by the snapshot. With
    // /user/me at 0 and /assets/res/res.version at 1 the order check passes; a version request not
    // yet made gives -1 and fails it. A request answered with 500 must be found as well, because
    // the same checks run for the failing paths.
    auto position = [&](const std::string& path) {
        for (std::size_t i = 0; i < seenAtTabs.size(); ++i)
            if (seenAtTabs[i] == path) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_GE(position("/user/me"), 0);
    EXPECT_GT(position("/assets/res/res.version"), position("/user/me"));
    const auto calls = services::CallRecord::texts();
    const long chatLogin =
        shelltest::indexOf(calls, "ChatClient.asyncLoginWithUsername_password_completion");
    const long bind = shelltest::indexOf(calls, "PushManager.bindUserAndDevice");
    EXPECT_GE(chatLogin, 0);
    // Since chatLogin is known to be 0 or more, this also proves that the bind took place: a
    // missing call has index -1, and 3 < -1 fails. The chain of comparisons further down proves
    // the presence of its later calls in the same way.
    EXPECT_LT(chatLogin, bind);
    // After the chat login: the activities, then the per-user containers with the class
    // friendships, then (after the resource check) the update check.
    const long activities =
        shelltest::indexOf(calls, "PLEActivityManager.showActivitiesWithController");
    const long friendships =
        shelltest::indexOf(calls, "UserFriendShipManager.buildCurrentLoginUserClassFriendsShip");
    EXPECT_LT(chatLogin, activities);
    EXPECT_LT(activities, friendships);
    EXPECT_LT(friendships, shelltest::indexOf(calls, "AppUpdateChecker.checkUpdate"));
    // The launch asks for the notifications too; the home screen asks again after the bind.
    EXPECT_NE(std::find(calls.begin() + std::max(bind, 0L), calls.end(),
                        "PushManager.getNotificationList"),
              calls.end());
    EXPECT_TRUE(TeacherStorageWrapper::sharedInstance()->isOpen());
    EXPECT_EQ(TeacherGlobal::sharedInstance().mainViewController(), h);
    EXPECT_TRUE(h->navigationController()->isNavigationBarHidden());
    EXPECT_EQ(base::UserDefaults::standard().objectForKey("TeacherConnectGuide"),
              base::Value(true));
    // The chat login state and the single bind request are claimed just for the run without a
    // failure. The checks above hold for the failing runs too.
    if (!failingPath) {
        EXPECT_EQ(TeacherGlobal::sharedInstance().chatLoginState(), 1);
        EXPECT_EQ(server_.requestsTo("/relationship/bind").size(), 1u);
    }
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(TeacherHomeScreenTest, StartUpChainRunsInOrder) {
    checkStartUpChain(nullptr);
}
TEST_F(TeacherHomeScreenTest, StartUpChainGoesOnWithoutTheAccountInformation) {
    checkStartUpChain("/user/me");
}
TEST_F(TeacherHomeScreenTest, StartUpChainGoesOnWithoutTheResourceVersion) {
    checkStartUpChain("/assets/res/res.version");
}

// A device that an older version laid out with everything directly in Documents: the launch
// moves it into the edition folder before the start-up chain writes there (the first-login marks)
// and before the stores open.
TEST_F(TeacherHomeScreenTest, StartUpMovesAnOlderLayoutBeforeTheStoresOpen) {
    // The same edition, server id and user name that launch() sets again later. They are chosen
    // here first so that the paths worked out below belong to the user who is about to start.
    editiontest::useTeacherEdition();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    // The old layout is Documents/<host>/teacher/notes.txt, with <host> taken from the last part
    // of today's host path, so the test follows whatever name PathTools gives it.
    const std::string host = base::lastPathComponent(*PathTools::getHostStorageInfoPath());
    const std::string docs = PathTools::getDocumentDirectoryPath();
    ASSERT_TRUE(base::FileManager::writeFileAtomically(docs + "/" + host + "/teacher/notes.txt",
                                                       std::string_view("old notes")));
    ASSERT_TRUE(base::FileManager::createDirectory(PathTools::getAppDataRootPath()));
    // A precondition: the app document path must not exist yet, or the device would not be one
    // that still has just the old layout.
    ASSERT_FALSE(base::FileManager::exists(PathTools::getAppDocumentPath()));

    ASSERT_TRUE(launch());
    // The text found at the new place together with the old host folder being gone shows a move. A
    // copy would pass the first check and fail the second.
    EXPECT_EQ(base::FileManager::readText(*PathTools::getUserStorageInfoPath() + "/notes.txt"),
              "old notes");
    EXPECT_FALSE(base::FileManager::exists(docs + "/" + host));
    EXPECT_TRUE(TeacherStorageWrapper::sharedInstance()->isOpen());
}

// The tabs for a device, with a screenshot of the home screen as the teacher first sees it.
void TeacherHomeScreenTest::checkTabs(const char* device, std::vector<std::string> titles,
                                      const char* classScreen,
                                      ui::InterfaceOrientationMask orientations, const char* png) {
    // The verification notice is left on the screen (false), because the checks below look at it
    // and press it themselves.
    auto h = launch(device, false);
    ASSERT_TRUE(h && h->tabBarController());
    // The verification result the service lists greets the teacher, and is reported consumed.
    ui::testing::AlertDriver alerts;
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->title, "身份认证结果");
    alerts.pressButton("确定");
    // One report whose detail is exactly the list [9] is enough. Reports with other details are
    // passed over, since the loop combines the comparisons with "or".
    bool consumed = false;
    for (const auto& call : services::CallRecord::callsOf("NotificationReadManager"))
        consumed |= call.detail == base::Value::array({base::Value(9)});
    EXPECT_TRUE(consumed);

    EXPECT_EQ(tabTitles(*h), titles);
    EXPECT_EQ(h->classVC()->className(), classScreen);
    EXPECT_EQ(h->tabBarController()->supportedInterfaceOrientations(), orientations);
    EXPECT_EQ(h->supportedInterfaceOrientations(), orientations);
    EXPECT_EQ(h->tabBarController()->tabBar()->barTintColor(), gfx::Color::white());
    const auto item = h->tabBarController()->viewControllers()[0]->tabBarItem();
    EXPECT_EQ(item->titleTextAttributesForState(ui::ControlState::Selected).foregroundColor,
              gfx::Color::black());
    EXPECT_EQ(h->tabBarController()->view()->frame(), h->view()->frame());
    // getenv gives null when the variable is not set, and a std::string cannot be built from null.
    // The picture then goes to the working directory, for example ./teacher-home-tablet.png.
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    EXPECT_TRUE(ui::testing::UIDriver().screenshot(std::string(dir ? dir : ".") + "/" + png));
}

TEST_F(TeacherHomeScreenTest, TabletHasThreeTabs) {
    // The tablet has no messages tab, so its unread count goes to the class tab and to the message
    // button inside that screen, which TabletShowsUnreadOnTheClassTabAndItsMessageButton checks.
    checkTabs("tablet", {"课程", "班级", "我"}, "ManageClassViewController", 24,
              "teacher-home-tablet.png");
}
TEST_F(TeacherHomeScreenTest, PhoneHasFourTabsWithTheMessages) {
    checkTabs("phone-4.7", {"课程", "班级", "消息", "我"}, "ClassAdministrationViewController", 6,
              "teacher-home-phone.png");
    // The class tab's page (a web page in a web view) is tested with the screen itself
    // (ClassAdministrationTest), where the web engine runs.
}

TEST_F(TeacherHomeScreenTest, TabletShowsUnreadOnTheClassTabAndItsMessageButton) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // The cast succeeds on the tablet; the phone puts a ClassAdministrationViewController in this
    // place.
    auto manageClass = std::dynamic_pointer_cast<ManageClassViewController>(h->classVC());
    ASSERT_TRUE(manageClass);
    // Counting begins after the launch, so announcements made during the start-up do not add to
    // the number checked at the end.
    int changed = 0;
    base::NotificationCenter::defaultCenter().addObserver(
        this, "MsgDidUnreadCountChanged", [&](const base::Notification&) { ++changed; });

    // A friend request with nothing unread: "new", gone when the request is handled.
    base::NotificationCenter::defaultCenter().post("MsgFindNewRelationShip");
    EXPECT_EQ(badge(h->manageUnc()), "new");
    // A friend request marks the tab but is not a message, so the message button inside the class
    // screen stays without a badge.
    EXPECT_FALSE(manageClass->msgButtonBadgeValue());
    base::NotificationCenter::defaultCenter().post("MsgFindNewRelationShipDone");
    EXPECT_EQ(badge(h->manageUnc()), "");

    services::ChatMessage m;
    m.from = m.conversationChatter = "student_2001";
    m.messageBodies = {{services::ChatBodyType::Text, "老师好"}};
    // "u1001" is the chat name of the signed-in teacher. Delivering the same message object twice
    // counts as two unread messages, which is where the "2" on the tab, the button and the
    // application icon comes from.
    chatService()->deliver("u1001", m);
    chatService()->deliver("u1001", m);
    // The badges are read after the loop has gone idle, so that whatever the deliveries have
    // queued has been handled.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(badge(h->manageUnc()), "2");
    EXPECT_EQ(manageClass->msgButtonBadgeValue(), "2");
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 2);
    // Four things happened since counting began: the request, its completion and two messages.
    // Further announcements are accepted, hence at least 4 and not exactly 4.
    EXPECT_GE(changed, 4);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(TeacherHomeScreenTest, PhoneBadgesTheMessagesTabAndConsumesHandledNotices) {
    auto h = launch("phone-4.7");
    ASSERT_TRUE(h && h->tabBarController());
    const auto& tabs = h->tabBarController()->viewControllers();
    ASSERT_EQ(tabs.size(), 4u);
    // Forgets the calls of the start-up, so a consumed report found below was caused by the
    // message.
    services::CallRecord::clear();
    services::ChatMessage m;
    m.from = m.conversationChatter = "student_2001";
    // A picture without text counts as unread just like a text message.
    m.messageBodies = {{services::ChatBodyType::Image, ""}};
    chatService()->deliver("u1001", m);
    base::RunLoop::main().runUntilIdle();
    // On the phone index 1 is the class tab and index 2 the messages tab. The count belongs to the
    // messages tab and leaves the class tab empty.
    EXPECT_EQ(badge(tabs[2]), "1");
    EXPECT_EQ(badge(tabs[1]), "");
    // No friend request: the locally listed notices (none here) are reported consumed, which
    // resends the ones consumed earlier.
    const auto consumed = services::CallRecord::callsOf("NotificationReadManager");
    ASSERT_FALSE(consumed.empty());
    EXPECT_EQ(consumed.back().detail, base::Value::array());

    // The two badges are independent: the request puts "new" on the class tab while the messages
    // tab keeps its "1".
    base::NotificationCenter::defaultCenter().post("MsgFindNewRelationShip");
    EXPECT_EQ(badge(tabs[1]), "new");
    EXPECT_EQ(badge(tabs[2]), "1");
}

// Before the tab bar exists (the login still shown) a phone's badge refresh still settles the
// locally listed notices.
TEST_F(TeacherHomeScreenTest, PhoneBadgeRefreshBeforeTheTabsStillConsumesTheNotices) {
    // launchWithoutAUser() chooses neither device nor edition, so both are set before it.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    editiontest::useTeacherEdition();
    auto h = launchWithoutAUser();
    ASSERT_TRUE(h);
    ASSERT_FALSE(h->tabBarController());
    services::CallRecord::clear();
    // Called directly with no tab bar to put a badge on. Exactly one report with an empty list
    // must follow, so returning early for the missing tab bar would break this test.
    h->setupUnreadMessageCount();
    const auto consumed = services::CallRecord::callsOf("NotificationReadManager");
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0].detail, base::Value::array());
}

TEST_F(TeacherHomeScreenTest, UnauthorizedDropsPushedScreensAndShowsTheLogin) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // The tab bar's view is kept here because the check further down needs it after the home
    // screen may have let go of its controller.
    auto tabView = h->tabBarController()->view();
    h->navigationController()->pushViewController(ui::ViewController::create(), false);
    base::RunLoop::main().runFor(1);
    // Holding the old stack keeps it alive, so a new one cannot be given the same address and the
    // inequality below means a different object.
    auto oldNav = h->navigationController();
    // With an empty record, index 0 below means that unbinding the device is the first recorded
    // call after the login has expired.
    services::CallRecord::clear();

    base::NotificationCenter::defaultCenter().post("Unauthorized");
    base::RunLoop::main().runFor(1);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        delegate->window()->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_NE(nav, oldNav);
    // The new stack holds the same home screen object and nothing else, which shows both that the
    // screen is reused and that the pushed one is gone.
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{h}));
    EXPECT_FALSE(tabView->superview());
    ASSERT_TRUE(h->presentedViewController());
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(h->presentedViewController()));
    // No saved token and an empty one count the same here: both come out with size 0.
    EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId().value_or("").size());
    EXPECT_FALSE(services::ChatClient::sharedInstance().isLoggedIn());
    EXPECT_EQ(shelltest::indexOf(services::CallRecord::texts(), "PushManager.unBindUserAndDevice"),
              0);
    // Observed no more until the next login adds the observers again.
    base::NotificationCenter::defaultCenter().post("Unauthorized");
    // Neither notice may have an effect now. A second logout would replace the root again or raise
    // the unbind count above 1.
    base::NotificationCenter::defaultCenter().post("MsgLogout");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::NavigationController>(
                  delegate->window()->rootViewController()),
              nav);
    auto calls = services::CallRecord::texts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "PushManager.unBindUserAndDevice"), 1);
}

TEST_F(TeacherHomeScreenTest, LoggingOutAndInAgainBuildsANewTabBar) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // Both old objects are held until the end, so that the comparisons after the second login are
    // made against objects that still exist.
    const auto oldTabs = h->tabBarController();
    const auto oldCatalog = h->catalogChooseVC();
    // Puts one entry in the history first; without it, finding no list after the logout would
    // prove nothing.
    HistoryManager::sharedInstance().setHistoryList(
        HistoryManager::HistoryList{std::make_shared<HistoryInfo>()});
    base::NotificationCenter::defaultCenter().post("MsgLogout");
    base::RunLoop::main().runFor(1);
    EXPECT_FALSE(oldTabs->view()->superview());
    EXPECT_FALSE(HistoryManager::sharedInstance().historyList()) << "the history goes";
    ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(h->presentedViewController()));
    EXPECT_TRUE(h->maskImageView() && h->maskImageView()->superview());
    EXPECT_FALSE(services::ChatClient::sharedInstance().isAutoLoginEnabled());

    // What the login screen saves, then its report of a successful login.
    CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    // The login screen is taken down before the success is reported, so the start-up that the
    // report sets off runs with nothing presented over the home screen.
    h->loginViewControllerWillDismiss();
    h->dismissViewControllerAnimated(false);
    h->didLoginSucceed();
    base::RunLoop::main().runUntil(
        [&] { return h->tabBarController() && h->tabBarController() != oldTabs; }, 20);
    ASSERT_NE(h->tabBarController(), oldTabs);
    EXPECT_NE(h->catalogChooseVC(), oldCatalog);
    EXPECT_EQ(h->tabBarController()->view()->superview(), h->view());
    EXPECT_EQ(CommonGlobal::sharedInstance().currentUsername(), "teacher");
}

TEST_F(TeacherHomeScreenTest, NotificationsMoveTheTabBarAndSelectTheCourses) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // Moves away from the first tab, so that index 0 after the notice is a change and not the
    // starting state.
    h->tabBarController()->setSelectedIndex(2);
    base::NotificationCenter::defaultCenter().post("MsgPrefereceSetComplete");
    EXPECT_EQ(h->tabBarController()->selectedIndex(), 0);

    EXPECT_TRUE(h->tabBarIsVisible());
    base::NotificationCenter::defaultCenter().post("HideTabbar");
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(h->tabBarIsVisible());
    base::NotificationCenter::defaultCenter().post("ShowTabbar");
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(h->tabBarIsVisible());

    // The odd spelling belongs to the notification's name. Observers are found by the exact
    // string, so correcting it here alone would leave the post without a receiver.
    base::NotificationCenter::defaultCenter().post("addManageClassTabBarNewBadage");
    EXPECT_EQ(badge(h->manageUnc()), "new");
}

TEST_F(TeacherHomeScreenTest, VerificationStatusAnswers) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // One answer of the status request and what the teacher should see. A null alertTitle means no
    // alert, while \"\" means an alert whose title is empty: the "failed" row answers 500 and
    // expects such an alert with its message.
    struct Case {
        const char* name;
        int status;  // > 0: the service answers this status
        const char* json;
        bool uploadView;
        const char* alertTitle;  // nullptr: no alert
        const char* alertMessage;
    } cases[] = {
        {"nothing on record", 0, R"({"status":"NULL","msg":"x"})", true, nullptr, ""},
        {"denied", 0, R"({"status":"VERIFY_DENY","msg":"x"})", true, nullptr, ""},
        // The window's root is the navigation stack, never this screen: the result is shown.
        {"passed", 0, R"({"status":"VERIFY_PASS","msg":"已通过"})", false, "身份认证结果",
         "已通过"},
        {"checking", 0, R"({"status":"VERIFY_CHECKING","msg":"审核中"})", false, "身份认证结果",
         "审核中"},
        {"status no text", 0, R"({"status":3,"msg":"x"})", false, nullptr, ""},
        {"no dictionary", 0, R"(["VERIFY_PASS"])", false, nullptr, ""},
        {"failed", 500, "", false, "", "请求失败，请稍后重试"},
    };
    ui::testing::AlertDriver alerts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::RouteOverride o;
        o.status = c.status;
        o.jsonBody = c.json;
        // Limited to GET because the certificate upload posts to the same path.
        server_.setOverride("/authentication", o, "GET");
        server_.clearRequests();
        // An upload view is recognised by a new avatar manager. Comparing with the one from before
        // the round, not with null, matters from the second row on: "denied" must create another
        // although "nothing on record" has already left one.
        const auto avatarBefore = h->avatarManager();
        base::NotificationCenter::defaultCenter().post("MsgShowAccessCheck");
        base::RunLoop::main().runUntil([&] { return !h->authServerCommunicator()->isRunning(); },
                                       10);
        base::RunLoop::main().runFor(1);
        const auto sent = server_.requestsTo("/authentication");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].queryValue("user_id"), "1001");
        EXPECT_EQ(h->avatarManager() != avatarBefore, c.uploadView);
        const auto front = alerts.frontAlert();
        // Stops the test if an alert is there without being expected or the other way round. Past
        // this line a present alert implies a title in the table, so the comparison never meets a
        // null.
        ASSERT_EQ(front.has_value(), c.alertTitle != nullptr);
        if (front) {
            EXPECT_EQ(front->title, c.alertTitle);
            EXPECT_EQ(front->message, c.alertMessage);
            alerts.pressButtonAtIndex(0);
        }
        // Takes the upload view down so that it does not stay over the screen in the next round.
        if (h->avatarManager()) h->avatarManager()->hideCheckAuthView();
    }
}

// The notification list is fetched on entering the app and after status checks, before the read
// mark has reached the service: a result that arrives again is not shown a second time.
TEST_F(TeacherHomeScreenTest, AVerificationResultIsShownOnceHoweverOftenItArrives) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    ui::testing::AlertDriver alerts;
    auto& center = base::NotificationCenter::defaultCenter();
    const auto notice = [](int id, const char* body) {
        base::Value v = base::Value::dictionary();
        v.set("id", base::Value(id));
        v.set("type", base::Value("VERIFY_PASS"));
        v.set("body", base::Value(body));
        return v;
    };
    // The alert is looked for straight after the post, without running the loop, so the notice has
    // to be handled while it is being posted.
    center.post("MsgDidHasVerify", notice(21, "已通过"));
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->message, "已通过");
    alerts.pressButton("确定");
    center.post("MsgDidHasVerify", notice(21, "已通过"));
    EXPECT_FALSE(alerts.frontAlert()) << "the same result again";
    // Id and text differ from the first notice but the type is again VERIFY_PASS, so the type
    // alone must not mark a result as already shown.
    center.post("MsgDidHasVerify", notice(22, "已拒绝"));
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->message, "已拒绝");
    alerts.pressButton("确定");
}

TEST_F(TeacherHomeScreenTest, CertificateUploadSendsTheSchoolAndTheLockedBook) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // The notice carries book 42, and the upload report below does not name a book. The "42" in
    // the form therefore shows that the home screen kept the number from this notice.
    base::NotificationCenter::defaultCenter().post("MsgShowAccessCheck", base::Value(42));
    base::RunLoop::main().runUntil([&] { return !h->authServerCommunicator()->isRunning(); }, 10);
    base::RunLoop::main().runFor(1);
    ui::testing::AlertDriver alerts;
    // The answer to the status check may have raised an alert. It is pressed away so that the one
    // found at the end comes from the upload.
    if (alerts.frontAlert()) alerts.pressButtonAtIndex(0);
    server_.clearRequests();
    // Reports a finished picture upload directly, without sending a picture. Its destinationPath
    // has to reach the service as img_path.
    h->imageDidUploadToAliYun(
        base::Value::dictionary({{"destinationPath", "auth/1001.jpg"}, {"school", "实验小学"}}));
    base::RunLoop::main().runUntil([&] { return !h->authServerCommunicator()->isRunning(); }, 10);
    base::RunLoop::main().runFor(1);
    const auto sent = server_.requestsTo("/authentication");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].formValue("school"), "实验小学");
    EXPECT_EQ(sent[0].formValue("book_id"), "42");
    EXPECT_EQ(sent[0].formValue("img_path"), "auth/1001.jpg");
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->title, "");
}

}  // namespace

namespace {

TEST_F(TeacherHomeScreenTest, ASavedTokenWithoutAUserNameShowsTheLogin) {
    editiontest::useTeacherEdition();
    // The token is one the service issued, so the login screen below is due to the missing name.
    // The start does not try the token at all: /user/me is never asked.
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    auto h = launchWithoutAUser();
    ASSERT_TRUE(h);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(h->presentedViewController()));
    EXPECT_TRUE(server_.requestsTo("/user/me").empty());
    EXPECT_FALSE(h->tabBarController());
}

TEST_F(TeacherHomeScreenTest, PasswordChangePromptLetsTheTeacherGoOnOrChangeFirst) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    ui::testing::AlertDriver alerts;
    // The button pressed on the prompt and whether the password form should open after it.
    struct Case {
        const char* button;
        bool formShown;
    } cases[] = {{"暂不修改", false}, {"去修改", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        server_.clearRequests();
        // Taken anew in each round, because the round before has already replaced the tab bar.
        const auto tabs = h->tabBarController();
        h->notifyModifyPassword("请修改初始密码");
        ASSERT_TRUE(alerts.frontAlert());
        EXPECT_EQ(alerts.frontAlert()->title, "提示");
        EXPECT_EQ(alerts.frontAlert()->message, "请修改初始密码");
        EXPECT_EQ(alerts.frontAlert()->buttons, (std::vector<std::string>{"暂不修改", "去修改"}));
        alerts.pressButton(c.button);
        base::RunLoop::main().runFor(1);
        // The form is looked for on the window's root, which is the navigation stack and not the
        // home screen itself.
        auto root =
            std::dynamic_pointer_cast<ui::ViewController>(delegate->window()->rootViewController());
        auto form = root ? std::dynamic_pointer_cast<ui::NavigationController>(
                               root->presentedViewController())
                         : nullptr;
        EXPECT_EQ(form != nullptr, c.formShown);
        if (form) {
            auto modify =
                std::dynamic_pointer_cast<ModifyPasswordViewController>(form->topViewController());
            ASSERT_TRUE(modify);
            EXPECT_EQ(modify->buttonColor(), gfx::Color::black());
            EXPECT_TRUE(server_.requestsTo("/user/me").empty()) << "not before the change";
            // Leaves the form without changing the password. The start-up goes on from here:
            // /user/me has 0 requests while the form is open and 1 afterwards, the same total as
            // for the other button.
            modify->clickBack();
            base::RunLoop::main().runFor(1);
        }
        // Either way the start-up runs: account information and a new tab bar.
        base::RunLoop::main().runUntil([&] { return h->tabBarController() != tabs; }, 20);
        EXPECT_EQ(server_.requestsTo("/user/me").size(), 1u);
        EXPECT_NE(h->tabBarController(), tabs);
        while (alerts.frontAlert()) alerts.pressButtonAtIndex(0);
    }
}

TEST_F(TeacherHomeScreenTest, FirstVisitOfTheClassTabOnATabletMarksItsHelpSeen) {
    auto h = launch("tablet");
    ASSERT_TRUE(h && h->tabBarController());
    // Checked before the visit to show that the start alone does not use up the first-time mark.
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("_manageClassFirst"));
    // Index 1 is the class tab, the second of the tablet's three.
    h->tabBarController()->userSelectedIndex(1);
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("_manageClassFirst"));
    const auto calls = services::CallRecord::texts();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UserChatManager.getFriendsList"), calls.end());
}

}  // namespace

namespace {

TEST_F(TeacherHomeScreenTest, ServerNoticesReachTheClassTabAndTheCourseRecommendations) {
    devserver::RouteOverride list;
    // Four notices with four outcomes: the application gives the class tab its "new", the
    // recommendation is passed on as a list of one, the result without an id raises no alert, and
    // the unknown type must not disturb the others.
    list.jsonBody =
        R"([{"id":3,"type":"USER_RELATIONSHIP_APPLY","source":{"id":2001,"type":"STUDENT"}},
                        {"id":4,"type":"COURSE_RECOMMEND","source":{"id":1}},
                        {"type":"VERIFY_PASS","body":"no id: skipped"},
                        {"id":5,"type":"SOMETHING_NEW"}])";
    server_.setOverride("/notification/list", list, "GET");
    std::vector<std::size_t> recommended;
    // Added before the launch, because the notices are fetched during the start-up. The sizes go
    // into a list since the post may come more than once, and the last one is compared.
    base::NotificationCenter::defaultCenter().addObserver(
        this, "MsgTeacherRecommendNewCourse",
        [&](const base::Notification& n) { recommended.push_back(n.object.items().size()); });
    // With false, launch() presses no alert away, so finding none below means that none was shown.
    auto h = launch("tablet", false);
    ASSERT_TRUE(h && h->tabBarController());
    EXPECT_FALSE(ui::testing::AlertDriver().frontAlert()) << "no verification notice";
    EXPECT_EQ(badge(h->manageUnc()), "new");
    EXPECT_TRUE(h->hasNewRelationShip());
    ASSERT_FALSE(recommended.empty());
    EXPECT_EQ(recommended.back(), 1u);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
