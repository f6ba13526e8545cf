#pragma once
// ui::Application: the running app as the system sees it: its life-cycle state, delegate,
// windows and key window, background tasks, URL opening, badge, idle timer, remote
// notification registration and status bar. Life-cycle changes call the delegate and post the
// system's notifications; tests drive them with the simulate...() calls.
//
// Background tasks: begin...() returns an id (never BackgroundTaskInvalid); once the app is in
// the background each open task has backgroundTimeAllowance() seconds of clock time, after
// which its expiry handler runs and the task ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "ui/DeviceProfile.h"
#include "ui/Responder.h"

namespace ui {

class Window;
class Application;

inline constexpr const char* ApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* ApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* ApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* ApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* ApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* ApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* ApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* ApplicationSignificantTimeChangeNotification =
    "UIApplicationSignificantTimeChangeNotification";
inline constexpr const char* ApplicationDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr const char* ApplicationStatusBarOrientationUserInfoKey =
    "UIApplicationStatusBarOrientationUserInfoKey";
// Launch option keys.
inline constexpr const char* ApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* ApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

using BackgroundTaskIdentifier = std::uint64_t;
inline constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;

// The app's side of the life cycle. Every hook is optional.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool application_willFinishLaunchingWithOptions(Application&, const base::Value&) {
        return true;
    }
    virtual bool application_didFinishLaunchingWithOptions(Application&, const base::Value&) {
        return true;
    }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    virtual void applicationSignificantTimeChange(Application&) {}
    // An URL handed to the app by another app; true when handled.
    virtual bool application_openURL_sourceApplication_annotation(Application&,
                                                                  const std::string& url,
                                                                  const std::string& source,
                                                                  const base::Value& annotation) {
        (void)url, (void)source, (void)annotation;
        return false;
    }
    virtual bool application_handleOpenURL(Application&, const std::string& url) {
        (void)url;
        return false;
    }
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(
        Application&, const base::Bytes& token) {
        (void)token;
    }
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(
        Application&, const std::string& error) {
        (void)error;
    }
    virtual void application_didReceiveRemoteNotification(Application&,
                                                          const base::Value& userInfo) {
        (void)userInfo;
    }
    virtual void application_didReceiveLocalNotification(Application&,
                                                         const base::Value& notification) {
        (void)notification;
    }
    virtual void application_didRegisterUserNotificationSettings(Application&, unsigned types) {
        (void)types;
    }
    // 0 = ask the root controllers.
    virtual InterfaceOrientationMask application_supportedInterfaceOrientationsForWindow(
        Application&, Window*) {
        return 0;
    }
    // The delegate's main window, when it keeps one.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

class Application : public Responder {
  public:
    static Application& sharedApplication();
    static std::shared_ptr<Application> shared();
    // A fresh application: active, no delegate, windows, tasks or records.
    static void resetForTesting();

    std::string className() const override { return "Application"; }
    // The delegate when it is a responder, else nothing.
    std::shared_ptr<Responder> nextResponder() const override;

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }

    ApplicationState applicationState() const { return state_; }

    // ---- Life cycle (the host and tests drive these) ----
    // Launch: willFinish/didFinish (DidFinishLaunching posted), then becomes active.
    // Returns didFinishLaunching's answer.
    bool simulateLaunch(const base::Value& options = {});
    void simulateWillResignActive();     // active -> inactive
    void simulateDidEnterBackground();   // (resigns first if active) -> background
    void simulateWillEnterForeground();  // background -> inactive
    void simulateDidBecomeActive();      // -> active
    void simulateMoveToBackground() { simulateDidEnterBackground(); }
    void simulateMoveToForeground();  // willEnterForeground then didBecomeActive
    void simulateWillTerminate();
    // The end of the process, after simulateWillTerminate: background tasks end and the delegate
    // is let go, and with it the window and its screens, while everything they use still lives.
    void releaseForExit();
    void simulateMemoryWarning();
    void simulateSignificantTimeChange();
    // Another app opens `url` in this one; returns the delegate's answer.
    bool simulateOpenURLFromOtherApp(const std::string& url, const std::string& source = {});
    // The push service answered registration.
    void simulateRemoteNotificationRegistration(const base::Bytes& token);
    void simulateRemoteNotification(const base::Value& userInfo);

    // ---- Windows ----
    std::shared_ptr<Window> keyWindow() const;
    // Every live window, in order of creation.
    std::vector<std::shared_ptr<Window>> windows() const;

    // ---- Background tasks ----
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(
        std::function<void()> handler);
    BackgroundTaskIdentifier beginBackgroundTaskWithName_expirationHandler(
        const std::string& name, std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier id);
    std::size_t backgroundTaskCount() const;
    // Seconds left for background work; a very large number while in the foreground.
    double backgroundTimeRemaining() const;
    double backgroundTimeAllowance() const { return backgroundAllowance_; }
    void setBackgroundTimeAllowance(double seconds) { backgroundAllowance_ = seconds; }

    // ---- URLs ----
    // Records the URL (tests read openedURLs()); true when canOpenURL. Where a URL opener is set
    // (a desktop session: see setURLOpener) the web and mail addresses go on to it: http(s) and
    // mailto as they are, a store address (itms, itms-apps) as the store's web page of the same
    // host and path. The other schemes are only recorded. The answer is false when the opener could
    // not open it.
    bool openURL(const std::string& url);
    // What shows a web or mail address outside the app (the desktop's browser or mail program);
    // none in headless and
    // scripted runs, which only record what was asked.
    using URLOpener = std::function<bool(const std::string& url)>;
    void setURLOpener(URLOpener opener) { urlOpener_ = std::move(opener); }
    // The address openURL hands the opener for `url`; empty when it hands over none.
    static std::string desktopAddressFor(const std::string& url);
    // http(s), mailto, tel, sms, itms(-apps) and the schemes made openable.
    bool canOpenURL(const std::string& url) const;
    void setSchemeOpenable(const std::string& scheme, bool openable);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // ---- Misc state ----
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
    void beginIgnoringInteractionEvents() { ++ignoringEvents_; }
    void endIgnoringInteractionEvents() {
        if (ignoringEvents_ > 0) --ignoringEvents_;
    }
    bool isIgnoringInteractionEvents() const { return ignoringEvents_ > 0; }

    // ---- Remote and local notifications ----
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    // types: badge 1, sound 2, alert 4.
    void registerForRemoteNotificationTypes(unsigned types);
    void registerUserNotificationSettings(unsigned types);
    int remoteNotificationRegistrationCount() const { return remoteRegistrations_; }
    bool isRegisteredForRemoteNotifications() const { return remoteRegistrations_ > 0; }
    unsigned enabledRemoteNotificationTypes() const { return notificationTypes_; }
    void unregisterForRemoteNotifications();
    // Keeps the notification in the app's list; one that is due (its "fireDate" not later than
    // now, or none) also goes to the presenter, where one is set.
    void scheduleLocalNotification(base::Value notification);
    // What shows a local notification outside the app (the desktop's notification area); none in
    // headless and scripted runs, which only keep the list.
    using LocalNotificationPresenter = std::function<void(const base::Value& notification)>;
    void setLocalNotificationPresenter(LocalNotificationPresenter presenter) {
        notificationPresenter_ = std::move(presenter);
    }
    void presentLocalNotificationNow(base::Value notification);
    void cancelAllLocalNotifications() { localNotifications_ = base::Value::array(); }
    const base::Value& scheduledLocalNotifications() const { return localNotifications_; }

    // ---- Status bar (kept by the device profile) ----
    InterfaceOrientation statusBarOrientation() const;
    // Posts UIApplicationDidChangeStatusBarOrientationNotification with the old value.
    void setStatusBarOrientation(InterfaceOrientation o, bool animated = false);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    gfx::Rect statusBarFrame() const;

    Application();
    ~Application() override;

  private:
    friend class Window;
    void registerWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window);
    void post(const char* name, base::Value userInfo = {});
    void startExpiryClocks();
    void stopExpiryClocks();
    void expire(BackgroundTaskIdentifier id);

    struct Task {
        BackgroundTaskIdentifier id;
        std::string name;
        std::function<void()> handler;
        std::uint64_t timer = 0;
    };

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Active;
    std::vector<std::weak_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<Task> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    double backgroundAllowance_ = 180;
    double backgroundEnteredAt_ = 0;
    std::vector<std::string> openedURLs_;
    URLOpener urlOpener_;
    std::vector<std::string> openableSchemes_;
    long badge_ = 0;
    bool idleTimerDisabled_ = false;
    bool networkIndicator_ = false;
    int ignoringEvents_ = 0;
    int remoteRegistrations_ = 0;
    unsigned notificationTypes_ = 0;
    base::Value localNotifications_ = base::Value::array();
    LocalNotificationPresenter notificationPresenter_;
};

}  // namespace ui
