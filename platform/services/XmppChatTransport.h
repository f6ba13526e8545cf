#pragma once
// services::XmppChatTransport: the chat service as an XMPP server (Prosody here, any server with
// offline storage and HTTP file upload elsewhere), through libstrophe.
//
// An account "u1001" is the address "u1001@<domain>". A message travels as a chat message: a text
// body in <body>, every body (with its remote paths, never local ones) in a bodies element and the
// extension dictionary in an ext element, both JSON in the namespace urn:pelinor:chat. It asks for
// a delivery receipt and is markable; a read acknowledgement is a "displayed" chat marker. What
// the server kept while the account was away arrives after login as one offline batch (the
// messages before the answer to a ping sent right after the first presence), in runs as it comes,
// never held back until its end. Stream management keeps the server holding every message until
// it is in this client's store: only then is it acknowledged, to the server and (a receipt) to
// its sender. What a broken stream or a killed process left unacknowledged the server gives again
// after the next login. The other way round, a sent message counts as taken once the server's own
// stream management count covers it; one the server could not deliver or keep comes back as an
// error before that count (the send fails with ChatErrorCode::MessageBounced), or later through
// the bounce sink when the server gives up on it after taking it. A delivery receipt and a read
// marker ask the server not to keep them for an absent sender.
// Attachments go to the server's HTTP file upload service (upload.<domain> unless set) with PUT,
// and come back with GET, at most 64 MB whatever the server declares, from the wide network or
// the upload service's own address (uploadUrl), never from another host on this machine or a
// private network.
//
// The connection runs on a thread of its own; answers, messages and acknowledgements are handed
// to the main run loop. On a loopback host the stream stays unencrypted (the password is never
// sent in the clear: the server offers SCRAM); any other host must offer TLS, and its certificate
// is checked.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ChatTransport.h"

namespace services {

struct XmppSettings {
    std::string host = "127.0.0.1";
    int port = 5222;
    std::string domain = "localhost";
    std::string uploadService;  // empty: "upload." + domain
    // The address its files are fetched from ("http://127.0.0.1:5280/"): the one host on this
    // machine or a private network that a peer's attachment may come from.
    std::string uploadUrl;
    std::string resource = "pelinor";
};

class XmppChatTransport : public ChatTransport,
                          public std::enable_shared_from_this<XmppChatTransport> {
  public:
    static std::shared_ptr<XmppChatTransport> create(XmppSettings settings);
    // The settings' "chat.xmpp" dictionary (host, port, domain, uploadService, uploadUrl); nullopt
    // when it names no host.
    static std::optional<XmppSettings> settingsFromAppSettings();

    explicit XmppChatTransport(XmppSettings settings);
    ~XmppChatTransport() override;

    const XmppSettings& settings() const { return settings_; }
    // Whether an account name can be the local part of an address.
    static bool isValidAccount(const std::string& account);

    // --- ChatTransport ---
    void login(const std::string& account, const std::string& password, LoginDone done) override;
    void logoff(const std::string& account, bool unbindDeviceToken) override;
    void updatePushOptions(const std::string& account, const ChatPushOptions& options) override;
    std::vector<ChatGroup> groupsOf(const std::string& account) const override;
    std::vector<std::string> ignoredGroupIdsOf(const std::string& account) const override;
    void sendMessage(const ChatMessage& message, SendDone done) override;
    void sendReadAck(const ChatMessage& message) override;
    void uploadFile(const std::string& localPath, const std::string& contentType,
                    UploadDone done) override;
    void downloadFile(const std::string& remoteUrl, const std::string& localPath,
                      DownloadDone done) override;

    // Called on the main run loop by the connection's thread.
    struct Incoming;
    struct Inbox;
    class Connection;
    void handle(const Incoming& incoming);
    // What a connection handed over, in order: runs of messages are stored through the sink
    // together, then the connection hears which are safe.
    void receive(const std::vector<Incoming>& items, const std::string& account,
                 const std::shared_ptr<Connection>& connection);

  private:
    XmppSettings settings_;
    std::shared_ptr<Connection> connection_;
    std::string account_;
    LoginDone loginDone_;
    bool connected_ = false;
    bool offlineDone_ = false;
    // Per sender, the newest stamp of what came (live messages are stamped no earlier).
    std::map<std::string, double> newestStamps_;
    // Messages of the current connection the sink could not keep (a full disk): unacknowledged,
    // so the server still holds them, and offered to the sink again after a pause that grows
    // from kFirstKeepPause to kLongestKeepPause. A new connection drops them: the server gives
    // them again after its login.
    static constexpr double kFirstKeepPause = 1, kLongestKeepPause = 30;
    std::vector<Incoming> unkept_;
    std::weak_ptr<Connection> unkeptConnection_;
    double keepPause_ = kFirstKeepPause;
    bool keepRetryScheduled_ = false;
    void keepAgainLater(std::vector<Incoming> items, const std::shared_ptr<Connection>& connection);
};

}  // namespace services
