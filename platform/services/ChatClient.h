#pragma once
// services::ChatClient: the instant-messaging client as the shell drives it: registration with
// an app key and a push-certificate name, the launch options, the nine life-cycle events of the
// application, the push device token, log-off and automatic login. The chat service itself
// (messages, conversations) grows here with the chat screens; until then the client records
// what it was told and answers "not available" where a service would answer.

#include <string>

#include "base/Value.h"

namespace services {

class ChatClient {
  public:
    static ChatClient& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }

    void registerSDKWithAppKey_apnsCertName(const std::string& appKey, const std::string& certName);
    const std::string& appKey() const { return appKey_; }
    void application_didFinishLaunchingWithOptions(const base::Value& launchOptions);

    // The life-cycle events, each with the application (its notification's object).
    void applicationDidEnterBackground(const base::Value& application);
    void applicationWillEnterForeground(const base::Value& application);
    void applicationDidFinishLaunching(const base::Value& application);
    void applicationDidBecomeActive(const base::Value& application);
    void applicationWillResignActive(const base::Value& application);
    void applicationDidReceiveMemoryWarning(const base::Value& application);
    void applicationWillTerminate(const base::Value& application);
    void applicationProtectedDataWillBecomeUnavailable(const base::Value& application);
    void applicationProtectedDataDidBecomeAvailable(const base::Value& application);

    void application_didRegisterForRemoteNotificationsWithDeviceToken(const base::Bytes& token);
    void application_didFailToRegisterForRemoteNotificationsWithError(const std::string& error);

    // Logs off in the background; with `unbind` the device token is unbound too.
    void asyncLogoffWithUnbindDeviceToken(bool unbind);
    bool isLoggedIn() const { return loggedIn_; }
    void setIsAutoLoginEnabled(bool on);
    bool isAutoLoginEnabled() const { return autoLogin_; }

  private:
    void lifeCycle(const char* event);
    std::string appKey_;
    bool loggedIn_ = false;
    bool autoLogin_ = true;
};

}  // namespace services
