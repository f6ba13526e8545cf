/*
 * A worker thread takes queued notices and sends them to the chat server in batches, so a caller
 * of notify() does not wait for the network. Devices, tokens, bindings, notice lists, the queue
 * and the delivery log share one mutex, and one condition variable serves both the worker waiting
 * for work and the callers waiting for idleness. A message reaches a user only after his device
 * was added, given a "JPUSH_TOKEN" and bound to him; the notice joins his list either way. Each
 * batch opens its own component stream with settings read at that moment, and its outcome is
 * logged without a retry.
 */
#include "devserver/PushChannel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "base/Crypto.h"
#include "base/Markup.h"

namespace devserver {

namespace {
using json = nlohmann::json;
constexpr int kStepMillis = 5000;  // each step of the component's stream

// An address the channel sends to: "<name>@<domain>" of the chat server's own users, in the
// characters its accounts use.
bool isUserAddress(const std::string& address, const std::string& domain) {
    // The first '@' splits the address, so a second one lands in the domain part and fails the
    // exact comparison below. For "u1001@localhost" `at` is 5 and the text from 6 on must equal
    // the user domain.
    const auto at = address.find('@');
    if (at == std::string::npos || at == 0 || at > 64) return false;
    for (std::size_t i = 0; i < at; ++i) {
        const char c = address[i];
        // The cast matters: std::isalnum is undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    }
    return address.substr(at + 1) == domain;
}

// A blocking loopback connection with a time limit on each step.
class Socket {
  public:
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connectLoopback(const std::string& host, int port) {
        if (host != "127.0.0.1" && host != "localhost") return false;  // the stream is plain
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        // The host name is only checked, not resolved; the connection goes to the IPv4 loopback
        // address for both accepted names.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    bool write(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            // send() may take only part of the text, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the peer into an error result instead of a SIGPIPE that would
            // end the process.
            const ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Reads until `received` holds `wanted` (or one of `failures`); false on an end, a failure
    // text or the time limit.
    bool readUntil(std::string& received, const std::string& wanted,
                   std::initializer_list<const char*> failures) {
        // The deadline is set once per call, so a server that trickles bytes cannot extend it: if
        // the first part arrives after 3000 ms, the next poll gets at most the remaining 2000.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMillis);
        for (;;) {
            // Text left in `received` by an earlier call is examined before the socket is read,
            // and `wanted` wins when a failure text is present too.
            if (received.find(wanted) != std::string::npos) return true;
            for (const char* f : failures)
                if (received.find(f) != std::string::npos) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_ = -1;
};

// The value of the attribute `name` in the first tag of `text` that has it.
std::string attribute(const std::string& text, const std::string& name) {
    for (const char quote : {'\'', '"'}) {
        // The leading space keeps "id" from matching the tail of a longer name such as "xml:id".
        // In "<stream:stream id='ab12'" the key is found at 14 and is 5 long, so the value runs
        // from 19 to the quote at 23.
        const std::string key = " " + name + "=" + quote;
        const auto at = text.find(key);
        if (at == std::string::npos) continue;
        const auto end = text.find(quote, at + key.size());
        if (end != std::string::npos) return text.substr(at + key.size(), end - at - key.size());
    }
    return {};
}
}  // namespace

std::optional<PushComponentSettings> PushComponentSettings::read(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path);
    PushComponentSettings s;
    // The fields are separated by whitespace, so none of them can contain a blank. A file that
    // cannot be opened fails at this same extraction.
    if (!(in >> s.host >> s.port >> s.componentDomain >> s.userDomain >> s.secret))
        return std::nullopt;
    if (s.port <= 0 || s.secret.empty()) return std::nullopt;
    return s;
}

std::string componentHandshake(const std::string& streamId, const std::string& secret) {
    return base::crypto::sha1Hex(streamId + secret);
}

std::string pushStanza(const std::string& from, const std::string& address,
                       const std::string& payload, const std::string& id) {
    // The payload is JSON and may hold markup characters such as '<' or '&'; unescaped, they would
    // break the XML of the whole stream, not just this message.
    return "<message from='" + base::escapeMarkup(from) + "' to='" + base::escapeMarkup(address) +
           "' type='headline' id='" + base::escapeMarkup(id) + "'><push xmlns='urn:pelinor:push'>" +
           base::escapeMarkup(payload) + "</push></message>";
}

// The thread starts running here, so thread_ has to stay the last member: the mutex, queue and
// flags that run() uses are then already constructed.
PushChannel::PushChannel() : thread_([this] { run(); }) {}

PushChannel::~PushChannel() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // condition and going to sleep. The join then waits for a batch in progress, while
        // messages still queued are dropped.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PushChannel::setSettingsFile(std::string path) {
    std::lock_guard lock(mutex_);
    settingsFile_ = std::move(path);
}

void PushChannel::addDevice(const std::string& deviceMark) {
    std::lock_guard lock(mutex_);
    devices_.insert(deviceMark);
}

bool PushChannel::addToken(const std::string& deviceMark, const std::string& type,
                           const std::string& token) {
    std::lock_guard lock(mutex_);
    if (!devices_.count(deviceMark) || token.empty()) return false;
    // A later token of the same type replaces the earlier one, so a device has at most one address
    // per type.
    tokens_[deviceMark][type] = token;
    return true;
}

bool PushChannel::bind(std::int64_t userId, const std::string& deviceMark) {
    std::lock_guard lock(mutex_);
    // The search and the insertion share one lock, so two users cannot both win the same device.
    // Binding again to the same user succeeds and changes nothing.
    for (const auto& [user, marks] : bindings_)
        if (user != userId && marks.count(deviceMark)) return false;
    bindings_[userId].insert(deviceMark);
    return true;
}

std::vector<std::int64_t> PushChannel::usersBoundTo(const std::string& deviceMark) const {
    std::lock_guard lock(mutex_);
    std::vector<std::int64_t> users;
    for (const auto& [user, marks] : bindings_)
        if (marks.count(deviceMark)) users.push_back(user);
    return users;
}

void PushChannel::unbind(std::int64_t userId, const std::string& deviceMark) {
    std::lock_guard lock(mutex_);
    bindings_[userId].erase(deviceMark);
}

std::vector<std::string> PushChannel::addressesOf(std::int64_t userId) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    const auto it = bindings_.find(userId);
    if (it == bindings_.end()) return out;
    for (const auto& mark : it->second) {
        const auto t = tokens_.find(mark);
        if (t == tokens_.end()) continue;
        // Only this type is an address at the chat server; a device with just another type of
        // token is passed over.
        const auto id = t->second.find("JPUSH_TOKEN");
        if (id != t->second.end()) out.push_back(id->second);
    }
    return out;
}

json PushChannel::notify(std::int64_t userId, json notice, const std::string& title,
                         const std::string& content) {
    // This comes before the lock because addressesOf() takes the same non-recursive mutex; calling
    // it below would deadlock.
    const auto addresses = addressesOf(userId);
    std::lock_guard lock(mutex_);
    // The id replaces any the caller supplied and is set before the notice is listed and
    // serialized, so the list, the payload and the answer agree on it.
    notice["id"] = nextNoticeId_++;
    json& list = notices_[userId];
    // The first notice of a user finds a null value just created by operator[], which is turned
    // into an array here.
    if (!list.is_array()) list = json::array();
    list.push_back(notice);
    const std::string payload =
        json{{"title", title}, {"content", content}, {"notice", notice}}.dump();
    for (const auto& address : addresses) queue_.emplace_back(address, payload);
    if (!addresses.empty()) changed_.notify_all();
    return notice;
}

json PushChannel::noticesOf(std::int64_t userId) const {
    std::lock_guard lock(mutex_);
    const auto it = notices_.find(userId);
    return it == notices_.end() ? json::array() : it->second;
}

std::vector<PushChannel::Delivery> PushChannel::deliveries() const {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

bool PushChannel::waitUntilIdle(double seconds) const {
    std::unique_lock lock(mutex_);
    // An empty queue alone is not enough: run() empties it before sending, and busy_ covers that
    // time. The result is false when the time runs out first.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return queue_.empty() && !busy_; });
}

void PushChannel::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // The whole queue is taken at once; messages added during the sending form the next batch,
        // which the wait condition notices without a new signal.
        auto batch = std::exchange(queue_, {});
        busy_ = true;
        // deliver() locks the mutex itself and may block on the network for seconds, so the lock
        // must be released around it.
        lock.unlock();
        const bool sent = deliver(batch);
        lock.lock();
        // The result belongs to the session, so all messages of a batch are logged with the same
        // `sent` value.
        for (const auto& [address, payload] : batch)
            deliveries_.push_back(Delivery{address, payload, sent});
        busy_ = false;
        changed_.notify_all();
    }
}

// One component session per batch: open the stream, shake hands, send, close and wait for the
// server to close too, so that everything sent was taken.
bool PushChannel::deliver(const std::vector<std::pair<std::string, std::string>>& batch) {
    std::string file;
    {
        std::lock_guard lock(mutex_);
        file = settingsFile_;
    }
    const auto settings = PushComponentSettings::read(file);
    if (!settings) return false;
    Socket socket;
    if (!socket.connectLoopback(settings->host, settings->port)) return false;
    std::string received;
    if (!socket.write("<?xml version='1.0'?><stream:stream xmlns='jabber:component:accept' "
                      "xmlns:stream='http://etherx.jabber.org/streams' to='" +
                      base::escapeMarkup(settings->componentDomain) + "'>") ||
        !socket.readUntil(received, ">", {"</stream:stream>"}))
        return false;
    // The stream header may come in parts: wait for its end (its id attribute with it).
    const auto header = received.find("<stream:stream");
    if (header == std::string::npos || !socket.readUntil(received, ">", {}) ||
        received.find('>', header) == std::string::npos)
        return false;
    const std::string streamId =
        attribute(received.substr(header, received.find('>', header) - header), "id");
    if (streamId.empty()) return false;
    // Only the header is removed. Anything that arrived behind it, such as a stream error, stays
    // for the next wait to examine.
    received.erase(0, received.find('>', header) + 1);
    // The server accepts with an empty handshake element; matching only its beginning covers both
    // "<handshake/>" and "<handshake></handshake>".
    if (!socket.write("<handshake>" + componentHandshake(streamId, settings->secret) +
                      "</handshake>") ||
        !socket.readUntil(received, "<handshake", {"<stream:error", "</stream:stream>"}))
        return false;
    std::string stanzas;
    for (const auto& [address, payload] : batch) {
        if (!isUserAddress(address, settings->userDomain)) continue;
        stanzas +=
            pushStanza(settings->componentDomain, address, payload, base::crypto::uuidString());
    }
    if (!socket.write(stanzas + "</stream:stream>")) return false;
    socket.readUntil(received, "</stream:stream>", {});
    return true;
}

}  // namespace devserver
