#pragma once
// devserver::HttpListener: the service's HTTP/1.1 connections on 127.0.0.1, served by a pool of
// threads around one epoll set. A connection holds no thread while it waits for bytes: a thread
// takes it when bytes arrive (one connection at a time), reads the request, runs the handler,
// writes the answer and gives the connection back (or takes the next request it already holds).
// Idle and slow clients therefore hold nobody up, and a handler that waits (a test's delayed
// answer) holds only its own thread.
//
// Limits, each refused with a status and a body that says why, and the connection closed:
//   - a request line over kMaxTargetBytes: 414; header lines beyond kMaxHeaderLines or a header
//     section over kMaxHeaderBytes: 431 (refused as soon as the count is passed, not once the
//     whole section is in); a body over the body limit: 413 (from its length alone); a request
//     that cannot be read: 400.
// Time limits, checked a few times a second: a new connection's first request must begin within
// the first-request time (kFirstRequestSeconds unless set); a kept-alive connection idle for the
// idle time since its answer, or a request that stalls (no byte) that long, is closed; a request
// must arrive whole within the request deadline of its first byte. Bytes that have come but wait
// for a busy thread to read them count as sent in time. A request that has arrived whole is never
// cut, however long its handler takes.
//
// Answers: Content-Length always; keep-alive unless the client asks to close (or speaks
// HTTP/1.0 without asking to keep it); a single byte range of a 200 answer is answered 206 (an
// unsatisfiable one 416); HEAD is a GET without the body; "Expect: 100-continue" is answered
// before the body is read. An answer with a content provider sends its head and then closes
// the connection without the body (the service's dropped connections).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

class HttpListener {
  public:
    static constexpr std::size_t kMaxTargetBytes = 8192;
    static constexpr std::size_t kMaxHeaderLines = 100;
    static constexpr std::size_t kMaxHeaderBytes = 64u << 10;
    static constexpr double kFirstRequestSeconds = 3;

    // Runs for every whole request: the request with its method, target, path (decoded),
    // headers, body, multipart parts, peer; the answer to fill.
    using Handler = std::function<void(httplib::Request&, httplib::Response&)>;

    HttpListener();
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds 127.0.0.1:port (0: a free one) and serves on `threads` threads; the bound port, or 0.
    int start(int port, int threads, Handler handler);
    void stop();  // closes every connection and waits for the threads; safe to call twice

    void setMaxBodyBytes(std::size_t bytes) { maxBody_ = bytes; }
    void setIdleSeconds(double seconds) { idle_ = seconds; }
    void setFirstRequestSeconds(double seconds) { firstRequest_ = seconds; }
    void setRequestDeadline(double seconds) { deadline_ = seconds; }
    // How many times the time limits have been checked over every connection since start(): a
    // limit set now has been applied once this has grown by two.
    std::uint64_t limitChecks() const { return limitChecks_; }

    struct Connection;

  private:
    void serve();
    void sweep();
    void accepting();
    void readable(Connection* c);
    void release(Connection* c);
    void close(Connection* c);
    Connection* take(Connection* c);

    int epoll_ = -1;
    int listen_ = -1;
    int wake_ = -1;  // an eventfd that, once written, wakes every thread to stop
    Handler handler_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
    std::thread sweeper_;
    std::mutex mutex_;  // guards connections_ and each connection's `owned`
    std::unordered_map<int, std::shared_ptr<Connection>> connections_;

    std::atomic<std::size_t> maxBody_{32u << 20};
    std::atomic<double> idle_{2};
    std::atomic<double> firstRequest_{kFirstRequestSeconds};
    std::atomic<double> deadline_{10};
    std::atomic<std::uint64_t> limitChecks_{0};
};

}  // namespace devserver
