#pragma once
// services::PushClient: the push-notification client. It registers for remote notifications,
// is set up with the launch options, hands remote payloads on and announces three events on the
// default notification centre: a custom message arrived (user info: the payload with "title"
// and "content"), the client registered, the client logged in. The push service here is the chat
// server: once the chat transport has logged in, the client is logged in too, with the account's
// address as its registration id, and the service's notices arrive over that login
// (XmppChatTransport). Without a chat server the registration id stays empty.

#include <string>
#include <vector>

#include "base/Value.h"

namespace services {

class PushClient {
  public:
    static constexpr const char* kNetworkDidReceiveMessageNotification =
        "PushClientNetworkDidReceiveMessageNotification";
    static constexpr const char* kNetworkDidRegisterNotification =
        "PushClientNetworkDidRegisterNotification";
    static constexpr const char* kNetworkDidLoginNotification =
        "PushClientNetworkDidLoginNotification";

    static PushClient& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return false; }
    // types: badge 1, sound 2, alert 4.
    void registerForRemoteNotificationTypes_categories(unsigned types,
                                                       const base::Value& categories);
    void setupWithOption(const base::Value& launchOptions);
    void registerDeviceToken(const base::Bytes& token);
    void handleRemoteNotification(const base::Value& payload);
    const std::string& registrationID() const { return registrationId_; }
    void setAlias(const std::string& alias);
    const std::string& alias() const { return alias_; }
    void setTags(const std::vector<std::string>& tags);

    // What a push service would deliver (tests, later a transport): the registration, the login
    // with its id, a custom message.
    void deliverRegistered();
    void deliverLogin(const std::string& registrationId);
    void deliverCustomMessage(const base::Value& payload);

    unsigned registeredTypes() const { return types_; }
    bool isSetUp() const { return setUp_; }

  private:
    unsigned types_ = 0;
    bool setUp_ = false;
    std::string registrationId_;
    std::string alias_;
};

}  // namespace services
