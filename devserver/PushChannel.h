#pragma once
// The service's push: the devices it knows, the users bound to them, and the notices it sends.
//
// A device registers by its mark ("/device/add_device"), uploads its push addresses
// ("/token/addtoken": "JPUSH_TOKEN" is the push client's registration id, here the device's
// address at the chat server, "u1001@localhost") and is bound to the signed-in user
// ("/relationship/bind", "unbind"). A notice for a user joins the user's notification list and
// goes, as a headline message, to the registration id of every device bound to the user.
//
// The messages travel through the chat server (Prosody): the service logs in to it as an
// external component (XEP-0114, "push.<domain>", on loopback only) and sends from there. The
// component's settings come from the file scripts/chat-server writes (owner-only), read again at
// each send, so the chat server may start after the service or come back on other ports. The
// chat server keeps no headline for an address that is offline: the notification list is where
// the app finds a notice it was not running for.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

// One line "<host> <port> <component domain> <user domain> <secret>".
struct PushComponentSettings {
    std::string host;
    int port = 0;
    std::string componentDomain;
    std::string userDomain;
    std::string secret;
    // From the file; nullopt when it is missing, unreadable or incomplete.
    static std::optional<PushComponentSettings> read(const std::string& path);
};

class PushChannel {
  public:
    PushChannel();
    ~PushChannel();
    PushChannel(const PushChannel&) = delete;
    PushChannel& operator=(const PushChannel&) = delete;

    // Where the component's settings are ("" : notices go only to the lists).
    void setSettingsFile(std::string path);

    // --- devices ---
    void addDevice(const std::string& deviceMark);
    // False for a device that never registered or a token that is empty.
    bool addToken(const std::string& deviceMark, const std::string& type, const std::string& token);
    // A device serves one user at a time: false (and no change) when another user is bound to it.
    bool bind(std::int64_t userId, const std::string& deviceMark);
    void unbind(std::int64_t userId, const std::string& deviceMark);
    // The users bound to a device.
    std::vector<std::int64_t> usersBoundTo(const std::string& deviceMark) const;
    // The registration ids of the devices bound to the user.
    std::vector<std::string> addressesOf(std::int64_t userId) const;

    // --- notices ---
    // Adds the notice (given a new "id") to the user's list and sends {"title", "content",
    // "notice"} to the user's devices. Answers the notice as listed.
    nlohmann::json notify(std::int64_t userId, nlohmann::json notice, const std::string& title,
                          const std::string& content);
    // The user's notices, oldest first.
    nlohmann::json noticesOf(std::int64_t userId) const;

    // What went out to the chat server (address, payload text), and what could not (no settings,
    // the server unreachable or refusing the component), oldest first.
    struct Delivery {
        std::string address;
        std::string payload;
        bool sent = false;
    };
    std::vector<Delivery> deliveries() const;
    // Waits (up to `seconds`) until every queued message was tried.
    bool waitUntilIdle(double seconds) const;

  private:
    void run();
    bool deliver(const std::vector<std::pair<std::string, std::string>>& batch);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string settingsFile_;
    std::set<std::string> devices_;
    std::map<std::string, std::map<std::string, std::string>> tokens_;  // mark -> type -> token
    std::map<std::int64_t, std::set<std::string>> bindings_;            // user -> marks
    std::map<std::int64_t, nlohmann::json> notices_;
    std::int64_t nextNoticeId_ = 1000;
    std::vector<std::pair<std::string, std::string>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<Delivery> deliveries_;
    std::thread thread_;
};

// The component's stream handshake: the lower-case hex SHA-1 of the stream id and the secret.
std::string componentHandshake(const std::string& streamId, const std::string& secret);
// A headline message from the component to `address` carrying the payload text.
std::string pushStanza(const std::string& from, const std::string& address,
                       const std::string& payload, const std::string& id);

}  // namespace devserver
