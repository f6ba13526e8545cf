// Application life cycle (delegate calls, notifications, states) and background tasks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"

using namespace ui;

namespace {

// Tests reach the one shared application through app(), so the delegate, opener, presenter and
// allowance they install are settings of that shared object.
struct ApplicationTest : TestWorld {
    Application& app() { return Application::sharedApplication(); }
};

// Appends one name per callback to calls, so a test can compare the whole sequence in one go; a
// missing, extra or swapped call makes the vectors differ.
struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    bool application_didFinishLaunchingWithOptions(Application&, const base::Value&) override {
        calls.push_back("didFinishLaunching");
        return true;
    }
    void applicationWillResignActive(Application&) override { calls.push_back("willResignActive"); }
    void applicationDidEnterBackground(Application&) override {
        calls.push_back("didEnterBackground");
    }
    void applicationWillEnterForeground(Application&) override {
        calls.push_back("willEnterForeground");
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("didBecomeActive"); }
    void applicationWillTerminate(Application&) override { calls.push_back("willTerminate"); }
};

TEST_F(ApplicationTest, LifeCycleCallsDelegateAndPostsNotificationsInOrder) {
    auto delegate = std::make_shared<Delegate>();
    // The local delegate pointer stays alive for the whole test, so the recorder outlives the
    // simulated steps and can be read at the end.
    app().setDelegate(delegate);
    std::vector<std::string> posted;
    // The handler writes to posted by reference. posted is declared before token, so it is
    // destroyed after it.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "", [&](const base::Notification& n) { posted.push_back(n.name); });

    // Launching gives two callbacks, didFinishLaunching and then didBecomeActive, which is why the
    // state is already Active on the next line.
    app().simulateLaunch();
    EXPECT_EQ(app().applicationState(), ApplicationState::Active);
    // Starting from Active, this one step first resigns active and then enters the background, so
    // it adds two entries to each list.
    app().simulateDidEnterBackground();
    EXPECT_EQ(app().applicationState(), ApplicationState::Background);
    app().simulateMoveToForeground();
    // Termination here starts from Active and adds only willTerminate; no willResignActive is
    // expected before it.
    app().simulateWillTerminate();

    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"didFinishLaunching", "didBecomeActive", "willResignActive",
                                        "didEnterBackground", "willEnterForeground",
                                        "didBecomeActive", "willTerminate"}));
    // The notifications match the delegate calls one for one. The two lists are compared
    // separately, so the order between a delegate call and its own notification is not checked.
    EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationDidFinishLaunchingNotification",
                                                "UIApplicationDidBecomeActiveNotification",
                                                "UIApplicationWillResignActiveNotification",
                                                "UIApplicationDidEnterBackgroundNotification",
                                                "UIApplicationWillEnterForegroundNotification",
                                                "UIApplicationDidBecomeActiveNotification",
                                                "UIApplicationWillTerminateNotification"}));
}

TEST_F(ApplicationTest, BackgroundTasksExpireAfterTheAllowance) {
    int expired = 0;
    // id must exist before the lambda that captures it by reference. The handler reads it only
    // when it runs, after the assignment below; a copy taken at capture time would still hold
    // BackgroundTaskInvalid.
    BackgroundTaskIdentifier id = BackgroundTaskInvalid;
    id = app().beginBackgroundTaskWithExpirationHandler([&] {
        ++expired;
        app().endBackgroundTask(id);
    });
    EXPECT_NE(id, BackgroundTaskInvalid);
    // This task is ended at once, so its handler must never run. If it did, expired would reach 2
    // where 1 is expected below.
    auto ended = app().beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    app().endBackgroundTask(ended);

    base::RunLoop::main().runFor(500);  // in the foreground nothing expires
    EXPECT_EQ(expired, 0);
    app().simulateDidEnterBackground();
    base::RunLoop::main().runFor(100);
    // The default allowance is 180 seconds: 100 have passed since entering the background, which
    // leaves 80.
    EXPECT_NEAR(app().backgroundTimeRemaining(), 80, 1e-3);
    // Coming back stops the clock; going out again restarts the allowance.
    app().simulateMoveToForeground();
    base::RunLoop::main().runFor(500);
    EXPECT_EQ(expired, 0);
    app().simulateDidEnterBackground();
    // 179 seconds stay just below the allowance of 180, and the next 2 bring the total to 181. Had
    // the earlier 100 background seconds still counted, the task would have expired during this
    // wait.
    base::RunLoop::main().runFor(179);
    EXPECT_EQ(expired, 0);
    base::RunLoop::main().runFor(2);
    EXPECT_EQ(expired, 1);
    // The handler ended its own task and the other one was ended by hand, so none is left.
    EXPECT_EQ(app().backgroundTaskCount(), 0u);

    // A task begun in the background gets what is left; a handler that forgets to end its
    // task still has it ended.
    app().setBackgroundTimeAllowance(10);
    // The new allowance was set while the app was in the background. Going to the foreground and
    // back starts a fresh period of 10 seconds.
    app().simulateMoveToForeground();
    app().simulateDidEnterBackground();
    base::RunLoop::main().runFor(4);
    // Four of the ten seconds are used, so this task has 6 left. Its handler only counts and
    // leaves the ending to the application.
    app().beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    // 4 + 6.5 = 10.5 passes the allowance of 10. A task given a full 10 seconds of its own would
    // still be running, so this tells the two rules apart.
    base::RunLoop::main().runFor(6.5);
    EXPECT_EQ(expired, 2);
    EXPECT_EQ(app().backgroundTaskCount(), 0u);
}

TEST_F(ApplicationTest, UrlsNotificationsBadgeAndStatusBarOrientation) {
    EXPECT_TRUE(app().openURL("https://example.org/a"));
    // A custom scheme is refused until setSchemeOpenable allows it.
    EXPECT_FALSE(app().openURL("weixin://x"));
    app().setSchemeOpenable("weixin", true);
    EXPECT_TRUE(app().canOpenURL("weixin://x"));
    EXPECT_FALSE(app().canOpenURL("no scheme"));
    // Only the successful openURL is recorded; the refused one and the canOpenURL queries leave no
    // trace.
    EXPECT_EQ(app().openedURLs(), std::vector<std::string>{"https://example.org/a"});

    // With a desktop opener the web and mail addresses go on to it (a store address as its web
    // page); every other scheme is only recorded, and an opener that fails makes the answer false.
    std::vector<std::string> shown;
    // Captured by reference, so the test can later make the same opener fail without installing
    // another.
    bool opens = true;
    app().setURLOpener([&](const std::string& url) {
        shown.push_back(url);
        return opens;
    });
    for (const char* url :
         {"http://example.org/b", "HTTPS://example.org/c", "mailto:a@b.test", "tel:123",
          "itms-apps://store.example/app/id42", "itms-apps:bad", "https://example.org/a b",
          "weixin://x", "file:///etc/passwd", "mailto:", "mailto:a@b.test?subject=Hi%20there",
          "mailto:a@b.test\r\nBcc:x@y.test"})
        app().openURL(url);
    // An upper-case scheme is recognised and passed on unchanged. Addresses with a space or a line
    // break, the empty mailto and the malformed store address never reach the opener.
    EXPECT_EQ(shown, (std::vector<std::string>{"http://example.org/b", "HTTPS://example.org/c",
                                               "mailto:a@b.test", "https://store.example/app/id42",
                                               "mailto:a@b.test?subject=Hi%20there"}));
    // One URL was recorded before the loop and the loop tries twelve, so a total of 12 means that
    // exactly one of them was refused.
    EXPECT_EQ(app().openedURLs().size(), 12u) << "refused schemes are not recorded";
    opens = false;
    EXPECT_FALSE(app().openURL("https://example.org/d"));
    // tel does not go to the opener, so the opener's failure has no effect on the answer.
    EXPECT_TRUE(app().openURL("tel:123"));

    // A due local notification goes to the presenter as well as the app's list; a later one
    // only waits in the list.
    std::vector<std::string> presented;
    app().setLocalNotificationPresenter(
        [&](const base::Value& n) { presented.push_back(n.get("alertBody").stringValue()); });
    // Both fire dates are taken from the run loop's clock, and a date equal to now already counts
    // as due.
    const double now = base::RunLoop::main().now();
    for (auto [body, at] : {std::pair{"now", now}, std::pair{"later", now + 60}})
        app().scheduleLocalNotification(base::Value::dictionary(
            {{"fireDate", base::Value::date(at)}, {"alertBody", base::Value(body)}}));
    app().scheduleLocalNotification(
        base::Value::dictionary({{"alertBody", base::Value("undated")}}));
    // A notification without a fire date is presented at once, like a due one.
    EXPECT_EQ(presented, (std::vector<std::string>{"now", "undated"}));
    // Presenting does not remove a notification: the two presented ones and the waiting one are
    // all listed.
    EXPECT_EQ(app().scheduledLocalNotifications().count(), 3u);

    app().setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 3);

    // Stays at -1 if the handler is never called.
    int old = -1;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        ApplicationDidChangeStatusBarOrientationNotification, [&](const base::Notification& n) {
            old = n.userInfo[ApplicationStatusBarOrientationUserInfoKey].intValue();
        });
    app().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    // The user info carries the orientation from before the change, so the application must start
    // this test in LandscapeLeft.
    EXPECT_EQ(old, int(InterfaceOrientation::LandscapeLeft));
}

}  // namespace
