#pragma once
// devserver::ConnectionWatch: keeps slow and idle clients from holding the service's workers.
// Each connection holds a worker from the moment a worker takes it until it closes, and the
// HTTP layer's read time-out restarts with every byte, so a client sending a byte a second would
// hold its worker for ever. The watch notes every connection of the service's port (from the
// process's open sockets) and what the service tells it as requests arrive and answers go, and
// cuts (shuts down) the connection of
//   - a request that has not arrived whole within the deadline since a worker took its
//     connection or its previous answer went, and
//   - while connections wait for a worker, as many connections as wait among those that hold a
//     worker without a whole request: kept-alive connections idle since their last answer, and
//     connections whose first request has not arrived whole after a few seconds (slow ones),
//     oldest first. A client that sends its request within a few seconds is not cut.
// A request that has arrived whole is never cut, however long its route takes.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace devserver {

class ConnectionWatch {
  public:
    ConnectionWatch() = default;
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // Watches the connections accepted on 127.0.0.1:port on a thread of its own.
    void start(int port);
    void stop();  // safe to call twice
    void setRequestDeadline(double seconds);
    // While connections wait for a worker, a connection that has not sent its first request whole
    // for this long (kSlowClientSeconds unless set) is taken to be a slow one: a client may well
    // open its connection a second or two before it sends (the read time-out ends one that sends
    // nothing at all).
    static constexpr double kSlowClientSeconds = 3;
    void setSlowClientSeconds(double seconds);

    // The worker pool: a connection was handed to it, and a worker took one.
    void connectionQueued() { ++waiting_; }
    void connectionTaken() { --waiting_; }
    // The service, by the client's port: a request arrived whole; its answer has been sent.
    void requestArrived(int peerPort);
    void answerSent(int peerPort);

  private:
    struct Entry {
        int fd = -1;
        unsigned long inode = 0;  // 0: not seen among the open sockets yet
        double opened = 0;        // when the watch first saw it
        double phaseStart = 0;    // when the wait for the current request began
        bool handling = false;    // a whole request is being answered
        bool answered = false;    // an answer has gone: the connection is kept alive
        bool queued = false;      // waits for a worker (as far as the watch can tell)
        bool cut = false;
        bool seen = false;
    };
    void run();
    void scan(double now);
    void enforce(double now);
    void cut(Entry& entry);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
    int port_ = 0;
    double deadline_ = 10;
    double slowClient_ = kSlowClientSeconds;
    std::map<int, Entry> byPeer_;  // by the client's port
    std::atomic<int> waiting_{0};
};

}  // namespace devserver
