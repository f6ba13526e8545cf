#include "devserver/ConnectionWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

namespace {

// How often the open sockets are looked at.
constexpr auto kTick = std::chrono::milliseconds(100);
// ... and a kept-alive connection idle for this long since its last answer: its client has had
// its answer, and one that sends again finds the connection closed and opens a new one.
constexpr double kShedKeptAliveSeconds = 0.5;
// A connection that closed before the watch saw it is forgotten after this long.
constexpr double kForgetUnseenSeconds = 5;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The socket inode that descriptor `fd` stands for (0 when it is not a socket), read from the
// process's descriptor table: the descriptor itself is not touched, it belongs to a worker.
unsigned long socketInode(int fd) {
    char path[64], target[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(path, target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = 0;
    unsigned long inode = 0;
    return std::sscanf(target, "socket:[%lu]", &inode) == 1 ? inode : 0;
}

// The connections of local port `port` that the kernel holds, by socket inode: the client's
// port for each (from /proc/self/net/tcp, IPv4, connections only).
std::map<unsigned long, int> connectionsOfPort(int port) {
    std::map<unsigned long, int> out;
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        unsigned localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0, state = 0;
        unsigned long inode = 0;
        // sl local rem st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
        if (std::sscanf(line.c_str(), " %*d: %x:%x %x:%x %x %*x:%*x %*x:%*x %*x %*u %*u %lu",
                        &localAddress, &localPort, &remoteAddress, &remotePort, &state,
                        &inode) != 6)
            continue;
        constexpr unsigned kListen = 0x0A;
        if (int(localPort) != port || state == kListen || inode == 0) continue;
        out[inode] = int(remotePort);
    }
    return out;
}

}  // namespace

ConnectionWatch::~ConnectionWatch() {
    stop();
}

void ConnectionWatch::start(int port) {
    stop();
    std::lock_guard lock(mutex_);
    port_ = port;
    stopping_ = false;
    byPeer_.clear();
    thread_ = std::thread([this] { run(); });
}

void ConnectionWatch::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ConnectionWatch::setRequestDeadline(double seconds) {
    std::lock_guard lock(mutex_);
    deadline_ = seconds;
}

void ConnectionWatch::setSlowClientSeconds(double seconds) {
    std::lock_guard lock(mutex_);
    slowClient_ = seconds;
}

void ConnectionWatch::requestArrived(int peerPort) {
    std::lock_guard lock(mutex_);
    auto [it, added] = byPeer_.try_emplace(peerPort);
    if (added) it->second.phaseStart = nowSeconds();
    it->second.handling = true;
}

void ConnectionWatch::answerSent(int peerPort) {
    std::lock_guard lock(mutex_);
    auto it = byPeer_.find(peerPort);
    if (it == byPeer_.end()) return;
    it->second.handling = false;
    it->second.answered = true;
    it->second.phaseStart = nowSeconds();
}

void ConnectionWatch::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const double now = nowSeconds();
        scan(now);
        enforce(now);
        wake_.wait_for(lock, kTick, [this] { return stopping_; });
    }
}

void ConnectionWatch::scan(double now) {
    const std::map<unsigned long, int> connections = connectionsOfPort(port_);
    for (auto& [peer, entry] : byPeer_) entry.seen = false;
    if (!connections.empty()) {
        DIR* dir = ::opendir("/proc/self/fd");
        if (!dir) return;
        const int own = ::dirfd(dir);
        while (const dirent* d = ::readdir(dir)) {
            char* end = nullptr;
            const long number = std::strtol(d->d_name, &end, 10);
            if (end == d->d_name || *end || number == own) continue;
            const int fd = static_cast<int>(number);
            const unsigned long inode = socketInode(fd);
            const auto found = connections.find(inode);
            if (!inode || found == connections.end()) continue;
            auto [it, added] = byPeer_.try_emplace(found->second);
            Entry& entry = it->second;
            if (added || (entry.inode != 0 && entry.inode != inode)) {
                entry = Entry{};  // a new connection (a client port may be used again)
                entry.phaseStart = now;
                entry.opened = now;
            }
            entry.fd = fd;
            entry.inode = inode;
            entry.seen = true;
        }
        ::closedir(dir);
    }
    std::erase_if(byPeer_, [&](const auto& item) {
        const Entry& e = item.second;
        if (e.inode != 0) return !e.seen;
        return !e.handling && now - e.phaseStart > kForgetUnseenSeconds;
    });
}

void ConnectionWatch::enforce(double now) {
    std::vector<Entry*> open;
    for (auto& [peer, entry] : byPeer_) {
        if (entry.inode != 0 && !entry.cut) open.push_back(&entry);
    }
    // Workers take connections in the order they came: the connections that wait for a worker
    // are the newest ones. Their clocks start when a worker takes them (the client is not to
    // blame for the wait), and cutting them would free nothing.
    std::sort(open.begin(), open.end(), [](const Entry* a, const Entry* b) {
        // Seen in the same look: socket numbers grow as sockets are made.
        return a->opened != b->opened ? a->opened < b->opened : a->inode < b->inode;
    });
    const int waiting = std::max(0, waiting_.load());
    const std::size_t held = open.size() > std::size_t(waiting) ? open.size() - waiting : 0;
    for (std::size_t i = held; i < open.size(); ++i) open[i]->queued = true;
    open.resize(held);
    for (Entry* e : open) {
        if (e->queued) {
            e->queued = false;
            if (!e->handling) e->phaseStart = now;
        }
    }
    std::erase_if(open, [&](Entry* e) {
        if (e->handling || now - e->phaseStart <= deadline_) return false;
        cut(*e);
        return true;
    });
    if (waiting == 0) return;
    // Among the connections that hold a worker, those without a whole request for a while go,
    // the longest waiting first, one for each connection that waits.
    std::erase_if(open, [&](const Entry* e) {
        return e->handling ||
               now - e->phaseStart < (e->answered ? kShedKeptAliveSeconds : slowClient_);
    });
    std::sort(open.begin(), open.end(),
              [](const Entry* a, const Entry* b) { return a->phaseStart < b->phaseStart; });
    for (std::size_t i = 0; i < open.size() && i < std::size_t(waiting); ++i) cut(*open[i]);
}

void ConnectionWatch::cut(Entry& entry) {
    entry.cut = true;
    // The descriptor must still be the socket seen (not one opened since under the same number).
    if (socketInode(entry.fd) == entry.inode) ::shutdown(entry.fd, SHUT_RDWR);
}

}  // namespace devserver
