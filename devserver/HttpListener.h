#pragma once
// devserver::HttpListener: the service's HTTP/1.1 connections on 127.0.0.1. Connections are
// spread over event loops (one per core the process may run on, at most half the threads), each an
// epoll set served by one thread at a time: that thread reads a request, runs the handler, writes
// the answer and goes on with the next connection that has bytes, without handing anything to
// another thread. A connection holds no thread while it waits for bytes.
//
// A handler that waits (a test's delayed answer, a client slow to read its answer) must hold up
// only its own connection: a thread that has been busy with one connection for a few
// milliseconds (a tenth of a second after a quiet spell), or that says it is about to wait
// (waitingNow(): held answers, slow readers), gives its loop to a spare thread and keeps only
// that connection; once done, it becomes a spare itself. At most `threads` threads exist;
// beyond them a loop waits for the next thread that comes free.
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
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

    // Binds 127.0.0.1:port (0: a free one) and serves on at most `threads` threads; the bound
    // port, or 0.
    int start(int port, int threads, Handler handler);
    void stop();  // closes every connection and waits for the threads; safe to call twice

    void setMaxBodyBytes(std::size_t bytes) { maxBody_ = bytes; }
    void setIdleSeconds(double seconds) { idle_ = seconds; }
    void setFirstRequestSeconds(double seconds) { firstRequest_ = seconds; }
    void setRequestDeadline(double seconds) { deadline_ = seconds; }
    // How many times the time limits have been checked over every connection since start(): a
    // limit set now has been applied once this has grown by two.
    std::uint64_t limitChecks() const { return limitChecks_; }

    // Called by a handler (on a listener's thread; elsewhere it does nothing) about to wait: its
    // loop goes to another thread at once instead of after the few milliseconds it takes to
    // notice.
    static void waitingNow();

    struct Connection;
    struct Loop;

  private:
    void work(Loop* loop);
    void serve(Loop* loop, int id);
    void sweep();
    bool watch();
    void handOff(Loop* loop, std::uint64_t run);
    void accepting();
    void readable(Connection* c);
    bool readOnce(Connection* c);
    bool release(Connection* c);
    void close(Connection* c);

    int listen_ = -1;
    int wake_ = -1;  // an eventfd that, once written, wakes every loop's thread to stop
    Handler handler_;
    std::atomic<bool> stopping_{false};
    std::vector<std::unique_ptr<Loop>> loops_;
    std::atomic<std::size_t> nextLoop_{0};  // where the next accepted connection goes
    std::atomic<std::uint32_t> nextSerial_{1};
    std::thread sweeper_;
    // The threads, and the loops left without one: a spare thread (waiting on spareWake_) takes
    // the oldest.
    std::mutex spareMutex_;
    std::condition_variable spareWake_;
    std::vector<std::thread> threads_;
    std::vector<Loop*> orphans_;
    std::size_t spares_ = 0;     // threads waiting for a loop
    std::size_t unstarted_ = 0;  // loops that have had no thread yet
    std::size_t maxThreads_ = 1;

    std::atomic<std::size_t> maxBody_{32u << 20};
    std::atomic<double> idle_{2};
    std::atomic<double> firstRequest_{kFirstRequestSeconds};
    std::atomic<double> deadline_{10};
    std::atomic<std::uint64_t> limitChecks_{0};
};

}  // namespace devserver
