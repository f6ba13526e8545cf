#pragma once
// HomeViewController: the base of the editions' home screens and the owner of the logged-in user's
// chat login. After the account information has arrived the teacher home screen runs
// loginForChat: log the chat client in with the account the service handed out, ask the service to
// register that account again when the chat service does not know it (at most six times per login
// cycle), keep the outcome in the edition's chat login state (1 logged in, 2 failed; the contact
// screens retry on 2), then set the push options and the name shown in pushes. As the chat
// client's delegate it announces incoming messages: a local notification while the app is not
// active, else the new-message sound and vibration (at most once every 3 seconds); messages of
// groups the user ignores stay silent.
//
// The edition switcher puts the factory's home screen into the window; `clear` lets the screen drop
// what it holds before the switcher applies an edition again, and `switchApp` moves to the other
// edition.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/ChatTypes.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"

class ServerCommunicator;
class User;

class HomeViewController : public ui::ViewController,
                           public ServerCommunicatorDelegate,
                           public services::ChatClientDelegate {
  public:
    static constexpr std::int64_t kChatLoggedIn = 1;
    static constexpr std::int64_t kChatLoginFailed = 2;
    // Re-registrations asked for in one login cycle stop after this many.
    static constexpr int kMaxChatRetryTimes = 6;
    static constexpr double kSoundInterval = 3;

    ~HomeViewController() override;
    std::string className() const override { return "HomeViewController"; }
    void viewDidLoad() override;

    // Drops what the screen holds before an edition is applied again (nothing in the base).
    virtual void clear() {}
    // The teacher edition switches to the student edition, any other to the teacher edition.
    void switchApp();
    // Shows the current activities over this screen.
    void checkActivities();

    // The edition's current user (a StudentUser in the student edition); nullptr when none.
    std::shared_ptr<User> getcurrentUser() const;
    // The name shown in pushes of this user: teacher nickname, else login name; student legal name,
    // else nickname, else login name.
    std::optional<std::string> getPushName() const;
    // The contact name of a chat account from the cached friends list: "real_name", else
    // "nickname", else "username"; nullopt for a value that is no text or an unknown account.
    static std::optional<std::string> getOtherChatterPushName(const base::Value& chatter);

    void loginForChat();
    // Installs the contact screens' way to the home screen's loginForChat (ChatLoginRetry).
    static void registerChatLoginRetry();
    void actionsAfterLoginForChat();
    // Asks the service to register the user's chat account again (user id as text).
    void resignEasemobWithUsername(const std::optional<std::string>& userId);
    void setChatLoginState(std::int64_t state);
    // Refreshes the unread badges; nothing in the base.
    virtual void setupUnreadMessageCount() {}
    // False for a group the user has muted.
    static bool needShowNotification(const std::string& chatterId);
    void playSoundAndVibration();
    static void showNotificationWithMessage(const services::ChatMessage& message);

    int chatRetryTimes() const { return chatRetryTimes_; }
    const std::optional<double>& lastPlaySoundDate() const { return lastPlaySoundDate_; }

    // ServerCommunicatorDelegate: the re-registration request.
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // services::ChatClientDelegate
    void didUnreadMessagesCountChanged() override { setupUnreadMessageCount(); }
    void didFinishedReceiveOfflineMessages() override { setupUnreadMessageCount(); }
    void didReceiveMessage(const services::ChatMessage& message) override;
    void didAutoReconnectFinishedWithError(
        const std::optional<services::ChatError>& error) override;
    void didAutoLoginWithInfo_error(const base::Value& loginInfo,
                                    const std::optional<services::ChatError>& error) override;
    void didLoginWithInfo_error(const base::Value& loginInfo,
                                const std::optional<services::ChatError>& error) override;

  protected:
    int chatRetryTimes_ = 0;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::optional<double> lastPlaySoundDate_;
};
