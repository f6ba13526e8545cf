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
// The session: the account's store opens when its login is asked and stays open until a log-off,
// a login the service refuses (wrong password, locked or unknown account) or another account's
// login. While the session lasts its history is readable and what is written is stored at once and
// shown as delivering, connected or not. Messages go out one at a time in the order they were
// written, once connected, without waiting for each other's answers (a message with files waits
// for them, and the ones after it for it); the service's answer (it took the message) makes one
// delivered. A message whose send broke with the connection stays in line, with those after it,
// and goes again, with the same id, after the next login (the other side keeps a message id once).
// One that has not gone within kSendLimit seconds of being written (or resent) fails and stays in
// the history; the end of the session fails whatever still waits. What is written after the end
// of a session is kept in that account's history as failed and goes with its next session. What
// the store has no room for (a full disk) comes back failed with ChatErrorCode::StorageFull and
// stays in memory, in order with what is written after it; it is kept and goes by itself once
// there is room (tried after pauses from kFirstRetryPause to kLongestRetryPause). One
// the service could not deliver or keep (it came back: the recipient's offline store is full)
// fails too, and goes again by itself after a pause, with the others that came back from the same
// recipient: the pause grows from kFirstRetryPause to kLongestRetryPause for each recipient, for
// as long as the session lasts (the recipient's store empties when the recipient logs in). The
// store remembers why such a message failed: after a restart (or the account's next session) it
// goes again in the same way once the session opens. Any other failure waits for a resend.
//
// Reconnecting: a login that cannot reach the service and a connection that breaks are retried,
// for as long as the session lasts, after pauses on the run loop's clock that grow from
// kFirstRetryPause to kLongestRetryPause, and at once when the application comes to the
// foreground or the network comes back ("kNetworkReachabilityChangedNotification" of a reachable
// watcher, "kNetworkReachabilityCustom" with true). Each attempt after a lost connection is told
// through willAutoReconnect / didAutoReconnectFinishedWithError. The password is kept in memory
// only, for this purpose.
//
// Automatic login: while it is on, the client also logs the last account in by itself when the
// application has finished launching, and reports through didAutoLoginWithInfo_error.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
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

    // Seconds: the first pause before a login is tried again, the longest, and how long a
    // message may wait for a connection before it fails.
    static constexpr double kFirstRetryPause = 1;
    static constexpr double kLongestRetryPause = 60;
    static constexpr double kSendLimit = 300;
    // How many messages may be on their way to the service at once (their answers not yet in).
    static constexpr std::size_t kSendWindow = 128;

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
    // Connected and logged in (a session waiting for its connection is not).
    bool isLoggedIn() const { return !account_.empty(); }
    // A login of the session's account is under way or waits for its next attempt.
    bool isReconnecting() const { return !storeAccount_.empty() && !isLoggedIn(); }
    // An account to write as: the session's, or the one whose session ended last.
    bool hasAccount() const { return store_ || !lastSessionAccount_.empty(); }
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
    // The same for many in one write (a burst into an open conversation); the unread count
    // changes once. True when any was unread.
    bool markMessagesAsRead(const std::vector<std::string>& messageIds);
    // The chatters of the stored conversations, the latest message's newest first.
    std::vector<std::string> conversationChatters() const;
    // The same with each one's latest message and unread count, read in one query.
    std::vector<ChatConversation> conversations() const;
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
    // While the session waits for its connection the message waits with it. Without a session
    // (a refused login, a log-off) it is kept in the history of the account whose session ended
    // last: it comes back failed (didSendMessage tells so) and goes when that account's next
    // session opens. One the store has no room for comes back failed too (StorageFull): it waits
    // in memory and is kept and sent once there is room. Nullopt when no account had a session
    // in this run.
    std::optional<ChatMessage> sendMessage(const std::string& to,
                                           std::vector<ChatMessageBody> bodies,
                                           base::Value ext = {});
    // Sends a failed message again; nullopt when it is not a message of ours.
    std::optional<ChatMessage> resendMessage(const std::string& messageId);
    // Tells the sender that this account has read the message (once; not while the login runs).
    void sendReadAck(const ChatMessage& message);
    // The same for many, stored in one write.
    void sendReadAcks(const std::vector<ChatMessage>& messages);

    // --- Attachments ---
    // The file the client keeps an attachment of `messageId` in: its own folder, a name made of
    // the message id and an extension of the body type. Empty while nobody is logged in.
    std::string attachmentPath(const std::string& messageId, int bodyType,
                               bool thumbnail = false) const;
    // Whole seconds of a voice file, told by its content (AMR-NB or WAV under any name); 0 when
    // it is neither or damaged.
    static int voiceDurationOfFile(const std::string& path);
    // The files of received messages (attachments, thumbnails and the copies made beside them)
    // are a cache of what the service keeps: at most attachmentCacheLimit() bytes in the
    // account's attachment folder, trimmed after each download and at each login, the least
    // recently written first. A file of a message a delegate shows (collectShownMessageIds) goes
    // only when the others cannot make room; the files of this account's own messages are never
    // removed. A removed file's message is marked not fetched, so it is fetched again when it is
    // shown (a picture's or video's thumbnail, a voice) or opened.
    static constexpr std::uint64_t kAttachmentCacheBytes = 256ull * 1024 * 1024;
    std::uint64_t attachmentCacheLimit() const { return attachmentCacheLimit_; }
    void setAttachmentCacheLimit(std::uint64_t bytes);
    void trimAttachmentCache();
    // Fetches the first body's attachment of a received message into its local path, then a
    // picture's or video's thumbnail beside it.
    using AttachmentDone =
        std::function<void(const ChatMessage& message, const std::optional<ChatError>& error)>;
    void fetchMessageAttachment(const std::string& messageId, AttachmentDone done);
    // Fetches only the thumbnail of a received picture or video (the bubble's image; the file
    // itself comes when the user opens it). A picture sent without a thumbnail is its own: then
    // the file is fetched.
    void fetchMessageThumbnail(const std::string& messageId, AttachmentDone done);
    std::vector<std::string> ignoredGroupIds() const;
    std::vector<ChatGroup> groupList() const;

    // --- Push options ---
    ChatPushOptions& pushOptions() { return pushOptions_; }
    // Sends the push options to the service in the background.
    void asyncUpdatePushOptions();
    // The name shown in pushes of this account; sent with the options.
    void setApnsNickname(const std::string& nickname);

  private:
    void lifeCycle(const char* event);
    void attachTransport();
    void loginWithAccount(const std::string& account, const std::string& password,
                          std::function<void(const std::optional<ChatError>&)> done);
    // Opens the store of `account` (closing another account's); closing fails the waiting
    // messages.
    void openStore(const std::string& account);
    void closeStore(const ChatError& error);
    // The next attempt to log the session in after the current pause (which then grows), or now.
    void scheduleReconnect();
    void reconnectNow();
    void reconnect();
    void cancelReconnect();
    // Puts a message of ours in line (once) and starts its time limit.
    void enqueueSend(const std::string& messageId);
    // Hands the messages in line to the transport, in order, while connected: up to kSendWindow
    // at once, and none after one whose files are still going up.
    void pumpSends();
    // The connection under the messages handed out broke: they stay in line, their answers are
    // dropped, and those whose time ran out meanwhile fail.
    void dropSending();
    void expireSend(const std::string& messageId);
    // True once they are all in the store.
    ChatTransport::Received didReceiveMessages(const std::vector<ChatMessage>& messages,
                                               bool offline);
    void didLoseConnection();
    void didReceiveAck(const std::string& messageId, const std::string& from,
                       ChatTransport::Ack ack);
    // A message of ours came back after the service had taken it.
    void didBounce(const std::string& messageId, const std::string& to, const ChatError& error);
    // A failed message that came back from `to` goes again after that recipient's pause.
    void retryBounced(const std::string& to, const std::string& messageId);
    void uploadAndSend(const std::string& messageId, std::uint64_t generation);
    // The answer for the message under way; answers of an earlier connection are dropped.
    void sendAnswered(const std::string& messageId, std::uint64_t generation,
                      const std::optional<ChatError>& error);
    void finishSend(const std::string& messageId, const std::optional<ChatError>& error,
                    bool next = true);
    // A download of a message's attachment ended (with the length read from a voice's content,
    // 0 when none was read): its status is stored and the delegates hear of it.
    void attachmentFetched(const std::string& messageId, const std::optional<ChatError>& error,
                           int duration, const AttachmentDone& done);
    void autoLogin();
    // Keeps the messages written while the device had no room (in the order written) now that
    // there may be room, and sends them; what still finds none is tried again after a pause.
    void keepUnstored();
    void scheduleKeepUnstored();
    // The message as its sender named it (the store may keep it under a key of its own).
    ChatMessage asTheSenderNamedIt(ChatMessage message) const;
    template <typename Call>
    void eachDelegate(Call call);

    std::string appKey_;
    std::shared_ptr<ChatTransport> transport_;
    std::unique_ptr<ChatMessageStore> store_;
    std::string account_;               // logged in; empty when not
    std::string storeAccount_;          // whose store is open: logged in or logging in
    std::deque<std::string> outbox_;    // our messages waiting to go, in the order written
    std::set<std::string> sending_;     // the first of them, handed to the transport
    std::string uploading_;             // the last of those, while its files go up
    std::uint64_t sendGeneration_ = 0;  // a broken connection silences answers of its sends
    std::map<std::string, std::uint64_t> sendLimits_;  // message id -> its time limit's task
    std::set<std::string> expired_;                    // under way when their time was up
    // Per recipient, the messages that came back and wait to go again, and the pause before the
    // next round.
    struct BouncedRound {
        std::vector<std::string> ids;
        double pause = kFirstRetryPause;
        std::uint64_t task = 0;
    };
    std::map<std::string, BouncedRound> bounced_;
    // Our messages the store had no room for (a full disk), oldest first: in memory only until
    // they can be kept, then sent; the pause before the next try, and its task.
    std::deque<ChatMessage> unstored_;
    double keepPause_ = kFirstRetryPause;
    std::uint64_t keepTask_ = 0;
    std::string lastAccount_;         // for automatic login
    std::string lastSessionAccount_;  // whose store was open last: it keeps what is written after
    std::string lastPassword_;        // kept in memory only
    std::string sessionPassword_;     // the session's, for reconnecting; in memory only
    std::uint64_t loginGeneration_ = 0;  // a log-off silences the answer of an earlier login
    bool loginUnderWay_ = false;
    bool connectedBefore_ = false;  // the session had a connection (attempts are reconnects)
    double retryPause_ = kFirstRetryPause;
    std::uint64_t reconnectTask_ = 0;
    base::ObserverToken networkObserver_, customNetworkObserver_;
    bool autoLogin_ = false;
    std::uint64_t attachmentCacheLimit_ = kAttachmentCacheBytes;
    ChatPushOptions pushOptions_;
    std::vector<std::weak_ptr<ChatClientDelegate>> delegates_;
    // Answers of the transport check it: a client replaced meanwhile hears nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace services
