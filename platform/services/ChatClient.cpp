#include "services/ChatClient.h"

#include <memory>

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<ChatClient>& chatClientSlot() {
    static std::unique_ptr<ChatClient> instance = std::make_unique<ChatClient>();
    return instance;
}
constexpr const char* kChatClient = "ChatClient";
}  // namespace

ChatClient& ChatClient::sharedInstance() {
    return *chatClientSlot();
}
void ChatClient::resetForTesting() {
    chatClientSlot() = std::make_unique<ChatClient>();
}
static const base::TestResetRegistration chatClientReset("ChatClient", base::ResetLayer::Services,
                                                         [] { ChatClient::resetForTesting(); });

void ChatClient::registerSDKWithAppKey_apnsCertName(const std::string& appKey,
                                                    const std::string& certName) {
    appKey_ = appKey;
    // The app key names the chat application; it is no secret, but the record keeps only
    // whether one was given and the certificate name.
    CallRecord::add(kChatClient, "registerSDKWithAppKey_apnsCertName",
                    base::Value::dictionary({{"hasAppKey", base::Value(!appKey.empty())},
                                             {"certName", base::Value(certName)}}));
}

void ChatClient::application_didFinishLaunchingWithOptions(const base::Value& launchOptions) {
    CallRecord::add(kChatClient, "application_didFinishLaunchingWithOptions", launchOptions);
}

void ChatClient::lifeCycle(const char* event) {
    CallRecord::add(kChatClient, event);
}

void ChatClient::applicationDidEnterBackground(const base::Value&) {
    lifeCycle("applicationDidEnterBackground");
}
void ChatClient::applicationWillEnterForeground(const base::Value&) {
    lifeCycle("applicationWillEnterForeground");
}
void ChatClient::applicationDidFinishLaunching(const base::Value&) {
    lifeCycle("applicationDidFinishLaunching");
}
void ChatClient::applicationDidBecomeActive(const base::Value&) {
    lifeCycle("applicationDidBecomeActive");
}
void ChatClient::applicationWillResignActive(const base::Value&) {
    lifeCycle("applicationWillResignActive");
}
void ChatClient::applicationDidReceiveMemoryWarning(const base::Value&) {
    lifeCycle("applicationDidReceiveMemoryWarning");
}
void ChatClient::applicationWillTerminate(const base::Value&) {
    lifeCycle("applicationWillTerminate");
}
void ChatClient::applicationProtectedDataWillBecomeUnavailable(const base::Value&) {
    lifeCycle("applicationProtectedDataWillBecomeUnavailable");
}
void ChatClient::applicationProtectedDataDidBecomeAvailable(const base::Value&) {
    lifeCycle("applicationProtectedDataDidBecomeAvailable");
}

void ChatClient::application_didRegisterForRemoteNotificationsWithDeviceToken(
    const base::Bytes& token) {
    CallRecord::add(kChatClient, "application_didRegisterForRemoteNotificationsWithDeviceToken",
                    base::Value(token.size()));
}

void ChatClient::application_didFailToRegisterForRemoteNotificationsWithError(
    const std::string& error) {
    CallRecord::add(kChatClient, "application_didFailToRegisterForRemoteNotificationsWithError",
                    base::Value(error));
}

void ChatClient::asyncLogoffWithUnbindDeviceToken(bool unbind) {
    loggedIn_ = false;
    CallRecord::add(kChatClient, "asyncLogoffWithUnbindDeviceToken", base::Value(unbind));
}

void ChatClient::setIsAutoLoginEnabled(bool on) {
    autoLogin_ = on;
    CallRecord::add(kChatClient, "setIsAutoLoginEnabled", base::Value(on));
}

}  // namespace services
