#pragma once
// services::ChatClient: the instant-messaging client. The shell registers it with an app key and
// forwards the application's life cycle and push token; the home screen logs the user in, sets
// the push options and listens as a delegate; the badges read the unread counts.
//
// The service is reached through a ChatTransport (by default an in-process loopback service with
// open registration, see LoopbackChatTransport). Received messages go into the account's own
// SQLite store (ChatMessageStore) before the delegates hear of them, so the unread counts come from
// the store. Completions and delegate callbacks run on the main run loop, never inside the call
// that started them; delegates are held weakly.
//
// The account's store opens when its login is asked, so its history is readable and a message
// written while the login still runs is kept; such a message goes out when the login succeeds and
// fails (staying in the history) when the login fails or the account logs off first.
//
// Automatic login: while it is on, the client logs the last account in again by itself when the
// application has finished launching and when a broken connection comes back, and reports through
// didAutoLoginWithInfo_error / didAutoReconnectFinishedWithError. The password is kept in memory
// only, for this purpose.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "services/ChatTransport.h"
#include "services/ChatTypes.h"

namespace services {

class ChatMessageStore;

class ChatClient {
  public:
    static ChatClient& sharedInstance();
    static void resetForTesting();

    static bool isAvailable() { return true; }

    ChatClient();
    ~ChatClient();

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

    // --- The service ---
    const std::shared_ptr<ChatTransport>& transport() const { return transport_; }
    // Replaces the transport (logging the current account off first).
    void setTransport(std::shared_ptr<ChatTransport> transport);

    // --- Login ---
    // loginInfo: {"username": account} on success, nil with an error.
    using LoginCompletion =
        std::function<void(const base::Value& loginInfo, const std::optional<ChatError>& error)>;
    void asyncLoginWithUsername_password_completion(const std::string& account,
                                                    const std::string& password,
                                                    LoginCompletion completion);
    // Logs off at once; with `unbind` the device token is unbound too. nullopt: no error.
    std::optional<ChatError> logoffWithUnbindDeviceToken(bool unbind);
    // Logs off in the background; with `unbind` the device token is unbound too.
    void asyncLogoffWithUnbindDeviceToken(bool unbind);
    bool isLoggedIn() const { return !account_.empty(); }
    // {"username": account} while logged in, nil otherwise.
    base::Value loginInfo() const;
    void setIsAutoLoginEnabled(bool on);
    bool isAutoLoginEnabled() const { return autoLogin_; }

    // --- Delegates ---
    void addDelegate(std::weak_ptr<ChatClientDelegate> delegate);
    void removeDelegate(const ChatClientDelegate* delegate);
    std::size_t delegateCount() const;

    // --- Messages and groups of the logged-in account (or the one logging in) ---
    // The account whose messages these are: the logged-in one, or the one logging in; empty
    // otherwise.
    const std::string& currentAccount() const { return storeAccount_; }
    // 0 while no account is logged in or logging in.
    std::int64_t loadTotalUnreadMessagesCountFromDatabase() const;
    std::int64_t unreadMessagesCountInConversation(const std::string& chatter) const;
    void markAllMessagesAsReadInConversation(const std::string& chatter);
    bool markMessageAsRead(const std::string& messageId);
    // The chatters of the stored conversations, the latest message's newest first.
    std::vector<std::string> conversationChatters() const;
    // Up to `count` messages older than `before` (seconds; 0: the newest), oldest first.
    std::vector<ChatMessage> loadMessages(const std::string& chatter, double before,
                                          int count) const;
    std::optional<ChatMessage> latestMessage(const std::string& chatter) const;
    std::optional<ChatMessage> message(const std::string& messageId) const;
    bool removeMessage(const std::string& messageId);
    // Removes the conversation's messages and their attachment files.
    void removeConversation(const std::string& chatter);
    // Writes message.ext to the store at once.
    bool updateMessageExt(const ChatMessage& message);

    // --- Sending ---
    // Sends to `to`: the message comes back at once, stored and delivering; attachments with a
    // local file are copied into the client's folder and uploaded first. didSendMessage follows.
    // While the login is under way it is kept and waits for it. Nullopt while no account is
    // logged in or logging in.
    std::optional<ChatMessage> sendMessage(const std::string& to,
                                           std::vector<ChatMessageBody> bodies,
                                           base::Value ext = {});
    // Sends a failed message again; nullopt when it is not a message of ours.
    std::optional<ChatMessage> resendMessage(const std::string& messageId);
    // Tells the sender that this account has read the message (once; not while the login runs).
    void sendReadAck(const ChatMessage& message);

    // --- Attachments ---
    // The file the client keeps an attachment of `messageId` in: its own folder, a name made of
    // the message id and an extension of the body type. Empty while nobody is logged in.
    std::string attachmentPath(const std::string& messageId, int bodyType,
                               bool thumbnail = false) const;
    // Whole seconds of a voice file, told by its content (AMR-NB or WAV under any name); 0 when
    // it is neither or damaged.
    static int voiceDurationOfFile(const std::string& path);
    // Fetches the first body's attachment of a received message into its local path, then a
    // picture's or video's thumbnail beside it.
    using AttachmentDone =
        std::function<void(const ChatMessage& message, const std::optional<ChatError>& error)>;
    void fetchMessageAttachment(const std::string& messageId, AttachmentDone done);
    std::vector<std::string> ignoredGroupIds() const;
    std::vector<ChatGroup> groupList() const;

    // --- Push options ---
    ChatPushOptions& pushOptions() { return pushOptions_; }
    // Sends the push options to the service in the background.
    void asyncUpdatePushOptions();
    // The name shown in pushes of this account; sent with the options.
    void setApnsNickname(const std::string& nickname);

  private:
    // The thumbnail step of fetchMessageAttachment.
    void fetchMessageThumbnail(const std::string& messageId, AttachmentDone done);
    void lifeCycle(const char* event);
    void attachTransport();
    void loginWithAccount(const std::string& account, const std::string& password,
                          std::function<void(const std::optional<ChatError>&)> done);
    // Opens the store of `account` (closing another account's); closing fails the held messages.
    void openStore(const std::string& account);
    void closeStore(const ChatError& error);
    void didReceiveMessages(const std::vector<ChatMessage>& messages, bool offline);
    void didLoseConnection();
    void didReceiveAck(const std::string& messageId, const std::string& from,
                       ChatTransport::Ack ack);
    void uploadAndSend(const std::string& messageId);
    void finishSend(const std::string& messageId, const std::optional<ChatError>& error);
    void autoLogin();
    template <typename Call>
    void eachDelegate(Call call);

    std::string appKey_;
    std::shared_ptr<ChatTransport> transport_;
    std::unique_ptr<ChatMessageStore> store_;
    std::string account_;                 // logged in; empty when not
    std::string storeAccount_;            // whose store is open: logged in or logging in
    std::vector<std::string> heldSends_;  // written while the login runs, in order
    std::string lastAccount_;             // for automatic login
    std::string lastPassword_;            // kept in memory only
    std::uint64_t loginGeneration_ = 0;   // a log-off silences the answer of an earlier login
    bool autoLogin_ = false;
    ChatPushOptions pushOptions_;
    std::vector<std::weak_ptr<ChatClientDelegate>> delegates_;
    // Answers of the transport check it: a client replaced meanwhile hears nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace services
