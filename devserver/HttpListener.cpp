#include "devserver/HttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace devserver {

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr std::size_t kCopiedBodyBytes = 16u << 10;  // bodies up to this go out with their head
constexpr int kWriteWaitMillis = 10000;  // a client that reads nothing for this long is dropped
constexpr int kSweepMillis = 100;

const char* reasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "Status";
    }
}

bool sameHeaderName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool containsToken(std::string_view value, std::string_view token) {
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(token) != std::string::npos;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Whether the last coding a Transfer-Encoding value lists is "chunked" (any letter case).
bool endsInChunked(std::string_view value) {
    const std::size_t comma = value.rfind(',');
    std::string last(trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1)));
    std::transform(last.begin(), last.end(), last.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return last == "chunked";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path as routes see it: percent escapes decoded ('+' stays, as in a path).
std::string decodedPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hexDigit(path[i + 1]) >= 0 &&
            hexDigit(path[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2]));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

std::optional<std::size_t> decimal(std::string_view text) {
    text = trimmed(text);
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A parameter of a header value ("boundary=...", "name=\"...\"").
std::string headerParameter(std::string_view value, std::string_view name) {
    std::size_t at = 0;
    while ((at = value.find(name, at)) != std::string_view::npos) {
        const bool starts = at == 0 || value[at - 1] == ';' || value[at - 1] == ' ';
        const std::size_t eq = at + name.size();
        if (starts && eq < value.size() && value[eq] == '=') {
            std::string_view rest = value.substr(eq + 1);
            if (!rest.empty() && rest.front() == '"') {
                const std::size_t close = rest.find('"', 1);
                return std::string(
                    rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1));
            }
            return std::string(trimmed(rest.substr(0, rest.find(';'))));
        }
        at = eq;
    }
    return {};
}

// The parts of a multipart/form-data body; false when it is not one.
bool parseMultipart(httplib::Request& req) {
    const std::string boundary = headerParameter(req.get_header_value("Content-Type"), "boundary");
    if (boundary.empty()) return false;
    const std::string delimiter = "--" + boundary;
    const std::string& body = req.body;
    std::size_t at = body.find(delimiter);
    if (at == std::string::npos) return false;
    for (;;) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) return true;  // the closing delimiter
        if (body.compare(at, 2, "\r\n") != 0) return false;
        at += 2;
        const std::size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string::npos) return false;
        httplib::MultipartFormData part;
        std::string_view head(body.data() + at, headEnd - at);
        while (!head.empty()) {
            const std::size_t eol = head.find("\r\n");
            const std::string_view line = head.substr(0, eol);
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view name = trimmed(line.substr(0, colon));
                const std::string_view value = trimmed(line.substr(colon + 1));
                if (sameHeaderName(name, "Content-Disposition")) {
                    part.name = headerParameter(value, "name");
                    part.filename = headerParameter(value, "filename");
                } else if (sameHeaderName(name, "Content-Type")) {
                    part.content_type = std::string(value);
                }
            }
            if (eol == std::string_view::npos) break;
            head.remove_prefix(eol + 2);
        }
        const std::size_t contentStart = headEnd + 4;
        const std::size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string::npos) return false;
        part.content = body.substr(contentStart, next - contentStart);
        req.files.emplace(part.name, std::move(part));
        at = next + 2;
    }
}

// A chunked body from `from` on: its decoded bytes and where it ends, nullopt while it is not in
// whole; `bad` for one that cannot be read, `tooLong` beyond `limit`.
std::optional<std::pair<std::string, std::size_t>> dechunk(const std::string& in, std::size_t from,
                                                           std::size_t limit, bool& bad,
                                                           bool& tooLong) {
    std::string out;
    std::size_t at = from;
    for (;;) {
        const std::size_t eol = in.find("\r\n", at);
        if (eol == std::string::npos) {
            if (in.size() - at > 64) bad = true;
            return std::nullopt;
        }
        std::string_view sizeText(in.data() + at, eol - at);
        sizeText = sizeText.substr(0, sizeText.find(';'));
        std::size_t size = 0;
        const auto [end, ec] =
            std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (sizeText.empty() || ec != std::errc() || end != sizeText.data() + sizeText.size()) {
            bad = true;
            return std::nullopt;
        }
        if (out.size() + size > limit) {
            tooLong = true;
            return std::nullopt;
        }
        at = eol + 2;
        if (size == 0) {
            // Trailers end with an empty line.
            const std::size_t trailersEnd = in.find("\r\n", at);
            if (trailersEnd == std::string::npos) return std::nullopt;
            if (trailersEnd == at) return std::make_pair(std::move(out), at + 2);
            const std::size_t blank = in.find("\r\n\r\n", at);
            if (blank == std::string::npos) return std::nullopt;
            return std::make_pair(std::move(out), blank + 4);
        }
        if (in.size() < at + size + 2) return std::nullopt;
        out.append(in, at, size);
        at += size;
        if (in.compare(at, 2, "\r\n") != 0) {
            bad = true;
            return std::nullopt;
        }
        at += 2;
    }
}

// The single byte range a "Range" header asks of `total` bytes: [first, last]; nullopt for a
// header this answer ignores (several ranges, another unit); `unsatisfiable` when it names none.
std::optional<std::pair<std::size_t, std::size_t>> byteRange(std::string_view header,
                                                             std::size_t total,
                                                             bool& unsatisfiable) {
    header = trimmed(header);
    if (header.substr(0, 6) != "bytes=" || header.find(',') != std::string_view::npos)
        return std::nullopt;
    const std::string_view spec = header.substr(6);
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first =
        spec.substr(0, dash).empty() ? std::optional<std::size_t>() : decimal(spec.substr(0, dash));
    const auto last = spec.substr(dash + 1).empty() ? std::optional<std::size_t>()
                                                    : decimal(spec.substr(dash + 1));
    if (!spec.substr(0, dash).empty() && !first) return std::nullopt;
    if (!spec.substr(dash + 1).empty() && !last) return std::nullopt;
    if (!first && !last) return std::nullopt;
    if (!first) {  // the last n bytes
        if (*last == 0 || total == 0) {
            unsatisfiable = true;
            return std::nullopt;
        }
        const std::size_t n = std::min(*last, total);
        return std::make_pair(total - n, total - 1);
    }
    if (*first >= total || (last && *last < *first)) {
        unsatisfiable = true;
        return std::nullopt;
    }
    return std::make_pair(*first, std::min(last.value_or(total - 1), total - 1));
}

// Writes all of `data`, waiting for the client to read when its buffer is full.
// flags: MSG_MORE when more of the answer follows at once (the head of a large body).
bool writeAll(int fd, const char* data, std::size_t size, int flags = 0) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | flags);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The client reads slowly: the loop's other connections go on without this one.
            HttpListener::waitingNow();
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, kWriteWaitMillis) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

std::string jsonEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The body of a refusal that came with none: what went wrong, as the service's errors say it.
std::string refusalBody(int status, std::string_view why) {
    std::string code = status == 400   ? "bad_request"
                       : status == 404 ? "not_found"
                       : status == 413 ? "payload_too_large"
                       : status == 414 ? "uri_too_long"
                       : status == 431 ? "header_fields_too_large"
                       : status >= 500 ? "server_error"
                                       : "error";
    return "{\"code\":\"" + code + "\",\"msg\":\"" + jsonEscaped(why) + "\"}";
}

}  // namespace

struct HttpListener::Connection {
    int fd = -1;
    int peerPort = 0;
    Loop* loop = nullptr;  // the loop whose epoll set holds it
    std::string peerAddress;
    std::string in;             // received bytes not yet taken by a request
    std::uint32_t serial = 0;   // tells it from a later connection with the same descriptor
    bool owned = false;         // a thread works on it (guarded by its loop's mutex)
    bool missed = false;        // an event came while it was owned (guarded likewise)
    bool unread = false;        // bytes were left in the socket to be read later
    bool answeredOnce = false;  // an answer has gone: the connection is kept alive
    bool continueSent = false;  // "100 Continue" went for the request being read
    bool draining = false;      // refused: what still comes is read and dropped until the end
    std::size_t awaiting = 0;   // the length the buffer must reach for the request's body
    double waitStart = 0;       // the wait for the current request began (connect or answer)
    double requestStart = 0;    // its first byte came; 0 while none has
    double lastByte = 0;        // the latest bytes came
};

struct HttpListener::Loop {
    static constexpr int kBatch = 64;
    int epoll = -1;
    std::mutex mutex;  // guards what follows, and the `owned` of each of its connections
    std::unordered_map<int, std::shared_ptr<Connection>> connections;
    int server = -1;       // the thread that serves it (-1: none, it waits for a spare)
    bool started = false;  // it has had a thread (guarded by the listener's spareMutex_)
    // Events taken from the epoll set and not yet served, [next, count).
    epoll_event events[kBatch];
    int next = 0;
    int count = 0;
    // The run (a thread's number and its count) of the thread that serves a connection of this
    // loop now; 0 while it waits for events. The watcher hands the loop on when a run lasts.
    std::atomic<std::uint64_t> running{0};
    std::uint64_t seen = 0;  // `running` at the watcher's previous look (the watcher's own)
};

namespace {

constexpr int kWatchMillis = 5;  // a thread busy with one connection longer than this hands off

// The loop and run of the listener's thread that runs this code, for waitingNow().
struct ThreadPlace {
    HttpListener* listener = nullptr;
    HttpListener::Loop* loop = nullptr;
    std::uint64_t run = 0;
};
thread_local ThreadPlace tPlace;

// The cores this process may run on (its affinity), as a pinned service sees them.
std::size_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

HttpListener::HttpListener() = default;

HttpListener::~HttpListener() {
    stop();
}

int HttpListener::start(int port, int threads, Handler handler) {
    if (listen_ >= 0) return 0;
    handler_ = std::move(handler);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return 0;
    int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 1024) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listen_);
        listen_ = -1;
        return 0;
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stopping_ = false;
    maxThreads_ = static_cast<std::size_t>(std::max(1, threads));
    // One loop per core the service may run on: a busy loop answers every connection that has
    // bytes in one turn of its thread, and more loops than cores only make their threads take
    // turns on the cores (a thread woken for each request, 16 clients on 32 loops sharing two
    // cores got a quarter of the answers of two loops). Half the threads at most, so that each
    // loop has a thread to spare.
    const std::size_t loops = std::clamp<std::size_t>(maxThreads_ / 2, 1, usableCores());
    for (std::size_t i = 0; i < loops; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event event{};
        // Every loop waits for new connections; one of them is woken for each.
        event.events = EPOLLIN | EPOLLEXCLUSIVE;
        event.data.u64 = static_cast<std::uint32_t>(listen_);
        ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, listen_, &event);
        event.events = EPOLLIN;  // level-triggered and never read: it wakes every loop
        event.data.u64 = static_cast<std::uint32_t>(wake_);
        ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, wake_, &event);
        loops_.push_back(std::move(loop));
    }
    {
        // The other loops start with their first connection.
        std::lock_guard lock(spareMutex_);
        unstarted_ = loops - 1;
        loops_.front()->started = true;
        Loop* const first = loops_.front().get();
        threads_.emplace_back([this, first] { work(first); });
    }
    sweeper_ = std::thread([this] { sweep(); });
    return ntohs(address.sin_port);
}

void HttpListener::stop() {
    if (listen_ < 0) return;
    {
        std::lock_guard lock(spareMutex_);
        stopping_ = true;  // no thread is started from now on
    }
    spareWake_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    for (auto& t : threads_) t.join();
    threads_.clear();
    orphans_.clear();
    spares_ = unstarted_ = 0;
    if (sweeper_.joinable()) sweeper_.join();
    for (auto& loop : loops_) {
        std::lock_guard lock(loop->mutex);
        for (auto& [fd, c] : loop->connections) ::close(fd);
        loop->connections.clear();
        ::close(loop->epoll);
    }
    loops_.clear();
    ::close(listen_);
    ::close(wake_);
    listen_ = wake_ = -1;
}

// A thread: serves its loop until it hands it on, then waits as a spare for a loop without one.
void HttpListener::work(Loop* loop) {
    static std::atomic<int> nextId{1};
    const int id = nextId.fetch_add(1) & 0xffff;
    tPlace.listener = this;
    ::pthread_setname_np(::pthread_self(), "http-listener");
    for (;;) {
        if (loop) serve(loop, id);
        std::unique_lock lock(spareMutex_);
        ++spares_;
        spareWake_.wait(lock, [this] { return stopping_ || !orphans_.empty(); });
        --spares_;
        if (stopping_) return;
        loop = orphans_.front();
        orphans_.erase(orphans_.begin());
        lock.unlock();
        std::lock_guard loopLock(loop->mutex);
        loop->server = id;
    }
}

void HttpListener::serve(Loop* loop, int id) {
    {
        std::lock_guard lock(loop->mutex);
        loop->server = id;
    }
    tPlace.loop = loop;
    std::uint64_t runs = 0;
    for (;;) {
        Connection* c = nullptr;
        bool accept = false;
        bool wait = false;
        {
            std::lock_guard lock(loop->mutex);
            if (loop->server != id || stopping_) break;
            while (loop->next < loop->count && !c && !accept) {
                const std::uint64_t source = loop->events[loop->next++].data.u64;
                const int fd = static_cast<int>(source & 0xffffffff);
                const auto serial = static_cast<std::uint32_t>(source >> 32);
                if (serial == 0) {
                    accept = fd == listen_;
                    continue;
                }
                // An event may outlive its connection (closed by a thread that took it from a
                // slow one): the descriptor and serial find the connection if it is still open.
                const auto it = loop->connections.find(fd);
                if (it == loop->connections.end() || it->second->serial != serial) continue;
                if (it->second->owned) {
                    it->second->missed = true;  // its owner reads again before giving it back
                    continue;
                }
                c = it->second.get();
                c->owned = true;
            }
            wait = !c && !accept;
        }
        if (wait) {
            // Only the loop's thread touches its events, and it is handed on only while it
            // serves a connection.
            const int n = ::epoll_wait(loop->epoll, loop->events, Loop::kBatch, -1);
            std::lock_guard lock(loop->mutex);
            loop->next = 0;
            loop->count = std::max(n, 0);
            continue;
        }
        if (accept) {
            accepting();
            continue;
        }
        tPlace.run = (++runs << 16) | static_cast<std::uint64_t>(id);
        loop->running.store(tPlace.run, std::memory_order_relaxed);
        readable(c);
        // Handed on meanwhile, the loop runs another thread's connection now: its run stays.
        std::uint64_t mine = tPlace.run;
        loop->running.compare_exchange_strong(mine, 0, std::memory_order_relaxed);
    }
    tPlace.loop = nullptr;
    tPlace.run = 0;
}

// The loop's thread has been busy with one connection (run `run`) for a while, or is about to
// wait: another thread serves the loop meanwhile.
void HttpListener::handOff(Loop* loop, std::uint64_t run) {
    {
        std::lock_guard lock(loop->mutex);
        if (loop->running.load(std::memory_order_relaxed) != run ||
            loop->server != static_cast<int>(run & 0xffff))
            return;
        loop->server = -1;
    }
    std::lock_guard lock(spareMutex_);
    if (stopping_) return;
    orphans_.push_back(loop);
    if (spares_ >= orphans_.size()) {
        spareWake_.notify_one();
    } else if (threads_.size() + unstarted_ < maxThreads_) {
        threads_.emplace_back([this] { work(nullptr); });
    }
    // Otherwise the next thread that comes free takes it.
}

void HttpListener::waitingNow() {
    const ThreadPlace place = tPlace;
    if (place.listener && place.loop && place.run) place.listener->handOff(place.loop, place.run);
}

void HttpListener::accepting() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        int on = 1;
        // Answers go out as they are written (no wait for the client's delayed acknowledgement).
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->peerPort = ntohs(peer.sin_port);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        c->peerAddress = text;
        c->waitStart = c->lastByte = secondsNow();
        // The loops take new connections in turn.
        Loop* const loop = loops_[nextLoop_.fetch_add(1) % loops_.size()].get();
        c->loop = loop;
        {
            std::lock_guard lock(spareMutex_);
            if (!loop->started && !stopping_) {
                loop->started = true;
                --unstarted_;
                threads_.emplace_back([this, loop] { work(loop); });
            }
        }
        c->serial = nextSerial_.fetch_add(2);  // odd, never 0 (the listener's own)
        {
            std::lock_guard lock(loop->mutex);
            loop->connections[fd] = c;
        }
        // Edge-triggered: an event for every arrival, so nothing needs arming again after an
        // answer.
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        event.data.u64 = (std::uint64_t(c->serial) << 32) | static_cast<std::uint32_t>(fd);
        ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, fd, &event);
    }
}

bool HttpListener::release(Connection* c) {
    // Given back under the lock that the next thread takes it under, so that all this thread did
    // with it comes before that thread's work. An event that came for it meanwhile was passed
    // over, and what is left unread wakes nobody: this thread reads again.
    Loop* const loop = c->loop;
    std::lock_guard lock(loop->mutex);
    const bool again = c->missed || c->unread;
    c->missed = c->unread = false;
    c->owned = again;
    return again;
}

void HttpListener::close(Connection* c) {
    const int fd = c->fd;
    Loop* const loop = c->loop;
    std::shared_ptr<Connection> last;  // lets go of the connection once its socket is closed
    {
        std::lock_guard lock(loop->mutex);
        const auto it = loop->connections.find(fd);
        if (it != loop->connections.end()) {
            last = std::move(it->second);
            loop->connections.erase(it);
        }
    }
    ::epoll_ctl(loop->epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
}

void HttpListener::readable(Connection* c) {
    while (readOnce(c)) {
    }
}

bool HttpListener::readOnce(Connection* c) {
    char buffer[65536];
    if (c->draining) {
        // The rest of a refused request is read and dropped, so that the client, still sending,
        // gets to read its answer instead of a reset.
        for (;;) {
            const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c->lastByte = secondsNow();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return release(c);
            close(c);
            return false;
        }
    }
    bool ended = false;
    for (;;) {
        const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c->in.empty()) c->requestStart = secondsNow();
            c->in.append(buffer, static_cast<std::size_t>(n));
            c->lastByte = secondsNow();
            // Beyond a whole body and a header section nothing more is read before it is taken;
            // the rest is read once the requests in hand have been looked at.
            if (c->in.size() > maxBody_ + kMaxHeaderBytes) {
                c->unread = true;
                break;
            }
            // A short read took what there was: bytes that come after it wake the connection
            // again (no read just to hear "nothing more").
            if (static_cast<std::size_t>(n) < sizeof buffer) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        ended = true;  // the client closed, or the connection was cut
        break;
    }

    auto refuse = [&](int status, const std::string& why) {
        const std::string body = refusalBody(status, why);
        const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                                 "\r\nContent-Type: application/json; charset=utf-8\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        writeAll(c->fd, (head + body).data(), head.size() + body.size());
        ::shutdown(c->fd, SHUT_WR);
        if (ended) {
            close(c);
            return false;
        }
        c->draining = true;
        c->unread = false;
        std::string().swap(c->in);
        c->requestStart = c->lastByte = secondsNow();
        return release(c);
    };

    // Each whole request the buffer holds is answered in turn.
    while (!c->in.empty() && c->in.size() >= c->awaiting) {
        c->awaiting = 0;
        const std::string& in = c->in;
        std::size_t headEnd = in.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (in.find("\r\n") == std::string::npos && in.size() > kMaxTargetBytes + 32)
                return refuse(414, "the request line is longer than " +
                                       std::to_string(kMaxTargetBytes) + " bytes");
            if (static_cast<std::size_t>(std::count(in.begin(), in.end(), '\n')) >
                kMaxHeaderLines + 1)
                return refuse(431,
                              "more than " + std::to_string(kMaxHeaderLines) + " header lines");
            if (in.size() > kMaxHeaderBytes)
                return refuse(431, "a header section longer than " +
                                       std::to_string(kMaxHeaderBytes) + " bytes");
            break;
        }
        if (headEnd > kMaxHeaderBytes)
            return refuse(
                431, "a header section longer than " + std::to_string(kMaxHeaderBytes) + " bytes");
        // The request line.
        const std::size_t lineEnd = in.find("\r\n");
        const std::string_view line(in.data(), lineEnd);
        const std::size_t sp1 = line.find(' ');
        const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
        if (sp2 == std::string_view::npos || line.substr(sp2 + 1).substr(0, 7) != "HTTP/1.")
            return refuse(400, "the request line is not \"METHOD target HTTP/1.x\"");
        auto req = std::make_unique<httplib::Request>();
        req->method = std::string(line.substr(0, sp1));
        req->target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        req->version = std::string(line.substr(sp2 + 1));
        if (req->target.size() > kMaxTargetBytes)
            return refuse(
                414, "the target is longer than " + std::to_string(kMaxTargetBytes) + " bytes");
        if (req->method.empty() || req->target.empty() || req->target.front() != '/')
            return refuse(400, "the request line names no method or no path");
        // The header lines.
        std::size_t lines = 0;
        for (std::size_t at = lineEnd + 2; at < headEnd;) {
            const std::size_t eol = std::min(in.find("\r\n", at), headEnd);
            const std::string_view header(in.data() + at, eol - at);
            const std::size_t colon = header.find(':');
            if (colon == std::string_view::npos || colon == 0)
                return refuse(400, "a header line without a name");
            if (++lines > kMaxHeaderLines)
                return refuse(431,
                              "more than " + std::to_string(kMaxHeaderLines) + " header lines");
            req->headers.emplace(std::string(trimmed(header.substr(0, colon))),
                                 std::string(trimmed(header.substr(colon + 1))));
            at = eol + 2;
        }
        // The body.
        const std::size_t bodyStart = headEnd + 4;
        std::size_t requestEnd = bodyStart;
        // A body's length comes from exactly one place. Transfer-Encoding beside Content-Length,
        // or a transfer coding that does not end in chunked, leaves where the body ends to each
        // reader's guess (a request hidden in another's body): such a request is refused and its
        // connection closed.
        if (req->has_header("Transfer-Encoding") && req->has_header("Content-Length"))
            return refuse(400, "both Content-Length and Transfer-Encoding name the body's length");
        const bool chunked = req->has_header("Transfer-Encoding");
        if (chunked && !endsInChunked(req->get_header_value("Transfer-Encoding")))
            return refuse(400, "the transfer coding does not end in chunked");
        const bool expectsContinue = containsToken(req->get_header_value("Expect"), "100-continue");
        if (chunked) {
            bool bad = false, tooLong = false;
            auto whole = dechunk(in, bodyStart, maxBody_, bad, tooLong);
            if (tooLong)
                return refuse(413,
                              "the body is longer than " + std::to_string(maxBody_) + " bytes");
            if (bad) return refuse(400, "the chunked body cannot be read");
            if (!whole) {
                if (expectsContinue && !c->continueSent) {
                    c->continueSent = true;
                    writeAll(c->fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
                }
                break;
            }
            req->body = std::move(whole->first);
            requestEnd = whole->second;
        } else if (req->has_header("Content-Length")) {
            const auto length = decimal(req->get_header_value("Content-Length"));
            if (!length) return refuse(400, "Content-Length is not a number");
            if (*length > maxBody_)
                return refuse(413,
                              "the body is longer than " + std::to_string(maxBody_) + " bytes");
            if (in.size() < bodyStart + *length) {
                // The body is read into place; the head is looked at again once it is all in.
                c->awaiting = bodyStart + *length;
                c->in.reserve(c->awaiting);
                if (expectsContinue && !c->continueSent) {
                    c->continueSent = true;
                    writeAll(c->fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
                }
                break;
            }
            req->body.assign(in, bodyStart, *length);
            requestEnd = bodyStart + *length;
        }
        c->continueSent = false;
        const std::size_t query = req->target.find('?');
        req->path = decodedPath(std::string_view(req->target).substr(0, query));
        req->remote_addr = c->peerAddress;
        req->remote_port = c->peerPort;
        if (req->is_multipart_form_data() && !parseMultipart(*req))
            return refuse(400, "the multipart body cannot be read");
        const bool head = req->method == "HEAD";
        const std::string connection = req->get_header_value("Connection");
        bool keepAlive = req->version == "HTTP/1.0" ? containsToken(connection, "keep-alive")
                                                    : !containsToken(connection, "close");
        c->in.erase(0, requestEnd);

        httplib::Response res;
        try {
            handler_(*req, res);
        } catch (...) {
            res = httplib::Response();
            res.status = 500;
            res.set_content(refusalBody(500, "internal error"), "application/json; charset=utf-8");
        }
        if (res.status == -1) res.status = 200;
        const bool dropping = static_cast<bool>(res.content_provider_);
        if (!dropping && res.status >= 400 && res.body.empty())
            res.set_content(refusalBody(res.status, reasonPhrase(res.status)),
                            "application/json; charset=utf-8");
        std::string body = dropping ? std::string() : std::move(res.body);
        if (!dropping && res.status == 200 && req->has_header("Range")) {
            bool unsatisfiable = false;
            const auto range =
                byteRange(req->get_header_value("Range"), body.size(), unsatisfiable);
            if (range) {
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                    std::to_string(range->second) + "/" +
                                                    std::to_string(body.size()));
                body = body.substr(range->first, range->second - range->first + 1);
            } else if (unsatisfiable) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(body.size()));
                body.clear();
            }
        }
        if (dropping) keepAlive = false;
        std::string out =
            "HTTP/1.1 " + std::to_string(res.status) + " " + reasonPhrase(res.status) + "\r\n";
        for (const auto& [name, value] : res.headers) {
            if (sameHeaderName(name, "Content-Length") || sameHeaderName(name, "Connection"))
                continue;
            out += name + ": " + value + "\r\n";
        }
        const std::size_t length =
            dropping ? std::max<std::size_t>(res.content_length_, 1) : body.size();
        if (res.status != 304 && res.status != 204)
            out += "Content-Length: " + std::to_string(length) + "\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        // A large body goes out from where it is, after its head, rather than copied behind it.
        const bool withBody = !head && !dropping && res.status != 304 && res.status != 204;
        const bool apart = withBody && body.size() > kCopiedBodyBytes;
        if (withBody && !apart) out += body;
        const bool sent = writeAll(c->fd, out.data(), out.size(), apart ? MSG_MORE : 0) &&
                          (!apart || writeAll(c->fd, body.data(), body.size()));
        if (!sent || !keepAlive) {
            // A dropped answer ends without its body; a closing one after it.
            ::shutdown(c->fd, SHUT_WR);
            close(c);
            return false;
        }
        c->answeredOnce = true;
        c->waitStart = c->lastByte = secondsNow();
        c->requestStart = c->in.empty() ? 0 : c->waitStart;
        req.reset();
    }
    if (ended) {
        close(c);
        return false;
    }
    if (c->in.capacity() > (64u << 10) && c->in.empty()) std::string().swap(c->in);
    return release(c);
}

void HttpListener::sweep() {
    // The watcher looks every few milliseconds while a loop's thread serves a connection, and
    // every kSweepMillis while none does (an idle service wakes seldom); the time limits are
    // checked every kSweepMillis.
    int sinceSweep = 0;
    bool busy = false;
    while (!stopping_) {
        const int wait = busy ? kWatchMillis : kSweepMillis - sinceSweep;
        {
            pollfd p{wake_, POLLIN, 0};
            if (::poll(&p, 1, wait) > 0) break;
        }
        busy = watch();
        sinceSweep += wait;
        if (sinceSweep < kSweepMillis) continue;
        sinceSweep = 0;
        const double now = secondsNow();
        for (const auto& loop : loops_) {
            std::lock_guard lock(loop->mutex);
            for (auto& [fd, c] : loop->connections) {
                if (c->owned) continue;
                // Bytes that came and wait for a thread to read them were sent in time: a busy
                // service is no idle or stalled client.
                int unread = 0;
                const bool sent = ::ioctl(fd, FIONREAD, &unread) == 0 && unread > 0;
                bool cut = false;
                if (c->draining) {
                    cut = now - c->lastByte > idle_ || now - c->requestStart > deadline_;
                } else if (c->in.empty()) {
                    const double limit = c->answeredOnce
                                             ? idle_.load()
                                             : std::max(idle_.load(), firstRequest_.load());
                    cut = !sent && now - c->waitStart > limit;
                } else {
                    cut = (!sent && now - c->lastByte > idle_) || now - c->requestStart > deadline_;
                }
                // The connection's own thread finds it ended and closes it.
                if (cut) ::shutdown(fd, SHUT_RDWR);
            }
        }
        ++limitChecks_;
    }
}

// A loop whose thread has served the same connection since the previous look goes to another.
// Whether any loop's thread serves a connection now.
bool HttpListener::watch() {
    bool busy = false;
    for (const auto& loop : loops_) {
        const std::uint64_t run = loop->running.load(std::memory_order_relaxed);
        if (run != 0 && run == loop->seen) handOff(loop.get(), run);
        loop->seen = run;
        busy = busy || run != 0;
    }
    return busy;
}

}  // namespace devserver
