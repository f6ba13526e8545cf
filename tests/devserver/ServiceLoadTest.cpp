// The local learning service under load, over real loopback connections: crowds of clients far
// beyond its workers, and bodies as large as it takes. Every test bounds its clients and waits
// for outcomes (every client answered) with limits far above the normal case; how fast the
// service answers is measured in bench/service_bench.cpp.

#include "base/RealTimeLimits.h"
#include "devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using devserver::Server;
using json = nlohmann::json;

double timeFactor() {
    return base::realTimeLimitScale();
}

// Raises the process's limit of open descriptors towards `wanted` (as far as the hard limit
// allows); answers the limit.
rlim_t openFileLimit(rlim_t wanted) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Connections {
    std::vector<int> fds;
    std::vector<std::chrono::steady_clock::time_point> connectedAt;  // one a connection
    ~Connections() {
        for (const int fd : fds) ::close(fd);
    }
};

// Sends `request` (which asks the service to close after its answer) on every connection and
// reads every answer to its end, or until `limitSeconds` have passed: the answers, in order.
// With `sendAt`, connection i sends no earlier than sendAt[i].
std::vector<std::string> answersOf(
    const std::vector<int>& fds, const std::string& request, double limitSeconds,
    const std::vector<std::chrono::steady_clock::time_point>& sendAt = {}) {
    std::vector<std::string> answers(fds.size());
    std::vector<bool> done(fds.size(), false);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (i < sendAt.size()) std::this_thread::sleep_until(sendAt[i]);
        if (::send(fds[i], request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()))
            done[i] = true;
        ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    }
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(limitSeconds));
    std::size_t open = std::count(done.begin(), done.end(), false);
    while (open > 0 && std::chrono::steady_clock::now() < end) {
        std::vector<pollfd> polled;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (done[i]) continue;
            polled.push_back({fds[i], POLLIN, 0});
            which.push_back(i);
        }
        if (::poll(polled.data(), polled.size(), 200) <= 0) continue;
        for (std::size_t k = 0; k < polled.size(); ++k) {
            if (!polled[k].revents) continue;
            const std::size_t i = which[k];
            char buffer[4096];
            const ssize_t n = ::recv(fds[i], buffer, sizeof buffer, 0);
            if (n > 0) {
                answers[i].append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                done[i] = true;
                --open;
            }
        }
    }
    return answers;
}

bool isPong(const std::string& answer) {
    return answer.rfind("HTTP/1.1 200", 0) == 0 && answer.size() >= 4 &&
           answer.compare(answer.size() - 4, 4, "pong") == 0;
}

// Far more clients than workers, each sending its request a while after it connected: every one
// is answered. Before, while connections waited for a worker, every connection that held one
// without a whole request after 0.2 s was cut (128 and 169 of 1,000 went unanswered).
TEST(ServiceLoadTest, ClientsThatSendWithinSecondsAreAnsweredWhileOthersWait) {
    Server server;
    // The service's read time-out (2 s) and the time it gives a client to send its first request
    // while others wait (3 s) stretch as the test's limits do: on a starved machine the clients
    // send late and the service itself may not read a request for a while after it came.
    server.setIdleSeconds(static_cast<int>(Server::kIdleSeconds * timeFactor() + 0.5));
    server.setSlowClientSeconds(3 * timeFactor());
    ASSERT_TRUE(server.start(0));
    // Each client holds two descriptors of this process: its own and the service's.
    const int clients = static_cast<int>(std::min<rlim_t>(1000, (openFileLimit(2400) - 200) / 2));
    ASSERT_GT(clients, 2 * Server::kWorkers) << "too few descriptors for the test";
    const std::string request =
        "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    for (const double delay : {0.3, 1.0}) {
        SCOPED_TRACE(delay);
        Connections crowd;
        for (int i = 0; i < clients; ++i) {
            const int fd = connectTo(server.port());
            ASSERT_GE(fd, 0) << "client " << i;
            crowd.fds.push_back(fd);
            crowd.connectedAt.push_back(std::chrono::steady_clock::now());
        }
        // Each client is silent for `delay` after its own connect (the behaviour under test),
        // however long the others took to connect on a slow machine.
        std::vector<std::chrono::steady_clock::time_point> sendAt;
        for (const auto& at : crowd.connectedAt)
            sendAt.push_back(at + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(delay)));
        const auto answers = answersOf(crowd.fds, request, 120 * timeFactor(), sendAt);
        const auto answered = std::count_if(answers.begin(), answers.end(), isPong);
        EXPECT_EQ(answered, clients);
    }
    // The service still serves afterwards.
    httplib::Client client("127.0.0.1", server.port());
    auto r = client.Get("/ping");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "pong");
}

// A form as long as the service takes is read whole and its fields reach the route: before, a
// URL-encoded form over 8 KB was refused with 413. Longer than the limit is refused still.
TEST(ServiceLoadTest, FormBodiesUpToTheLimitAreTaken) {
    Server server;
    // The service's own time limits for slow clients (the first byte within 3 s of the connect,
    // no pause over kIdleSeconds, the whole request within kRequestSeconds) stretch as the test's
    // do: under a slow build on a busy machine this client takes seconds to begin sending a body
    // of 32 MB once it has connected.
    server.setIdleSeconds(static_cast<int>(Server::kIdleSeconds * timeFactor() + 0.5));
    server.setSlowClientSeconds(3 * timeFactor());
    server.setRequestDeadline(Server::kRequestSeconds * timeFactor());
    ASSERT_TRUE(server.start(0));
    server.setLogLimits(10, 1024);
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60 * static_cast<int>(timeFactor()), 0);
    client.set_write_timeout(60 * static_cast<int>(timeFactor()), 0);
    const std::string fields = "username=teacher&password=teach123&note=";
    struct Case {
        const char* what;
        std::size_t bytes;
        const char* contentType;
    };
    const Case cases[] = {
        {"a form of 8 KB and a byte", (8u << 10) + 1, "application/x-www-form-urlencoded"},
        {"a form of 1 MB", 1u << 20, "application/x-www-form-urlencoded"},
        {"a form as long as the limit", Server::kMaxBodyBytes, "application/x-www-form-urlencoded"},
        {"a form with its character set", 64u << 10,
         "application/x-www-form-urlencoded; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = fields;
        body.resize(c.bytes, 'x');
        auto r = client.Post("/login", body, c.contentType);
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(json::parse(r->body, nullptr, false).value("code", ""), "success") << r->body;
        const auto logged = server.requestsTo("/login");
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back().bodySize, c.bytes);
    }
    // A JSON body of many megabytes reaches its route too.
    std::string note(3u << 20, 'y');
    auto r = client.Post("/login",
                         R"({"username":"teacher","password":"teach123","note":")" + note + "\"}",
                         "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body, nullptr, false).value("code", ""), "success");

    std::string tooLong = fields;
    tooLong.resize(Server::kMaxBodyBytes + 1, 'x');
    auto refused = client.Post("/login", tooLong, "application/x-www-form-urlencoded");
    // A refusal is 413, or the connection closes before the answer.
    if (refused) {
        EXPECT_EQ(refused->status, 413);
    }
    EXPECT_EQ(server.requestsTo("/login").size(), 5u) << "the refused body is not recorded";
}

}  // namespace
