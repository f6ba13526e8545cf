/*
 * Runs the application delegate through a simulated application and checks what it leaves behind:
 * recorded service calls, stored defaults, the window's content, alerts and background tasks. The
 * fixture resets the shared world first, because the application, the service clients and the
 * notification center are singletons that would carry state from one test into the next. Most
 * tests then call launch(), which hands back the live delegate, and go on to call its lifecycle
 * methods or post notifications to it. Order matters: a background task must be open before the
 * upload reports are posted, and the return to the foreground must come before the activation.
 */
#include "src/shell/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../EditionTestSupport.h"
#include "ShellTestWorld.h"
#include "base/FileManager.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/account/TeacherLoginViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/chat/PushManager.h"
#include "src/rewards/UserStarsManager.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/tracking/DataCollectionConnectionQueue.h"
#include "testing/AlertDriver.h"
#include "ui/NavigationController.h"

namespace {

class AppDelegateTest : public ::testing::Test {
  protected:
    void SetUp() override { shelltest::resetWorld(); }

    // The delegate has to be set before simulateLaunch(), since the launch is delivered to it. The
    // main loop then runs for one second so that work the launch put off, such as timers and
    // posted tasks, is done before a test looks at the result.
    std::shared_ptr<AppDelegate> launch() {
        auto delegate = std::make_shared<AppDelegate>();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate);
        app.simulateLaunch();
        base::RunLoop::main().runFor(1.0);
        return delegate;
    }

    // Gives the screen on top of the navigation stack, not one presented over it. A root that is
    // no navigation controller gives null, so callers assert on the result before they use it.
    std::shared_ptr<ui::ViewController> rootTop(const AppDelegate& d) {
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(d.window()->rootViewController());
        return nav ? nav->topViewController() : nullptr;
    }
};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder) {
    launch();
    const auto calls = services::CallRecord::texts();
    // Only the relative order of these entries is fixed; other recorded calls may lie between
    // them. The numbers at the ends of the lines are launch steps, and one step can leave several
    // entries, as step 7 does.
    const std::vector<std::string> order = {
        "EventReporter.reportStartAppEvent",                         // 1
        "PushManager.uploadDeviceToken",                             // 3
        "CrashReporter.startWithAPIKey",                             // 4
        "PushClient.registerForRemoteNotificationTypes_categories",  // 5
        "PushClient.setupWithOption",
        "DataCollectionQueueInfoGetter.getDataCollectionQueueInfo",  // 7
        "PLETabulon.startForMQS",
        "DataCollection.startWithAppkey_userId_device_hostInfo",
        "ChatClient.registerSDKWithAppKey_apnsCertName",         // 8
        "ChatClient.application_didFinishLaunchingWithOptions",  // 9
        "DataCollection.updateAppkey",                           // 12: switchApp
        "UsageAnalytics.startWithAppkey_reportPolicy_channelId",
        "PushManager.getNotificationList",  // 13
        "NotificationReadManager.consumeNotificationsWithArray",
        "WordsLearningRecorder.uploadSavedWordInfo",
        "AppUpdateChecker.checkUpdateWhenEnterForeground",
    };
    // Starting at -1 lets the first expected call sit at index 0.
    long last = -1;
    for (const auto& call : order) {
        const long at = shelltest::indexOf(calls, call);
        // A call that was never recorded stops the test here, before its negative index could be
        // stored as the new lower bound.
        ASSERT_GE(at, 0) << call;
        // The comparison is strict, so one recorded call cannot stand for two entries of the list.
        EXPECT_GT(at, last) << call << " out of order";
        last = at;
    }
    // Step 10 forwards the launch notification, which the application posts after the delegate.
    EXPECT_GE(shelltest::indexOf(calls, "ChatClient.applicationDidFinishLaunching"), 0);
    EXPECT_EQ(services::PushClient::sharedInstance().registeredTypes(), 7u);
    EXPECT_TRUE(services::CrashReporter::sharedInstance().isStarted());
    // The chat client is registered once, with the saved server's key.
    EXPECT_EQ(
        std::count(calls.begin(), calls.end(), "ChatClient.registerSDKWithAppKey_apnsCertName"), 1);
}

TEST_F(AppDelegateTest, FirstLaunchStoresTeacherEditionAndGuideKeyAndShowsLoginOverHome) {
    auto delegate = launch();
    auto& defaults = base::UserDefaults::standard();
    // With nothing stored beforehand the launch itself settles on 1, the teacher edition.
    EXPECT_EQ(defaults.integerForKey("AppType"), 1);
    EXPECT_TRUE(defaults.boolForKey(AppDelegate::getNewVersionGuideKey()));
    // The collectors started with the key read before the edition was stored; the behaviour
    // collector is re-keyed by the switch.
    EXPECT_EQ(DataCollection::sharedInstance().appKey(), "com.pelinoredu.teacher");
    // The login screen is presented over the home screen and not pushed, so the home is still the
    // top of the navigation stack and the login is found as its presented controller.
    auto home = std::dynamic_pointer_cast<TeacherHomeViewController>(rootTop(*delegate));
    ASSERT_TRUE(home);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TeacherLoginViewController>(home->presentedViewController()));
    EXPECT_EQ(services::UsageAnalytics::sharedInstance().channelId(), "App Store");
    EXPECT_EQ(services::UsageAnalytics::sharedInstance().reportPolicy(), 1);
    EXPECT_TRUE(StudentGlobal::sharedInstance().needShowRecommendCoursesTips());
    EXPECT_EQ(delegate->window()->subviews().size(), 1u) << "no new-version help on a first launch";
}

// A device laid out by the oldest version (the saved user's files in Documents/<user>, the login
// history directly in Documents, no app data root): the launch moves it into the edition that the
// launch settles (none is stored yet), before the login screen reads the history.
TEST_F(AppDelegateTest, FirstLaunchMovesTheOldestLayoutIntoTheSettledEdition) {
    // The name goes into both the saved settings and the running global state, so whichever of the
    // two the path lookup reads, it finds the same user.
    CommonInfoPersistenceManager::saveUsername(std::string("lin"));
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("lin"));
    const std::string docs = PathTools::getDocumentDirectoryPath();
    // The two files get different texts and places: one belongs to the user's own folder, the
    // other lies directly in Documents. The move has to handle both.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(docs + "/lin/first_time.plist",
                                                       std::string_view("guides")));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        docs + "/" + UserLoginInfoCacheManager::kFileName, std::string_view("history")));
    // The missing root is part of the old layout, so it is removed in case the setup or one of the
    // calls above has made it.
    base::FileManager::remove(PathTools::getAppDataRootPath());

    launch();
    ASSERT_EQ(base::UserDefaults::standard().integerForKey("AppType"), 1);
    // The path is asked for after the launch, when the edition is stored, and is optional: it must
    // be checked before the dereference below.
    const auto user = PathTools::getUserStorageInfoPath();
    ASSERT_TRUE(user);
    // Comparing the text shows that the old file itself arrived, not a fresh one of the same name.
    EXPECT_EQ(base::FileManager::readText(*user + "/first_time.plist"), "guides");
    EXPECT_TRUE(base::FileManager::exists(*UserLoginInfoCacheManager::getUserCacheFilePath()));
    // The old places must be empty as well: the files are moved, not copied.
    EXPECT_FALSE(base::FileManager::exists(docs + "/lin/first_time.plist"));
    EXPECT_FALSE(base::FileManager::exists(docs + "/" + UserLoginInfoCacheManager::kFileName));
    EXPECT_TRUE(base::FileManager::exists(PathTools::getAppDataRootPath()));
}

TEST_F(AppDelegateTest, LaunchAfterUpdateShowsHelpOverHomeAndTurnsTipsOff) {
    editiontest::useTeacherEdition();
    // A stored edition together with a missing guide key is what makes this an update; on a first
    // launch both are missing, and no help is shown.
    base::UserDefaults::standard().removeObjectForKey(AppDelegate::getNewVersionGuideKey());
    // The launch is spelled out here because launch() also runs the main loop for a second, while
    // this test looks at the window before the loop has turned.
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::sharedApplication().setDelegate(delegate);
    ui::Application::sharedApplication().simulateLaunch();
    // The help container lies on top of the home screen right after launch.
    ASSERT_GE(delegate->window()->subviews().size(), 2u);
    EXPECT_FALSE(StudentGlobal::sharedInstance().needShowRecommendCoursesTips());
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(AppDelegate::getNewVersionGuideKey()));
}

TEST_F(AppDelegateTest, TeacherBackgroundTaskEndsOnlyAfterBothUploadersReported) {
    auto delegate = launch();
    // The delegate is told who finished by the notification's object, so the singletons themselves
    // are wrapped as senders.
    const auto stars =
        base::Value(std::static_pointer_cast<base::Object>(UserStarsManager::sharedInstance()));
    const auto words = base::Value(
        std::static_pointer_cast<base::Object>(WordsLearningRecorder::sharedInstance()));
    struct Case {
        const char* name;
        std::vector<base::Value> reports;
        bool ends;
    };
    // Two reports are not enough by number: the same sender twice, or a stranger and one uploader,
    // must leave the task open. Both uploaders have to report, in either order.
    const std::vector<Case> cases = {
        {"stars only", {stars}, false},
        {"stars twice", {stars, stars}, false},
        {"words twice", {words, words}, false},
        {"another sender, then stars", {base::Value("other"), stars}, false},
        {"stars then words", {stars, words}, true},
        {"words then stars", {words, stars}, true},
    };
    auto& center = base::NotificationCenter::defaultCenter();
    for (const auto& c : cases) {
        // Entering the background has to forget the reports of the round before. If the stars flag
        // of "stars twice" survived, the first report of "words twice" would complete the pair and
        // end the task too early.
        delegate->actionsAfterAppEnterBackground();
        ASSERT_NE(delegate->backgroundTask(), ui::BackgroundTaskInvalid) << c.name;
        // The reports are posted before the main loop turns again, so the uploaders' own reports,
        // which arrive through the loop, cannot mix with them.
        for (const auto& sender : c.reports) center.post("MsgCacheUploadSuccessed", sender);
        EXPECT_EQ(delegate->backgroundTask() == ui::BackgroundTaskInvalid, c.ends) << c.name;
        // Closes the task for the rounds that leave it open. After the two complete pairs it is
        // already invalid, so this call must also bear having nothing to end.
        delegate->endBackgroundUpdateTask();
        base::RunLoop::main().runUntilIdle();  // the queues' own reports find no observer now
    }
    // The behaviour sender holds its own task while a batch is on its way; once it is answered,
    // no task may be left open.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [] { return !DataCollectionConnectionQueue::sharedInstance().isSendingData(); }));
    EXPECT_EQ(ui::Application::sharedApplication().backgroundTaskCount(), 0u);
}

TEST_F(AppDelegateTest, BackgroundUploadsEndTheTaskWhenTheQueuesReport) {
    auto delegate = launch();
    auto& app = ui::Application::sharedApplication();
    // Goes through the application this time, so the uploads run for real and no report is posted
    // by hand.
    app.simulateDidEnterBackground();
    EXPECT_NE(delegate->backgroundTask(), ui::BackgroundTaskInvalid);
    // The task must still be open before this line and closed after it: the reports come in while
    // the loop empties its queue.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->backgroundTask(), ui::BackgroundTaskInvalid);
    const auto calls = services::CallRecord::texts();
    EXPECT_GE(shelltest::indexOf(calls, "StudentRecordBehaviorManager.endBackgroundUpdateTask"), 0);
    // The index of the first call was just found to be at least 0, so these two strict comparisons
    // prove both the order and that the later two calls were recorded at all.
    EXPECT_LT(shelltest::indexOf(calls, "StudentRecordBehaviorManager.endBackgroundUpdateTask"),
              shelltest::indexOf(calls, "WordsLearningRecorder.endBackgroundUpdateTask"));
    EXPECT_LT(shelltest::indexOf(calls, "WordsLearningRecorder.endBackgroundUpdateTask"),
              shelltest::indexOf(calls, "UserStarsManager.endBackgroundUpdateTask"));
}

TEST_F(AppDelegateTest, ReturningToForegroundEndsTheTaskAndStopsListening) {
    auto delegate = launch();
    delegate->actionsAfterAppEnterBackground();
    ASSERT_NE(delegate->backgroundTask(), ui::BackgroundTaskInvalid);
    int foregroundPosts = 0;
    // The test object serves as the observer's key, and the same key takes it off again at the
    // end.
    base::NotificationCenter::defaultCenter().addObserver(
        this, "AppDidEnterForeground", [&](const base::Notification&) { ++foregroundPosts; });
    delegate->applicationWillEnterForeground(ui::Application::sharedApplication());
    EXPECT_EQ(delegate->backgroundTask(), ui::BackgroundTaskInvalid);
    EXPECT_TRUE(delegate->activeFromBackground());
    EXPECT_EQ(foregroundPosts, 1);
    // A late report finds nobody listening: the flags stay as they were.
    const auto stars =
        base::Value(std::static_pointer_cast<base::Object>(UserStarsManager::sharedInstance()));
    // Had the delegate kept listening, this report would set starUploadFinished(), since the star
    // manager is one of the two senders it waits for.
    base::NotificationCenter::defaultCenter().post("MsgCacheUploadSuccessed", stars);
    EXPECT_FALSE(delegate->starUploadFinished());
    // The handler refers to a local counter, so it has to go before the function returns.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(AppDelegateTest, ForceRotateTurnsAPortraitDeviceUnderALandscapeTeacherInterface) {
    auto delegate = launch();
    struct Case {
        int device, statusBar, expected;  // expected 0: left as it was
    };
    // A device in portrait (1 or 2) under a landscape status bar is turned to the other landscape
    // number: status bar 4 gives device 3, and 3 gives 4. A device that is already landscape, or a
    // status bar that is upright, changes nothing.
    const std::vector<Case> cases = {{1, 4, 3}, {2, 4, 3}, {1, 3, 4}, {2, 3, 4},
                                     {3, 3, 0}, {4, 4, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        ui::DeviceProfile::current().setOrientation(static_cast<ui::DeviceOrientation>(c.device));
        ui::DeviceProfile::current().setStatusBarOrientation(
            static_cast<ui::InterfaceOrientation>(c.statusBar));
        // The turn belongs to a return from the background. This call sets activeFromBackground(),
        // and the activation that follows uses it up, which is why the flag is false again at the
        // end of the round.
        delegate->applicationWillEnterForeground(ui::Application::sharedApplication());
        delegate->applicationDidBecomeActive(ui::Application::sharedApplication());
        const int now = static_cast<int>(ui::DeviceProfile::current().orientation());
        // With expected 0 the comparison is against the orientation set at the top of the round.
        EXPECT_EQ(now, c.expected ? c.expected : c.device) << c.device << "/" << c.statusBar;
        EXPECT_FALSE(delegate->activeFromBackground());
    }
}

TEST_F(AppDelegateTest, PushCustomMessageShowsOneBoxAndClearsTheBadge) {
    launch();
    auto& app = ui::Application::sharedApplication();
    // The badge starts above zero so that the final check for 0 shows a real change.
    app.setApplicationIconBadgeNumber(5);
    services::PushClient::sharedInstance().deliverCustomMessage(
        base::Value::dictionary({{"title", "通知"}, {"content", "明天上课"}}));
    ui::testing::AlertDriver alerts;
    // The box need not be up as soon as the message is delivered, so the driver waits before the
    // front alert is read.
    alerts.waitForAlert();
    const auto front = alerts.frontAlert();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->title, "通知");
    EXPECT_EQ(front->message, "明天上课");
    EXPECT_EQ(front->buttons, std::vector<std::string>{"OK"});
    // The front alert shows that a box exists; the empty queue shows that the message did not
    // raise a second one behind it.
    EXPECT_EQ(alerts.queuedAlertCount(), 0u);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTest, UrlsAreDeclinedInTheTeacherEditionAndKeyboardsRefused) {
    auto delegate = launch();
    // The launch has filled the record. It is emptied here so that the check below sees just what
    // opening the address causes.
    services::CallRecord::clear();
    EXPECT_FALSE(
        ui::Application::sharedApplication().simulateOpenURLFromOtherApp("wx123://oauth?code=1"));
    EXPECT_TRUE(services::CallRecord::texts().empty());
    auto& app = ui::Application::sharedApplication();
    EXPECT_FALSE(delegate->application_shouldAllowExtensionPointIdentifier(
        app, AppDelegate::kKeyboardExtensionPointIdentifier));
    // Another extension point is still allowed, so the refusal is tied to the keyboard identifier.
    EXPECT_TRUE(
        delegate->application_shouldAllowExtensionPointIdentifier(app, "com.example.share"));
}

TEST_F(AppDelegateTest, StartAndStopEventsNeedALoggedInUser) {
    auto delegate = launch();
    // The launch ran without a saved token or user id, and it left no event.
    EXPECT_TRUE(EventReporter::recordedEvents().empty());
    CommonInfoPersistenceManager::saveTokenId(std::string("token"));
    CommonInfoPersistenceManager::saveUserId(base::Value(42));
    // Start is posted before stop, and both entries must carry the same id. The id is read after
    // both, so a stop that made a new id would no longer match the start entry.
    base::NotificationCenter::defaultCenter().post("RecordAppEvent");
    base::NotificationCenter::defaultCenter().post("ReportAppEvent");
    ASSERT_EQ(EventReporter::recordedEvents().size(), 2u);
    const std::string id = CommonGlobal::sharedInstance().currentAppEventId().value_or("");
    EXPECT_EQ(EventReporter::recordedEvents()[0], "startUse:" + id);
    EXPECT_EQ(EventReporter::recordedEvents()[1], "stopUse:" + id);
}

}  // namespace
