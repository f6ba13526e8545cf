// The local learning service as its clients feel it, on 127.0.0.1.
//
// BM_KeptAliveGet: one client asks GET /ping again and again over one kept-alive connection;
// the iteration time is one request and its whole answer, a reconnection included when the
// service closes the connection. The counter "ratio" is the mean time against the goal of 1 ms
// ("answer_ms" / "goal_ms"; below 1 meets it). Before the service sent its answers at once, each
// one waited some 40 ms for the client's delayed acknowledgement.
//
// BM_AgainstNginx/<clients>: <clients> clients, each on its own kept-alive connection, ask
// GET /ping as fast as they are answered, first of an nginx started by the bench on loopback
// (its reference: the same trivial answer from a web server built for speed, all cores), then of
// the service; each client connects once all have started, and a connection that ends is opened
// again, both inside the timing; a reopening counts under "errors" ("service_errors" for the
// service's alone). Counters: "service_rps" and "nginx_rps" (answers a second), their p99 in ms,
// and "ratio" = service_rps / nginx_rps (the goal is 0.9 or more, with no errors). Before the
// service served its connections from one epoll set, a thread held each connection and closed it
// after 20 answers: 0.78 at 1 client, 0.61 at 16 and 256, a p99 of 202 ms at 256.
// Before its connections were spread over event loops, each answered in turn by one thread, 128
// threads took turns on that one epoll set (a thread woken for every request, its lock and the
// request log's shared by all cores): 0.2 at 16 clients, 0.5-0.67 at 256 (p99 6-20 ms).
//
// BM_MemoryAfterBigPosts/<posts>: eight clients post URL-encoded forms of 5 MB, <posts> in all,
// to pelinor-devserver in a process of its own; once every answer is in, that process should be
// back near its resting size and what its request log keeps. Counters "rest_mb" (resident
// before), "log_mb" (what the log keeps of the posts), "after_mb" (resident once answered) and
// "ratio" (after / (rest + log); near 1 meets it).
// Before the memory of the bodies was given back, 40 posts left it at 360-500 MB and 160 at
// 900 MB.

#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devserver/Server.h"

namespace {

constexpr double kGoalMs = 1.0;

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Reads one answer with a Content-Length body; false when the connection ended first.
bool readAnswer(int fd, std::string& pending) {
    std::size_t headEnd = std::string::npos;
    std::size_t whole = std::string::npos;
    char buffer[4096];
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = pending.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::size_t at = pending.find("Content-Length: ");
                const std::size_t length =
                    at < headEnd ? std::stoul(pending.substr(at + 16)) : std::size_t(0);
                whole = headEnd + 4 + length;
            }
        }
        if (whole != std::string::npos && pending.size() >= whole) {
            pending.erase(0, whole);
            return true;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

void BM_KeptAliveGet(benchmark::State& state) {
    devserver::Server server;
    if (!server.start(0)) return state.SkipWithError("the service did not start");
    const std::string request = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    int fd = connectTo(server.port());
    if (fd < 0) return state.SkipWithError("no connection");
    std::string pending;
    double total = 0;
    int reconnects = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        bool answered = false;
        for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
            answered = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                           static_cast<ssize_t>(request.size()) &&
                       readAnswer(fd, pending);
            if (!answered) {
                // The service closed the connection: opening the next one is part of the wait.
                ::close(fd);
                fd = connectTo(server.port());
                pending.clear();
                ++reconnects;
            }
        }
        if (!answered) {
            state.SkipWithError("the connection ended");
            break;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count();
    }
    ::close(fd);
    const double meanMs = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["answer_ms"] = meanMs;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["reconnects"] = reconnects;
    state.counters["ratio"] = meanMs / kGoalMs;
}
BENCHMARK(BM_KeptAliveGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A free loopback port (bound and let go: the reference server takes it at once).
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// nginx on 127.0.0.1:<port> answering GET /ping with "pong", from a folder of its own; its
// process, or -1 when it cannot be had (not installed: scripts/setup installs it).
pid_t startNginx(const std::filesystem::path& dir, int port) {
    const char* binary = "/usr/sbin/nginx";
    if (!std::filesystem::exists(binary)) return -1;
    std::filesystem::create_directories(dir / "tmp");
    const std::string d = dir.string();
    const std::string conf = d + "/nginx.conf";
    if (FILE* f = std::fopen(conf.c_str(), "w")) {
        std::fprintf(f,
                     "worker_processes auto;\ndaemon off;\npid %s/nginx.pid;\n"
                     "error_log %s/error.log;\n"
                     "events { worker_connections 4096; }\n"
                     "http {\n access_log off;\n keepalive_requests 100000000;\n"
                     " keepalive_timeout 60s;\n client_body_temp_path %s/tmp;\n"
                     " proxy_temp_path %s/tmp;\n fastcgi_temp_path %s/tmp;\n"
                     " uwsgi_temp_path %s/tmp;\n scgi_temp_path %s/tmp;\n"
                     " server {\n  listen 127.0.0.1:%d;\n"
                     "  location = /ping { default_type text/plain; return 200 \"pong\"; }\n"
                     " }\n}\n",
                     d.c_str(), d.c_str(), d.c_str(), d.c_str(), d.c_str(), d.c_str(), d.c_str(),
                     port);
        std::fclose(f);
    } else {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(binary, binary, "-q", "-p", d.c_str(), "-c", conf.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Ready once it accepts a connection.
    for (int i = 0; i < 500; ++i) {
        const int fd = connectTo(port);
        if (fd >= 0) {
            ::close(fd);
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

struct LoadResult {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    int errors = 0;
};

// `clients` threads, each on its own kept-alive connection, ask GET /ping `perClient` times;
// a connection that ends is opened again within the timing and counted as an error.
LoadResult keptAliveLoad(int port, int clients, int perClient) {
    const std::string request = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::vector<float>> latencies(static_cast<std::size_t>(clients));
    std::atomic<int> errors{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            auto& mine = latencies[static_cast<std::size_t>(c)];
            mine.reserve(static_cast<std::size_t>(perClient));
            std::string pending;
            ++ready;
            while (!go) std::this_thread::yield();
            // Connected once every client has started (inside the timing): a connection opened
            // early would sit idle while the others start, longer than a server keeps an idle
            // connection on a busy machine.
            int fd = connectTo(port);
            for (int i = 0; i < perClient; ++i) {
                const auto begin = std::chrono::steady_clock::now();
                bool answered = false;
                for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
                    answered = fd >= 0 &&
                               ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                                   static_cast<ssize_t>(request.size()) &&
                               readAnswer(fd, pending);
                    if (!answered) {
                        ++errors;
                        if (fd >= 0) ::close(fd);
                        fd = connectTo(port);
                        pending.clear();
                    }
                }
                mine.push_back(std::chrono::duration<float, std::milli>(
                                   std::chrono::steady_clock::now() - begin)
                                   .count());
            }
            if (fd >= 0) ::close(fd);
        });
    }
    while (ready < clients) std::this_thread::yield();
    const auto begin = std::chrono::steady_clock::now();
    go = true;
    for (auto& t : threads) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::vector<float> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    LoadResult result;
    result.errors = errors;
    result.requestsPerSecond = seconds > 0 ? double(all.size()) / seconds : 0;
    if (!all.empty()) {
        const auto at = all.begin() + static_cast<std::ptrdiff_t>(all.size() * 99 / 100);
        std::nth_element(all.begin(), at, all.end());
        result.p99Ms = *at;
    }
    return result;
}

void BM_AgainstNginx(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int perClient = std::max(200, 60000 / clients);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("service_bench_nginx_" + std::to_string(::getpid()));
    const int nginxPort = freePort();
    const pid_t nginx = startNginx(dir, nginxPort);
    if (nginx <= 0) return state.SkipWithError("nginx could not be started (scripts/setup)");
    devserver::Server server;
    if (!server.start(0)) {
        ::kill(nginx, SIGTERM);
        ::waitpid(nginx, nullptr, 0);
        return state.SkipWithError("the service did not start");
    }
    LoadResult reference, service;
    for (auto _ : state) {
        reference = keptAliveLoad(nginxPort, clients, perClient);
        service = keptAliveLoad(server.port(), clients, perClient);
    }
    server.stop();
    ::kill(nginx, SIGTERM);
    ::waitpid(nginx, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    state.counters["nginx_rps"] = reference.requestsPerSecond;
    state.counters["service_rps"] = service.requestsPerSecond;
    state.counters["nginx_p99_ms"] = reference.p99Ms;
    state.counters["service_p99_ms"] = service.p99Ms;
    state.counters["errors"] = reference.errors + service.errors;
    state.counters["service_errors"] = service.errors;
    state.counters["ratio"] = reference.requestsPerSecond > 0
                                  ? service.requestsPerSecond / reference.requestsPerSecond
                                  : 0;
}
BENCHMARK(BM_AgainstNginx)
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The service's own executable (pelinor-devserver, beside the benchmarks in the build folder),
// so that only its memory is measured: its process and port. Stopped with SIGTERM.
pid_t startServiceProcess(int& port) {
    port = 0;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    const std::string binary = (std::filesystem::path(self).parent_path().parent_path() /
                                "devserver" / "pelinor-devserver")
                                   .string();
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(binary.c_str(), binary.c_str(), "--port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
    ::close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (colon != std::string::npos) port = std::atoi(line.c_str() + colon + 1);
    return pid;
}

double residentMegabytesOf(pid_t pid) {
    long pages = 0, resident = 0;
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_MemoryAfterBigPosts(benchmark::State& state) {
    const int posts = static_cast<int>(state.range(0));
    constexpr int kClients = 8;
    const std::string body = "name=big&note=" + std::string((5u << 20) - 14, 'x');
    double rest = 0, after = 0;
    for (auto _ : state) {
        int port = 0;
        const pid_t pid = startServiceProcess(port);
        if (pid <= 0 || port == 0) return state.SkipWithError("the service did not start");
        {
            httplib::Client warm("127.0.0.1", port);
            warm.Get("/ping");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        rest = residentMegabytesOf(pid);
        std::atomic<int> next{0}, failed{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(60, 0);
                client.set_write_timeout(60, 0);
                while (next.fetch_add(1) < posts) {
                    auto r = client.Post("/upload", body, "application/x-www-form-urlencoded");
                    if (!r) ++failed;
                }
            });
        }
        for (auto& t : clients) t.join();
        // The last answers have been read; the service has nothing left to do.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        after = residentMegabytesOf(pid);
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (failed > 0) state.SkipWithError("posts went unanswered");
    }
    // The request log keeps each post's body and its long field cut to kLogBodyBytes.
    const double logged =
        double(posts) * 2.0 * double(devserver::Server::kLogBodyBytes) / (1024.0 * 1024.0);
    state.counters["rest_mb"] = rest;
    state.counters["log_mb"] = logged;
    state.counters["after_mb"] = after;
    state.counters["ratio"] = rest > 0 ? after / (rest + logged) : 0;
}
BENCHMARK(BM_MemoryAfterBigPosts)
    ->Arg(40)
    ->Arg(160)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
