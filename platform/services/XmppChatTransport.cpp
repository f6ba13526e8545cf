#include "services/XmppChatTransport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strophe.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/OutsideWork.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "services/ChatCoding.h"
#include "services/PushClient.h"
#include "services/XmppStanza.h"

namespace services {

namespace {

constexpr const char* kChatNs = "urn:pelinor:chat";
constexpr const char* kReceiptsNs = "urn:xmpp:receipts";
constexpr const char* kMarkersNs = "urn:xmpp:chat-markers:0";
constexpr const char* kHintsNs = "urn:xmpp:hints";
constexpr const char* kUploadNs = "urn:xmpp:http:upload:0";
constexpr const char* kStreamManagementNs = "urn:xmpp:sm:3";
constexpr const char* kOfflineEndId = "pelinor-offline-end";
constexpr long kMaxAttachmentBytes = 64L * 1024 * 1024;
// The longest stanza the chat server takes from a client (its c2s_stanza_size_limit); a longer
// one would end the stream.
constexpr std::size_t kMaxStanzaBytes = 256 * 1024;

// What the sender of a received message hears once it is handled (in the order they came): a
// delivery receipt, or that the message was refused.
struct Answer {
    std::string to, id;
    bool refused = false;
};

bool isLoopbackChatHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

xmpp_stanza_t* element(xmpp_ctx_t* ctx, const char* name, const char* ns) {
    xmpp_stanza_t* e = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(e, name);
    if (ns) xmpp_stanza_set_ns(e, ns);
    return e;
}

void addChild(xmpp_stanza_t* parent, xmpp_stanza_t* child) {
    xmpp_stanza_add_child(parent, child);
    xmpp_stanza_release(child);
}

// A chat stanza that only acknowledges message `id` to `to` with one element (a delivery receipt
// or a read marker). Neither is kept by the server for a peer who is away: each would take a
// place in the peer's offline store for every message it sent (or read), and a full store turns
// the peer's next real messages away. It reaches a sender who is online only.
xmpp_stanza_t* acknowledgement(xmpp_ctx_t* ctx, const std::string& to, const char* name,
                               const char* ns, const std::string& id) {
    const std::string own = base::crypto::uuidString();
    xmpp_stanza_t* m = xmpp_message_new(ctx, "chat", to.c_str(), own.c_str());
    xmpp_stanza_t* marker = element(ctx, name, ns);
    xmpp_stanza_set_attribute(marker, "id", id.c_str());
    addChild(m, marker);
    addChild(m, element(ctx, "no-store", kHintsNs));
    return m;
}

void addTextChild(xmpp_ctx_t* ctx, xmpp_stanza_t* parent, const char* name, const char* ns,
                  const std::string& text) {
    xmpp_stanza_t* e = element(ctx, name, ns);
    xmpp_stanza_t* t = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(t, text.c_str());
    addChild(e, t);
    addChild(parent, e);
}

// A download's file and how much of the size limit it has used.
struct DownloadSink {
    std::FILE* file = nullptr;
    curl_off_t written = 0;
};

// Writes a received piece; a body that grows past the limit stops the transfer (a returned
// count short of the piece's size is an error for curl), whatever length the server declared.
size_t writeToFile(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<DownloadSink*>(userdata);
    const size_t bytes = size * count;
    if (sink->written + static_cast<curl_off_t>(bytes) > kMaxAttachmentBytes) return 0;
    sink->written += static_cast<curl_off_t>(bytes);
    return std::fwrite(data, 1, bytes, sink->file);
}
size_t readFromFile(char* data, size_t size, size_t count, void* userdata) {
    return std::fread(data, size, count, static_cast<std::FILE*>(userdata)) * size;
}

// Whether a TCP connection to host:port opens within a few seconds.
bool reachable(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int err = 0;
            socklen_t len = sizeof err;
            ok = poll(&p, 1, 5000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 &&
                 err == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Where an http(s) address connects: scheme, lower-case host and port. nullopt for any other
// address, and for one with a user part, blanks or a host curl might read differently.
struct Origin {
    std::string scheme, host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};
std::optional<Origin> originOf(const std::string& url) {
    if (!isHttpUrl(url) || url.find_first_of(" \t\r\n\\") != std::string::npos) return std::nullopt;
    Origin o;
    o.scheme = url.rfind("https://", 0) == 0 ? "https" : "http";
    const std::size_t start = o.scheme.size() + 3;
    const std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    std::string port;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        o.host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.find(':');
        o.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    for (char& c : o.host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && (c == '\0' || !std::strchr(".-[]:", c)))
            return std::nullopt;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (o.host.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    o.port = port.empty() ? (o.scheme == "https" ? 443 : 80) : std::stoi(port);
    if (o.port <= 0 || o.port > 65535) return std::nullopt;
    return o;
}

// Whether an address is one of the wide network: not this machine, its local network, a
// link-local, private, shared, multicast or unspecified range.
bool isPublicAddress(const sockaddr* address) {
    auto publicV4 = [](std::uint32_t a) {
        const auto in = [a](std::uint32_t net, int bits) {
            return (a >> (32 - bits)) == (net >> (32 - bits));
        };
        return !(in(0x00000000, 8) || in(0x0A000000, 8) || in(0x7F000000, 8) ||
                 in(0x64400000, 10) || in(0xA9FE0000, 16) || in(0xAC100000, 12) ||
                 in(0xC0000000, 24) || in(0xC0A80000, 16) || in(0xC6120000, 15) ||
                 in(0xE0000000, 4) || in(0xF0000000, 4));
    };
    if (address->sa_family == AF_INET)
        return publicV4(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
    if (address->sa_family != AF_INET6) return false;
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a)) {
        std::uint32_t v4 = 0;
        std::memcpy(&v4, a.s6_addr + 12, 4);
        return publicV4(ntohl(v4));
    }
    return !(IN6_IS_ADDR_UNSPECIFIED(&a) || IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a) ||
             IN6_IS_ADDR_SITELOCAL(&a) || IN6_IS_ADDR_MULTICAST(&a) ||
             (a.s6_addr[0] & 0xFE) == 0xFC);
}

// Opens a connection's socket only towards an address of the wide network: what curl resolved
// is checked, so a name that points inside is refused too.
curl_socket_t openPublicSocket(void*, curlsocktype purpose, curl_sockaddr* address) {
    if (purpose != CURLSOCKTYPE_IPCXN || !isPublicAddress(&address->addr)) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

// One HTTP transfer with certificate checks on; false on any failure or a status not 2xx.
// A download is limited to the attachment size whatever the server says, and with
// `anyAddress` false it connects only to addresses of the wide network.
bool transfer(const std::string& url, const std::string& method, std::FILE* file, long uploadSize,
              const std::vector<std::string>& headers, bool anyAddress = true) {
    DownloadSink sink{file};
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    if (method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(uploadSize));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        if (!anyAddress) curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openPublicSocket);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(kMaxAttachmentBytes));
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return code == CURLE_OK && status >= 200 && status < 300;
}

std::mutex& handshakeMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// What the connection's thread hands to the main run loop.
struct XmppChatTransport::Incoming {
    enum Kind {
        LoginOk,
        LoginFailed,
        Lost,
        Message,
        Ack,
        Bounce,
        OfflineEnd,
        Uploaded,
        Downloaded,
        Push
    };
    Kind kind = Message;
    int errorCode = 0;
    ChatMessage message;
    bool delayed = false;
    std::string id;  // acknowledged message, or the transfer's request
    ChatTransport::Ack ack = ChatTransport::Ack::Delivered;
    std::string url;
    std::string payload;  // a push notice's JSON text
    std::string from;     // the account that acknowledged, or the recipient of a bounced message
    // A received message's place among the stanzas of its stream (0: the stream counts none),
    // and where its delivery receipt goes once it is stored (empty: none asked).
    std::uint64_t sequence = 0;
    std::string receiptTo;
    std::string senderJid;  // a received message's sender, where a refusal of it goes
};

// What a connection's thread has handed over and the main run loop has not taken yet, in the
// order it came. A task on the run loop takes it in slices of up to kSlice live messages, so
// what came together is stored together while no single task holds the loop for long: a burst
// of thousands of messages is stored and shown a slice at a time, the next slice posted behind
// the work the last one caused (its rows, its read marks), so frames are drawn in between.
struct XmppChatTransport::Inbox {
    static constexpr std::size_t kSlice = 32;
    std::mutex mutex;
    std::deque<Incoming> items;
    bool scheduled = false;  // a task to take them is on its way
    std::string account;
};

// The libstrophe context and connection of one login, on a thread of their own. Commands from
// the main thread are queued and run there between turns of the XMPP loop.
class XmppChatTransport::Connection {
  public:
    Connection(std::weak_ptr<XmppChatTransport> owner, XmppSettings settings, std::string account,
               std::string password)
        : owner_(std::move(owner)),
          settings_(std::move(settings)),
          account_(std::move(account)),
          password_(std::move(password)) {
        inbox_->account = account_;
    }
    // Starts the connection's thread (once the owner's pointer to it is set).
    void start() {
        thread_ = std::thread([this] { run(); });
    }
    ~Connection() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }

    void submit(std::function<void(xmpp_ctx_t*, xmpp_conn_t*)> command) {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(std::move(command));
    }
    bool isConnected() const { return connected_; }

    // On the connection's thread: sends a stanza (a message, presence or iq), counting it for
    // stream management.
    void sendStanza(xmpp_conn_t* conn, xmpp_stanza_t* stanza) {
        xmpp_send(conn, stanza);
        ++sent_;
    }
    void sendAcknowledgement(xmpp_conn_t* conn, const std::string& to, const char* name,
                             const char* ns, const std::string& id) {
        xmpp_stanza_t* m = acknowledgement(ctx_, to, name, ns, id);
        sendStanza(conn, m);
        xmpp_stanza_release(m);
    }
    // On the connection's thread, right after the message `id` to `to` (a bare address) went
    // out: `answer` hears once the server has taken it, or that it came back, or that the
    // connection ended first (ServerNotReachable).
    //
    // Taken means the server counted it in an acknowledgement of stream management: the server
    // handles a client's stanzas in order, and one it cannot deliver or keep (a full offline
    // store) comes back as an error while it is handled, before the count that covers it. The
    // count is asked for at the end of each turn in which messages went out, so a burst costs
    // one request a turn and the answers come as the server works through it. A server without
    // stream management is asked with a ping instead, whose answer comes after the same point.
    void awaitTaken(const std::string& id, const std::string& to,
                    std::function<void(std::optional<ChatError>)> answer) {
        pending_.push_back(PendingSend{sent_, id, to, std::move(answer)});
    }
    void requestTaken(xmpp_conn_t* conn) {
        if (pending_.empty() || pending_.back().place <= requested_) return;
        if (outgoingManaged_ == Managed::Asked) return;  // the server's answer to <enable> first
        requested_ = pending_.back().place;
        if (outgoingManaged_ == Managed::On) {
            xmpp_stanza_t* r = element(ctx_, "r", kStreamManagementNs);
            xmpp_send(conn, r);
            xmpp_stanza_release(r);
            return;
        }
        const std::string id = "sent-" + base::crypto::uuidString();
        xmpp_stanza_t* iq = xmpp_iq_new(ctx_, "get", id.c_str());
        xmpp_stanza_set_to(iq, settings_.domain.c_str());
        addChild(iq, element(ctx_, "ping", "urn:xmpp:ping"));
        pings_.emplace(id, requested_);
        xmpp_id_handler_add(conn, onPingAnswer, id.c_str(), this);
        sendStanza(conn, iq);
        xmpp_stanza_release(iq);
    }
    // The server has taken every stanza up to `place`.
    void taken(std::uint64_t place) {
        while (!pending_.empty() && pending_.front().place <= place) {
            auto answer = std::move(pending_.front().answer);
            pending_.pop_front();
            answer(std::nullopt);
        }
    }
    const std::string& account() const { return account_; }
    std::string jidOf(const std::string& account) const { return account + "@" + settings_.domain; }

    void post(Incoming incoming) {
        {
            std::lock_guard<std::mutex> lock(inbox_->mutex);
            inbox_->items.push_back(std::move(incoming));
            if (std::exchange(inbox_->scheduled, true)) return;
        }
        takeSlice(owner_, self_, inbox_);
    }
    // Posts the task that takes the next slice of the inbox (and posts the one after it).
    static void takeSlice(std::weak_ptr<XmppChatTransport> owner,
                          std::weak_ptr<Connection> connection, std::shared_ptr<Inbox> inbox) {
        base::RunLoop::main().post([owner, connection, inbox] {
            std::vector<Incoming> items;
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(inbox->mutex);
                // Messages the server kept (an offline delivery) go in one run however many:
                // the chat screen shows such a run by reloading its newest page.
                std::size_t n = std::min(inbox->items.size(), Inbox::kSlice);
                while (n < inbox->items.size() && inbox->items[n].kind == Incoming::Message &&
                       inbox->items[n].delayed)
                    ++n;
                items.assign(std::make_move_iterator(inbox->items.begin()),
                             std::make_move_iterator(inbox->items.begin() + std::ptrdiff_t(n)));
                inbox->items.erase(inbox->items.begin(), inbox->items.begin() + std::ptrdiff_t(n));
                more = !inbox->items.empty();
                inbox->scheduled = more;
            }
            auto self = owner.lock();
            if (self) self->receive(items, inbox->account, connection.lock());
            if (more && self) takeSlice(owner, connection, inbox);
        });
    }
    void setSelf(const std::shared_ptr<Connection>& self) { self_ = self; }

    // On the connection's thread: the messages of these places are stored. Their receipts go
    // out, and the server hears how far the stream's stanzas are safe, so it keeps (and gives
    // again after the next login) only what is not.
    // A refused message (its sender's id names another message here) is handled too: its
    // sender hears so as an error of that id, the way a server returns what it cannot deliver.
    void stored(xmpp_conn_t* conn, const std::vector<std::pair<std::uint64_t, std::string>>& done,
                const std::vector<Answer>& answers) {
        for (const auto& [sequence, id] : done) unstored_.erase(sequence);
        if (!xmpp_conn_is_connected(conn)) return;
        for (const auto& [to, id, refused] : answers) {
            if (!refused) {
                sendAcknowledgement(conn, to, "received", kReceiptsNs, id);
                continue;
            }
            xmpp_stanza_t* m = xmpp_message_new(ctx_, "error", to.c_str(), id.c_str());
            xmpp_stanza_t* error = element(ctx_, "error", nullptr);
            xmpp_stanza_set_type(error, "cancel");
            addChild(error, element(ctx_, "conflict", "urn:ietf:params:xml:ns:xmpp-stanzas"));
            addChild(m, error);
            sendStanza(conn, m);
            xmpp_stanza_release(m);
        }
        sendHandled(conn, false);
    }

  private:
    static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t event, int error,
                             xmpp_stream_error_t* streamError, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        if (event == XMPP_CONN_CONNECT) {
            self->connected_ = true;
            self->everConnected_ = true;
            xmpp_handler_add(conn, onMessage, nullptr, "message", nullptr, self);
            xmpp_handler_add(conn, onOtherStanza, nullptr, "presence", nullptr, self);
            xmpp_handler_add(conn, onOtherStanza, nullptr, "iq", nullptr, self);
            xmpp_handler_add(conn, onEnabled, kStreamManagementNs, "enabled", nullptr, self);
            xmpp_handler_add(conn, onRefused, kStreamManagementNs, "failed", nullptr, self);
            xmpp_handler_add(conn, onAckRequest, kStreamManagementNs, "r", nullptr, self);
            xmpp_handler_add(conn, onAck, kStreamManagementNs, "a", nullptr, self);
            xmpp_id_handler_add(conn, onOfflineEnd, kOfflineEndId, self);
            Incoming ok;
            ok.kind = Incoming::LoginOk;
            self->post(std::move(ok));
            // Stream management before anything is handed over: the server then keeps every
            // stanza until this client says it is handled, and a stream that breaks gives what
            // was not back to the account's offline store. (No resumption: a new login, in this
            // process or the next, gets them from there.) The server counts this client's stanzas
            // from here on, which tells when it has taken a message.
            xmpp_stanza_t* enable = element(self->ctx_, "enable", kStreamManagementNs);
            xmpp_send(conn, enable);
            xmpp_stanza_release(enable);
            self->sent_ = 0;
            self->requested_ = 0;
            self->outgoingManaged_ = Managed::Asked;
            // The first presence makes the server hand over what it kept; the ping's answer comes
            // after the last of it.
            xmpp_stanza_t* presence = xmpp_presence_new(self->ctx_);
            self->sendStanza(conn, presence);
            xmpp_stanza_release(presence);
            xmpp_stanza_t* iq = xmpp_iq_new(self->ctx_, "get", kOfflineEndId);
            xmpp_stanza_set_to(iq, self->settings_.domain.c_str());
            addChild(iq, element(self->ctx_, "ping", "urn:xmpp:ping"));
            self->sendStanza(conn, iq);
            xmpp_stanza_release(iq);
            return;
        }
        if (event == XMPP_CONN_RAW_CONNECT) return;
        const bool was = self->connected_;
        self->connected_ = false;
        self->ended_ = true;
        self->failConfirmations();
        if (self->stopping_) return;
        Incoming out;
        if (was || self->everConnected_) {
            out.kind = Incoming::Lost;
        } else {
            out.kind = Incoming::LoginFailed;
            // Only an authentication the server answered with a failure is a refusal of the
            // account or its password; a stream that ended otherwise (a server going down or
            // starting up, a broken socket) is a server out of reach, tried again later.
            (void)error, (void)streamError;
            out.errorCode = self->authRefused_ ? ChatErrorCode::AuthenticationFailed
                                               : ChatErrorCode::ServerNotReachable;
        }
        self->post(std::move(out));
    }

    static int onPingAnswer(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        const char* id = xmpp_stanza_get_id(stanza);
        auto it = id ? self->pings_.find(id) : self->pings_.end();
        if (it == self->pings_.end()) return 0;
        const std::uint64_t place = it->second;
        self->pings_.erase(it);
        self->taken(place);
        return 0;
    }
    // <a h="..."/>: the server's count of this client's stanzas (modulo 2^32).
    static int onAck(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        const char* h = xmpp_stanza_get_attribute(stanza, "h");
        char* end = nullptr;
        const unsigned long long told = h ? std::strtoull(h, &end, 10) : 0;
        if (!h || end == h || *end || told >= (1ULL << 32)) return 1;
        // The count it names, below or at what was sent: the latest that agrees with it (a count
        // beyond what was sent answers for nothing).
        const std::uint64_t behind = (self->sent_ - told) % (1ULL << 32);
        if (behind <= self->sent_) self->taken(self->sent_ - behind);
        return 1;
    }
    // A message that came back while it waited is answered with the error; one the server had
    // already taken is told to the main run loop.
    void bounced(const xmppstanza::Bounce& bounce) {
        const std::string to = jidOf(bounce.from);
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingSend& p) {
            return p.id == bounce.id && p.to == to;
        });
        // A conflict: the recipient has another message of this account under the id, and
        // refuses this one (sending it again cannot help). Anything else may pass later.
        const ChatError error{
            bounce.condition == "conflict" ? ChatErrorCode::MessageRejected
                                           : ChatErrorCode::MessageBounced,
            "came back: " + (bounce.condition.empty() ? std::string("error") : bounce.condition)};
        if (it != pending_.end()) {
            auto answer = std::move(it->answer);
            pending_.erase(it);
            answer(error);
            return;
        }
        Incoming in;
        in.kind = Incoming::Bounce;
        in.id = bounce.id;
        in.from = bounce.from;
        in.errorCode = error.errorCode;
        in.payload = error.description;
        post(std::move(in));
    }

    void failConfirmations() {
        pings_.clear();
        for (auto& pending : std::exchange(pending_, {}))
            pending.answer(ChatError{ChatErrorCode::ServerNotReachable, "connection lost"});
    }

    // Stream management (the server's count of the stanzas it sent): every stanza after the
    // server's <enabled> has its place; a message is handled once the main run loop has stored
    // it, anything else once it is read. The count told to the server is that of the stanzas
    // handled without a gap.
    std::uint64_t countStanza() { return streamManaged_ ? ++received_ : 0; }
    std::uint64_t handledCount() const {
        return unstored_.empty() ? received_ : *unstored_.begin() - 1;
    }
    void sendHandled(xmpp_conn_t* conn, bool asked) {
        const std::uint64_t handled = handledCount();
        if (!streamManaged_ || (!asked && handled == toldHandled_)) return;
        xmpp_stanza_t* a = element(ctx_, "a", kStreamManagementNs);
        xmpp_stanza_set_attribute(a, "h", std::to_string(handled % (1ULL << 32)).c_str());
        xmpp_send(conn, a);
        xmpp_stanza_release(a);
        toldHandled_ = handled;
    }
    static int onEnabled(xmpp_conn_t*, xmpp_stanza_t*, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        self->streamManaged_ = true;
        self->outgoingManaged_ = Managed::On;
        return 1;
    }
    static int onRefused(xmpp_conn_t*, xmpp_stanza_t*, void* userdata) {
        static_cast<Connection*>(userdata)->outgoingManaged_ = Managed::Off;
        return 1;
    }
    static int onAckRequest(xmpp_conn_t* conn, xmpp_stanza_t*, void* userdata) {
        static_cast<Connection*>(userdata)->sendHandled(conn, true);
        return 1;
    }
    static int onOtherStanza(xmpp_conn_t*, xmpp_stanza_t*, void* userdata) {
        static_cast<Connection*>(userdata)->countStanza();
        return 1;
    }

    static int onOfflineEnd(xmpp_conn_t*, xmpp_stanza_t*, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        Incoming end;
        end.kind = Incoming::OfflineEnd;
        self->post(std::move(end));
        return 0;
    }

    static int onMessage(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        xmpp_ctx_t* ctx = self->ctx_;
        const std::uint64_t sequence = self->countStanza();
        // A push notice is handled once it is handed over: nothing of it is stored.
        if (auto push = xmppstanza::readPush(ctx, stanza, self->settings_.domain)) {
            Incoming in;
            in.kind = Incoming::Push;
            in.payload = std::move(*push);
            self->post(std::move(in));
            return 1;
        }
        if (auto bounce = xmppstanza::readBounce(ctx, stanza, self->settings_.domain)) {
            self->bounced(*bounce);
            return 1;
        }
        auto received =
            xmppstanza::readMessage(ctx, stanza, self->settings_.domain, self->account_);
        if (!received) return 1;
        for (const auto& ack : received->acks) {
            Incoming in;
            in.kind = Incoming::Ack;
            in.id = ack.id;
            in.from = received->from;  // the acknowledging account
            in.ack = ack.ack;
            self->post(std::move(in));
        }
        if (!received->message) return 1;

        (void)conn;
        // Handled (and, when the sender asked, receipted) once it is stored.
        Incoming in;
        in.kind = Incoming::Message;
        in.message = std::move(*received->message);
        in.delayed = received->delayed;
        in.sequence = sequence;
        if (received->wantsReceipt) in.receiptTo = received->fromJid;
        in.senderJid = received->fromJid;
        if (sequence) self->unstored_.insert(sequence);
        self->post(std::move(in));
        return 1;
    }

    // The library's log is read for one fact only, its authentication failing; nothing of it is
    // kept or written (stanzas may hold what is private).
    static void onLog(void* userdata, xmpp_log_level_t, const char*, const char* message) {
        auto* self = static_cast<Connection*>(userdata);
        if (!message) return;
        const std::string_view text(message);
        if ((text.rfind("SASL ", 0) == 0 && text.find(" auth failed") != std::string_view::npos) ||
            text == "Legacy client authentication failed.")
            self->authRefused_ = true;
    }

    void run() {
        log_ = xmpp_log_t{&Connection::onLog, this};
        ctx_ = xmpp_ctx_new(nullptr, &log_);
        conn_ = xmpp_conn_new(ctx_);
        long flags = XMPP_CONN_FLAG_DISABLE_SM;
        flags |= isLoopbackChatHost(settings_.host) ? XMPP_CONN_FLAG_DISABLE_TLS
                                                    : XMPP_CONN_FLAG_MANDATORY_TLS;
        xmpp_conn_set_flags(conn_, flags);
        const std::string jid = jidOf(account_) + "/" + settings_.resource;
        xmpp_conn_set_jid(conn_, jid.c_str());
        xmpp_conn_set_pass(conn_, password_.c_str());
        password_.assign(password_.size(), '\0');
        // libstrophe reports a refused connection like a refused login; a plain connection
        // first tells the two apart.
        if (!reachable(settings_.host, settings_.port) ||
            xmpp_connect_client(conn_, settings_.host.c_str(),
                                static_cast<unsigned short>(settings_.port), onConnection,
                                this) != XMPP_EOK) {
            Incoming failed;
            failed.kind = Incoming::LoginFailed;
            failed.errorCode = ChatErrorCode::ServerNotReachable;
            post(std::move(failed));
            ended_ = true;
        }
        while (!stopping_) {
            std::deque<std::function<void(xmpp_ctx_t*, xmpp_conn_t*)>> commands;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                commands.swap(commands_);
            }
            for (auto& command : commands) command(ctx_, conn_);
            if (xmpp_conn_is_connected(conn_)) requestTaken(conn_);
            // Two logins of one process at the same moment (two accounts reconnecting together)
            // spoil each other's SCRAM proof inside the library: one handshake at a time.
            std::unique_lock<std::mutex> handshake(handshakeMutex(), std::defer_lock);
            if (!connected_ && !ended_) handshake.lock();
            // The library waits on its socket only, so commands wait for the end of a turn: short
            // turns while work is under way (sends awaiting answers, messages being stored, a
            // burst of commands), longer ones when the stream is quiet.
            const bool busy = !commands.empty() || !pending_.empty() || !unstored_.empty();
            xmpp_run_once(ctx_, busy ? 1 : 10);
        }
        if (connected_) {
            xmpp_disconnect(conn_);
            for (int i = 0; i < 100 && !ended_; ++i) xmpp_run_once(ctx_, 10);
        }
        failConfirmations();
        xmpp_conn_release(conn_);
        xmpp_ctx_free(ctx_);
    }

    std::weak_ptr<XmppChatTransport> owner_;
    XmppSettings settings_;
    std::string account_;
    std::string password_;
    xmpp_ctx_t* ctx_ = nullptr;
    xmpp_conn_t* conn_ = nullptr;
    std::atomic<bool> connected_{false};
    std::atomic<bool> everConnected_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> authRefused_{false};
    xmpp_log_t log_{};
    std::mutex mutex_;
    std::deque<std::function<void(xmpp_ctx_t*, xmpp_conn_t*)>> commands_;
    // Messages sent and not yet taken, in the order sent (the connection's thread).
    struct PendingSend {
        std::uint64_t place = 0;  // the message's place among the stanzas sent (sent_ after it)
        std::string id, to;       // its id and recipient's bare address, which a bounce names
        std::function<void(std::optional<ChatError>)> answer;
    };
    std::deque<PendingSend> pending_;
    // Stream management of what this client sends (the connection's thread): asked for at
    // login, then on, or refused by the server (then pings stand in for its counts).
    enum class Managed { Asked, On, Off };
    Managed outgoingManaged_ = Managed::Asked;
    std::uint64_t sent_ = 0;       // stanzas sent since <enable>
    std::uint64_t requested_ = 0;  // the place of the last message a count was asked for
    std::map<std::string, std::uint64_t> pings_;  // without stream management: ping id -> place
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::weak_ptr<Connection> self_;
    // Stream management (the connection's thread).
    bool streamManaged_ = false;
    std::uint64_t received_ = 0;        // stanzas counted since <enabled>
    std::set<std::uint64_t> unstored_;  // places of messages not stored yet
    std::uint64_t toldHandled_ = 0;     // the count the server last heard
    std::thread thread_;
};

namespace {
std::once_flag libraryStarted;
}

std::shared_ptr<XmppChatTransport> XmppChatTransport::create(XmppSettings settings) {
    return std::make_shared<XmppChatTransport>(std::move(settings));
}

XmppChatTransport::XmppChatTransport(XmppSettings settings) : settings_(std::move(settings)) {
    std::call_once(libraryStarted, [] {
        // A write to a connection the server has just closed (a restart while a message goes
        // out) would otherwise end the whole process with SIGPIPE: the XMPP library and its TLS
        // layer write with plain send() and leave the signal to the program. Ignored, the write
        // fails with EPIPE and the connection is lost and made again like any other.
        std::signal(SIGPIPE, SIG_IGN);
        xmpp_initialize();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
    if (settings_.uploadService.empty()) settings_.uploadService = "upload." + settings_.domain;
}

XmppChatTransport::~XmppChatTransport() = default;

std::optional<XmppSettings> XmppChatTransport::settingsFromAppSettings() {
    const base::Value chat = base::Settings::get("chat.xmpp");
    const std::string host = chat.get("host").stringValue();
    if (host.empty()) return std::nullopt;
    XmppSettings s;
    s.host = host;
    const auto port = chat.get("port").asNumber();
    if (port && *port > 0 && *port < 65536) s.port = static_cast<int>(*port);
    if (auto domain = chat.get("domain").asString(); domain && !domain->empty())
        s.domain = std::string(*domain);
    if (auto upload = chat.get("uploadService").asString()) s.uploadService = std::string(*upload);
    if (auto url = chat.get("uploadUrl").asString()) s.uploadUrl = std::string(*url);
    return s;
}

bool XmppChatTransport::isValidAccount(const std::string& account) {
    return xmppstanza::isValidAccount(account);
}

void XmppChatTransport::login(const std::string& account, const std::string& password,
                              LoginDone done) {
    connection_.reset();
    connected_ = false;
    offlineDone_ = false;
    account_ = account;
    if (!isValidAccount(account)) {
        base::RunLoop::main().post([done = std::move(done)] {
            if (done) done(ChatError{ChatErrorCode::AccountNotFound, "not a chat account"});
        });
        return;
    }
    loginDone_ = std::move(done);
    connection_ = std::make_shared<Connection>(weak_from_this(), settings_, account, password);
    connection_->setSelf(connection_);
    connection_->start();
}

void XmppChatTransport::logoff(const std::string&, bool) {
    connection_.reset();
    connected_ = false;
    loginDone_ = nullptr;
    account_.clear();
}

void XmppChatTransport::updatePushOptions(const std::string&, const ChatPushOptions&) {}

std::vector<ChatGroup> XmppChatTransport::groupsOf(const std::string&) const {
    return {};
}

std::vector<std::string> XmppChatTransport::ignoredGroupIdsOf(const std::string&) const {
    return {};
}

void XmppChatTransport::handle(const Incoming& in) {
    switch (in.kind) {
        case Incoming::LoginOk: {
            connected_ = true;
            if (auto done = std::exchange(loginDone_, nullptr)) done(std::nullopt);
            // The push client rides on this login: its registration id is the account's address,
            // where the service's notices come as headlines.
            PushClient::sharedInstance().deliverLogin(account_ + "@" + settings_.domain);
            break;
        }
        case Incoming::Push: {
            const base::JsonResult payload = base::Json::parse(in.payload);
            if (payload.ok() && payload.value.isDictionary())
                PushClient::sharedInstance().deliverCustomMessage(payload.value);
            break;
        }
        case Incoming::LoginFailed: {
            connection_.reset();
            if (auto done = std::exchange(loginDone_, nullptr))
                done(ChatError{in.errorCode, in.errorCode == ChatErrorCode::ServerNotReachable
                                                 ? "server not reachable"
                                                 : "wrong account or password"});
            break;
        }
        case Incoming::Lost: {
            connected_ = false;
            if (lost_) lost_();
            break;
        }
        case Incoming::Message:
            break;  // taken in runs by receive()
        case Incoming::OfflineEnd: {
            offlineDone_ = true;
            break;
        }
        case Incoming::Ack: {
            if (ackSink_) ackSink_(in.id, in.from, in.ack);
            break;
        }
        case Incoming::Bounce: {
            if (bounceSink_) bounceSink_(in.id, in.from, ChatError{in.errorCode, in.payload});
            break;
        }
        case Incoming::Uploaded:
        case Incoming::Downloaded:
            break;  // answered through the transfer's own callback
    }
}

void XmppChatTransport::receive(const std::vector<Incoming>& items, const std::string& account,
                                const std::shared_ptr<Connection>& connection) {
    // Messages for an account no longer logged in here stay unhandled: the server keeps them.
    if (account != account_) return;
    std::vector<ChatMessage> run;
    std::vector<Incoming> runItems;  // the run's messages as they came (stamped), to try again
    std::vector<Incoming> unkept;
    bool runOffline = false;
    std::vector<std::pair<std::uint64_t, std::string>> stored;
    std::vector<Answer> answers;
    std::size_t taken = 0;  // of `stored`, the ones in flushed runs the sink kept
    auto flush = [&] {
        if (run.empty()) return;
        // The sink stores the run (one transaction) before it returns; what it did not keep
        // stays unhandled (no receipt, no acknowledgement), and the server keeps it. What it
        // refused is handled, and its sender hears of the refusal instead of a receipt.
        const ChatTransport::Received result =
            sink_ ? sink_(run, runOffline) : ChatTransport::Received{};
        if (!result.kept) {
            stored.resize(taken);
            unkept.insert(unkept.end(), std::make_move_iterator(runItems.begin()),
                          std::make_move_iterator(runItems.end()));
        } else {
            for (std::size_t i = 0; i < runItems.size(); ++i) {
                const Incoming& item = runItems[i];
                if (std::find(result.refused.begin(), result.refused.end(), i) !=
                    result.refused.end()) {
                    if (!item.senderJid.empty())
                        answers.push_back({item.senderJid, item.message.messageId, true});
                } else if (!item.receiptTo.empty()) {
                    answers.push_back({item.receiptTo, item.message.messageId, false});
                }
            }
        }
        taken = stored.size();
        run.clear();
        runItems.clear();
    };
    for (const Incoming& in : items) {
        if (in.kind != Incoming::Message) {
            flush();
            handle(in);
            continue;
        }
        ChatMessage m = in.message;
        // A message that comes live is stamped on arrival, and never before what came from its
        // sender already: the server stamps what it kept by its own clock, which need not agree
        // with this device's, and the later message must not sort first. A kept message's stamp
        // further ahead of this device's clock than two honest clocks disagree is no time at all:
        // it counts as the arrival, and carries nothing over to the sender's next messages.
        constexpr double kClockSkew = 600;
        const double now = base::RunLoop::main().now();
        double& newest = newestStamps_[m.conversationChatter];
        if (m.timestamp > now + kClockSkew) m.timestamp = now;
        if (m.timestamp <= 0) m.timestamp = std::max(now, newest);
        newest = std::max(newest, m.timestamp);
        const bool offline = in.delayed && !offlineDone_;
        if (offline != runOffline) flush();
        runOffline = offline;
        stored.emplace_back(in.sequence, m.messageId);
        runItems.push_back(in);
        runItems.back().message = m;
        run.push_back(std::move(m));
    }
    flush();
    if (!unkept.empty()) {
        keepAgainLater(std::move(unkept), connection);
    } else if (connection && connection == unkeptConnection_.lock() && unkept_.empty()) {
        keepPause_ = kFirstKeepPause;
    }
    if (!connection || connection != connection_ || (stored.empty() && answers.empty())) return;
    connection->submit(
        [connection = connection.get(), stored = std::move(stored), answers = std::move(answers)](
            xmpp_ctx_t*, xmpp_conn_t* conn) { connection->stored(conn, stored, answers); });
}

void XmppChatTransport::keepAgainLater(std::vector<Incoming> items,
                                       const std::shared_ptr<Connection>& connection) {
    if (!connection || connection != connection_) return;  // the server gives them again
    if (unkeptConnection_.lock() != connection) {
        unkept_.clear();
        keepPause_ = kFirstKeepPause;
    }
    unkeptConnection_ = connection;
    unkept_.insert(unkept_.end(), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    if (keepRetryScheduled_) return;
    keepRetryScheduled_ = true;
    const double pause = keepPause_;
    keepPause_ = std::min(keepPause_ * 2, kLongestKeepPause);
    std::weak_ptr<XmppChatTransport> weak = weak_from_this();
    base::RunLoop::main().postDelayed(pause, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->keepRetryScheduled_ = false;
        auto connection = self->unkeptConnection_.lock();
        std::vector<Incoming> items = std::exchange(self->unkept_, {});
        if (!connection || connection != self->connection_ || items.empty()) return;
        // In the order they came; what is kept now is acknowledged as if it had just come.
        self->receive(items, self->account_, connection);
    });
}

void XmppChatTransport::sendMessage(const ChatMessage& message, SendDone done) {
    if (!connection_ || !connected_ || !isValidAccount(message.to)) {
        base::RunLoop::main().post([done = std::move(done)] {
            if (done) done(ChatError{ChatErrorCode::NotLoggedIn, "not connected"});
        });
        return;
    }
    std::string text;
    for (const auto& body : message.messageBodies)
        if (body.messageBodyType == ChatBodyType::Text) text += body.text;
    const std::string to = connection_->jidOf(message.to);
    const std::string id = message.messageId;
    const std::string bodies =
        chatcoding::encodeBodies(message.messageBodies, chatcoding::Origin::Wire);
    const std::string ext = chatcoding::encodeExt(message.ext);
    std::weak_ptr<XmppChatTransport> weak = weak_from_this();
    // The answer comes once the server has taken the message (or the connection broke first);
    // the client counts it as delivered only then.
    // It counts as work the app waits for until then, so a scripted run does not end first.
    auto answer = [weak, done = std::move(done),
                   work = base::OutsideWork::begin()](std::optional<ChatError> error) {
        base::RunLoop::main().post([weak, error, done] {
            if (weak.lock() && done) done(error);
        });
    };
    Connection* connection = connection_.get();
    connection_->submit([to, id, text, bodies, ext, connection, answer = std::move(answer)](
                            xmpp_ctx_t* ctx, xmpp_conn_t* conn) {
        if (!xmpp_conn_is_connected(conn))
            return answer(ChatError{ChatErrorCode::NotLoggedIn, "not connected"});
        xmpp_stanza_t* m = xmpp_message_new(ctx, "chat", to.c_str(), id.c_str());
        if (!text.empty()) xmpp_message_set_body(m, text.c_str());
        addTextChild(ctx, m, "bodies", kChatNs, bodies);
        if (!ext.empty()) addTextChild(ctx, m, "ext", kChatNs, ext);
        addChild(m, element(ctx, "request", kReceiptsNs));
        addChild(m, element(ctx, "markable", kMarkersNs));
        // Escaping grows a text at most sixfold: only a long message is measured as it is sent.
        if ((text.size() + bodies.size() + ext.size()) * 6 + 1024 > kMaxStanzaBytes) {
            char* xml = nullptr;
            std::size_t length = 0;
            const bool written = xmpp_stanza_to_text(m, &xml, &length) == XMPP_EOK;
            if (xml) xmpp_free(ctx, xml);
            if (!written || length > kMaxStanzaBytes) {
                xmpp_stanza_release(m);
                return answer(
                    ChatError{ChatErrorCode::MessageRejected, "too long for the chat service"});
            }
        }
        connection->sendStanza(conn, m);
        xmpp_stanza_release(m);
        connection->awaitTaken(id, to, answer);
    });
}

void XmppChatTransport::sendReadAck(const ChatMessage& message) {
    if (!connection_ || !isValidAccount(message.from)) return;
    const std::string to = connection_->jidOf(message.from);
    const std::string id = message.messageId;
    Connection* connection = connection_.get();
    connection_->submit([to, id, connection](xmpp_ctx_t*, xmpp_conn_t* conn) {
        if (xmpp_conn_is_connected(conn))
            connection->sendAcknowledgement(conn, to, "displayed", kMarkersNs, id);
    });
}

void XmppChatTransport::uploadFile(const std::string& localPath, const std::string& contentType,
                                   UploadDone done) {
    auto fail = [](UploadDone d, const char* why) {
        base::RunLoop::main().post([d = std::move(d), why] {
            if (d) d({}, ChatError{ChatErrorCode::AttachmentFailed, why});
        });
    };
    const auto size = base::FileManager::readFile(localPath);
    if (!connection_ || !connected_) return fail(std::move(done), "not connected");
    if (!size || size->empty() || static_cast<long>(size->size()) > kMaxAttachmentBytes)
        return fail(std::move(done), "no file to upload");
    const long length = static_cast<long>(size->size());
    const std::string requestId = "upload-" + base::crypto::uuidString();
    const std::string service = settings_.uploadService;
    std::string name = localPath.substr(localPath.find_last_of('/') + 1);
    // The upload counts as work the app waits for until its answer has run, so a message with a
    // picture or a voice goes out before a scripted run ends.
    auto shared = std::make_shared<UploadDone>(
        [done = std::move(done), work = base::OutsideWork::begin()](
            const std::string& url, const std::optional<ChatError>& error) {
            if (done) done(url, error);
        });
    Connection* connection = connection_.get();
    connection_->submit([=](xmpp_ctx_t* ctx, xmpp_conn_t* conn) {
        if (!xmpp_conn_is_connected(conn)) {
            base::RunLoop::main().post([shared] {
                if (*shared)
                    (*shared)({}, ChatError{ChatErrorCode::AttachmentFailed, "not connected"});
            });
            return;
        }
        xmpp_stanza_t* iq = xmpp_iq_new(ctx, "get", requestId.c_str());
        xmpp_stanza_set_to(iq, service.c_str());
        xmpp_stanza_t* request = element(ctx, "request", kUploadNs);
        xmpp_stanza_set_attribute(request, "filename", name.c_str());
        xmpp_stanza_set_attribute(request, "size", std::to_string(length).c_str());
        xmpp_stanza_set_attribute(request, "content-type", contentType.c_str());
        addChild(iq, request);
        // The slot's answer: the PUT goes to its own thread, so the stream keeps running.
        struct Pending {
            std::shared_ptr<UploadDone> done;
            std::string path, contentType;
            long length;
        };
        auto* pending = new Pending{shared, localPath, contentType, length};
        xmpp_id_handler_add(
            conn,
            [](xmpp_conn_t* c, xmpp_stanza_t* answer, void* userdata) -> int {
                std::unique_ptr<Pending> p(static_cast<Pending*>(userdata));
                xmpp_stanza_t* slot =
                    xmpp_stanza_get_child_by_name_and_ns(answer, "slot", kUploadNs);
                xmpp_stanza_t* put = slot ? xmpp_stanza_get_child_by_name(slot, "put") : nullptr;
                xmpp_stanza_t* get = slot ? xmpp_stanza_get_child_by_name(slot, "get") : nullptr;
                const char* putUrl = put ? xmpp_stanza_get_attribute(put, "url") : nullptr;
                const char* getUrl = get ? xmpp_stanza_get_attribute(get, "url") : nullptr;
                if (!putUrl || !getUrl || !isHttpUrl(putUrl) || !isHttpUrl(getUrl)) {
                    base::RunLoop::main().post([done = p->done] {
                        if (*done)
                            (*done)({},
                                    ChatError{ChatErrorCode::AttachmentFailed, "no upload slot"});
                    });
                    return 0;
                }
                std::vector<std::string> headers{"Content-Type: " + p->contentType};
                for (xmpp_stanza_t* h = xmpp_stanza_get_children(put); h;
                     h = xmpp_stanza_get_next(h)) {
                    const char* hname = xmpp_stanza_get_attribute(h, "name");
                    char* value = xmpp_stanza_get_text(h);
                    const std::string n = hname ? hname : "";
                    // Only the headers the upload protocol allows, without line breaks.
                    if ((n == "Authorization" || n == "Cookie" || n == "Expires") && value &&
                        std::string(value).find_first_of("\r\n") == std::string::npos)
                        headers.push_back(n + ": " + value);
                    if (value) xmpp_free(xmpp_conn_get_context(c), value);
                }
                std::thread([p = std::move(p), put = std::string(putUrl), get = std::string(getUrl),
                             headers] {
                    bool ok = false;
                    if (std::FILE* f = std::fopen(p->path.c_str(), "rb")) {
                        ok = transfer(put, "PUT", f, p->length, headers);
                        std::fclose(f);
                    }
                    base::RunLoop::main().post([done = p->done, ok, get] {
                        if (!*done) return;
                        if (ok)
                            (*done)(get, std::nullopt);
                        else
                            (*done)({},
                                    ChatError{ChatErrorCode::AttachmentFailed, "upload failed"});
                    });
                }).detach();
                return 0;
            },
            requestId.c_str(), pending);
        connection->sendStanza(conn, iq);
        xmpp_stanza_release(iq);
    });
}

void XmppChatTransport::downloadFile(const std::string& remoteUrl, const std::string& localPath,
                                     DownloadDone done) {
    // A peer's address is fetched from the wide network only; this client's own upload
    // service (on this machine or its local network) is the one exception.
    const auto origin = originOf(remoteUrl);
    if (!origin) {
        base::RunLoop::main().post([done = std::move(done)] {
            if (done) done(ChatError{ChatErrorCode::AttachmentFailed, "not a file address"});
        });
        return;
    }
    const auto own = originOf(settings_.uploadUrl);
    const bool anyAddress = own && *own == *origin;
    std::thread([remoteUrl, localPath, anyAddress, done = std::move(done),
                 work = base::OutsideWork::begin()] {
        const std::string partial = localPath + ".part";
        bool ok = false;
        const auto slash = localPath.find_last_of('/');
        if (slash != std::string::npos)
            base::FileManager::createDirectory(localPath.substr(0, slash));
        if (std::FILE* f = std::fopen(partial.c_str(), "wb")) {
            ok = transfer(remoteUrl, "GET", f, 0, {}, anyAddress);
            ok = std::fclose(f) == 0 && ok;
        }
        ok = ok && std::rename(partial.c_str(), localPath.c_str()) == 0;
        if (!ok) std::remove(partial.c_str());
        base::RunLoop::main().post([done, ok] {
            if (done)
                done(ok ? std::nullopt
                        : std::optional<ChatError>(
                              ChatError{ChatErrorCode::AttachmentFailed, "download failed"}));
        });
    }).detach();
}

}  // namespace services
