#pragma once
// A small HTTP server on 127.0.0.1 for the engine's tests: each test adds the routes it needs and
// reads back what arrived (method, path, headers, body, the client's port) and how often.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct Received {
    std::string method, path, body;
    httplib::Headers headers;
    int remotePort = 0;
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Holds a slow route's answer until the test opens it: the route waits on a condition, not on
// the clock, so "slower than the client's time-out" takes exactly as long as the time-out. The
// bound only keeps a forgotten gate from hanging the server's shutdown.
class Gate {
  public:
    // Waits until open() (or `maxSeconds`); true when opened.
    bool wait(double maxSeconds = 10) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                 [&] { return open_; });
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

class LoopbackServer {
  public:
    LoopbackServer() {
        // Arrival is recorded before the route runs (a slow route still counts at once); the
        // body, read only for the route, is filled in afterwards.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            pendingIndex_[&req] = received_.size();
            received_.push_back({req.method, req.path, {}, req.headers, req.remote_port});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            if (auto it = pendingIndex_.find(&req); it != pendingIndex_.end()) {
                received_[it->second].body = req.body;
                pendingIndex_.erase(it);
            }
        });
        server_.set_keep_alive_timeout(1);  // stop() waits for idle kept-alive connections
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() { stop(); }

    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    httplib::Server& http() { return server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int count(const std::string& path) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& r : received_) n += r.path == path;
        return n;
    }
    Received last(const std::string& path) const {
        std::lock_guard lock(mutex_);
        for (auto it = received_.rbegin(); it != received_.rend(); ++it)
            if (it->path == path) return *it;
        return {};
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::map<const httplib::Request*, std::size_t> pendingIndex_;
};

// A port on which nothing listens (bound, then released).
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Deterministic content of a given size.
inline std::string patternBytes(std::size_t size, unsigned seed = 7) {
    std::string out(size, '\0');
    unsigned x = seed;
    for (auto& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return out;
}

}  // namespace nettest
