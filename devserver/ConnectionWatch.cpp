#include "devserver/ConnectionWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace devserver {

namespace {

// How often the open sockets are looked at.
constexpr auto kTick = std::chrono::milliseconds(100);
// While connections wait for a worker, a connection without a whole request for this long is
// taken to be idle or slow: a real client sends its request at once.
constexpr double kShedAfterSeconds = 0.2;
// A connection that closed before the watch saw it is forgotten after this long.
constexpr double kForgetUnseenSeconds = 5;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The socket inode of fd when it is a socket, else 0.
unsigned long socketInode(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return 0;
    return static_cast<unsigned long>(st.st_ino);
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
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    for (auto& [peer, entry] : byPeer_) entry.seen = false;
    const int own = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        char* end = nullptr;
        const long number = std::strtol(d->d_name, &end, 10);
        if (end == d->d_name || *end || number == own) continue;
        const int fd = static_cast<int>(number);
        const unsigned long inode = socketInode(fd);
        if (!inode) continue;
        sockaddr_in local{}, peer{};
        socklen_t length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port_)
            continue;
        length = sizeof peer;
        // The listening socket has no peer; the clients' own ends have another local port.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        auto [it, added] = byPeer_.try_emplace(ntohs(peer.sin_port));
        Entry& entry = it->second;
        if (added || (entry.inode != 0 && entry.inode != inode)) {
            entry = Entry{};  // a new connection (a client port may be used again)
            entry.phaseStart = now;
        }
        entry.fd = fd;
        entry.inode = inode;
        entry.seen = true;
    }
    ::closedir(dir);
    std::erase_if(byPeer_, [&](const auto& item) {
        const Entry& e = item.second;
        if (e.inode != 0) return !e.seen;
        return !e.handling && now - e.phaseStart > kForgetUnseenSeconds;
    });
}

void ConnectionWatch::enforce(double now) {
    std::vector<Entry*> waitingForRequest;
    for (auto& [peer, entry] : byPeer_) {
        if (entry.inode == 0 || entry.handling || entry.cut) continue;
        if (now - entry.phaseStart > deadline_) {
            cut(entry);
        } else {
            waitingForRequest.push_back(&entry);
        }
    }
    int shed = waiting_.load();
    if (shed <= 0) return;
    std::sort(waitingForRequest.begin(), waitingForRequest.end(),
              [](const Entry* a, const Entry* b) { return a->phaseStart < b->phaseStart; });
    for (Entry* entry : waitingForRequest) {
        if (shed <= 0 || now - entry->phaseStart < kShedAfterSeconds) break;
        cut(*entry);
        --shed;
    }
}

void ConnectionWatch::cut(Entry& entry) {
    entry.cut = true;
    // The descriptor must still be the socket seen (not one opened since under the same number).
    if (socketInode(entry.fd) == entry.inode) ::shutdown(entry.fd, SHUT_RDWR);
}

}  // namespace devserver
