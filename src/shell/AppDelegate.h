#pragma once
// AppDelegate: the owner of the process life cycle. At launch it starts the outside clients
// (crash reports, push, chat, both behaviour collectors), settles the stored edition and builds
// the window through the edition switcher, and runs the enter-app actions; it repeats those on
// every return to the foreground, runs the pending uploads inside a background task when the app
// leaves the foreground, and forwards push, URL and life-cycle callbacks to the clients that need
// them. It posts the app-wide life-cycle notifications others observe. Main thread only.

#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/Application.h"
#include "ui/Responder.h"

namespace base {
struct Notification;
}
namespace ui {
class Window;
}
class AppSwitcher;
class SelectAppTypeContainerViewController;

class AppDelegate : public ui::Responder, public ui::ApplicationDelegate {
  public:
    static constexpr const char* kKeyboardExtensionPointIdentifier = "com.apple.keyboard-service";
    static constexpr const char* kProtectedDataWillBecomeUnavailable =
        "UIApplicationProtectedDataWillBecomeUnavailable";
    static constexpr const char* kProtectedDataDidBecomeAvailable =
        "UIApplicationProtectedDataDidBecomeAvailable";

    AppDelegate() = default;
    ~AppDelegate() override;
    std::string className() const override { return "AppDelegate"; }

    // ---- The application's delegate operations ----
    bool application_didFinishLaunchingWithOptions(ui::Application& app,
                                                   const base::Value& options) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    void applicationDidBecomeActive(ui::Application& app) override;
    void applicationWillTerminate(ui::Application& app) override;
    bool application_handleOpenURL(ui::Application& app, const std::string& url) override;
    bool application_openURL_sourceApplication_annotation(ui::Application& app,
                                                          const std::string& url,
                                                          const std::string& source,
                                                          const base::Value& annotation) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        ui::Application& app, const base::Bytes& token) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(
        ui::Application& app, const std::string& error) override;
    void application_didReceiveRemoteNotification(ui::Application& app,
                                                  const base::Value& userInfo) override;
    // No custom keyboards: NO for the keyboard extension point, YES for any other.
    bool application_shouldAllowExtensionPointIdentifier(ui::Application& app,
                                                         const std::string& identifier);
    std::shared_ptr<ui::Window> window() const override { return window_; }

    // ---- Own operations ----
    void recordAppEvent();
    void reportAppEvent();
    void restore();
    void startCheckReachability();
    // "<short version>-guide".
    static std::string getNewVersionGuideKey();
    // Installs the app's screen navigator and sets the hooks through which the lower folders of
    // src/ reach the subsystems above them; the first step of launch. Safe to call again.
    static void registerSubsystems();
    // The user default "kSaveDataCollectionQueue"; nil when absent.
    static base::Value getDataCollectionQueueInfo();
    void showSelectAppTypePanel();
    void handleUmOnlineConfigDidFinished(const base::Value&) {}
    void checkGuide() {}

    void checkGuideContent();
    void checkAppType();
    void createWindow();
    void initMainWindow();
    void showNewVersionHelp();
    void actionsWhenEnterApp();
    void actionsWillAppEnterForeground();
    void actionsAfterAppEnterBackground();
    void startRecordBehavior();
    void handleCacheUploadFinished(const base::Notification& notification);
    void endBackgroundUpdateTask();
    void forceRotate();
    void networkDidReceiveMessage(const base::Notification& notification);

    // ---- State (read by tests and the other screens) ----
    std::shared_ptr<SelectAppTypeContainerViewController> selectAppVC() const {
        return selectAppVC_;
    }
    ui::BackgroundTaskIdentifier backgroundTask() const { return backgroundTask_; }
    bool activeFromBackground() const { return activeFromBackground_; }
    bool starUploadFinished() const { return starUploadFinished_; }
    bool wordsUploadFinished() const { return wordsUploadFinished_; }
    const std::string& otherBehaviorId() const { return otherBehaviorId_; }

  private:
    void addJPush(const base::Value& options);
    void startDataCollect();
    void setupNotifiers();
    void observe(const std::string& name, void (AppDelegate::*handler)(const base::Notification&));
    void observe(const std::string& name, void (AppDelegate::*handler)());

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<SelectAppTypeContainerViewController> selectAppVC_;
    AppSwitcher* appSwitcher_ = nullptr;
    ui::BackgroundTaskIdentifier backgroundTask_ = ui::BackgroundTaskInvalid;
    bool activeFromBackground_ = false;
    bool starUploadFinished_ = false;
    bool wordsUploadFinished_ = false;
    std::string otherBehaviorId_;
};
