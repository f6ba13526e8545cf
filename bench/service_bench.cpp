// The local learning service as its clients feel it, on 127.0.0.1.
//
// BM_KeptAliveGet: one client asks GET /ping again and again over one kept-alive connection;
// the iteration time is one request and its whole answer, a reconnection included when the
// service closes the connection. The counter "ratio" is the mean time against the goal of 1 ms
// ("answer_ms" / "goal_ms"; below 1 meets it). Before the service sent its answers at once, each
// one waited some 40 ms for the client's delayed acknowledgement.
//
// BM_AgainstNginx/<clients>: wrk keeps <clients> kept-alive connections asking GET /ping as fast
// as they are answered, of an nginx started by the bench on loopback (its reference: the same
// trivial answer from a web server built for speed) and of the service, for a few seconds each,
// the two taking turns at going first. The servers share the same two cores (nginx with one
// worker per core); wrk runs on two other cores, so that the client never takes the servers'
// time. Counters: "service_rps" and "nginx_rps" (answers a second), their p99 in ms, their errors
// (wrk's socket errors and answers other than 2xx/3xx), and "ratio" = service_rps / nginx_rps
// (the goal is 0.9 or more, with no errors). wrk comes with scripts/setup.
// Before the client ran apart, 256 blocking client threads shared the servers' cores and the
// ratio read 1.06-1.77 while wrk on a core of its own saw 0.23-0.89 at 16 clients.
// Before its connections were spread over event loops, each answered in turn by one thread, 128
// threads took turns on that one epoll set (a thread woken for every request, its lock and the
// request log's shared by all cores): 0.2 at 16 clients, 0.5-0.67 at 256 (p99 6-20 ms).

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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devserver/Server.h"

namespace {

constexpr double kGoalMs = 1.0;
constexpr const char* kWrk = "/usr/bin/wrk";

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

// The cores this process may run on, in order.
std::vector<int> allowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set)) cores.push_back(i);
    return cores;
}

cpu_set_t coreSet(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) CPU_SET(core, &set);
    return set;
}

// nginx on 127.0.0.1:<port> answering GET /ping with "pong", from a folder of its own, with one
// worker per core it is given and kept on those cores; its process, or -1 when it cannot be had
// (not installed: scripts/setup installs it).
pid_t startNginx(const std::filesystem::path& dir, int port, const std::vector<int>& cores) {
    const char* binary = "/usr/sbin/nginx";
    if (!std::filesystem::exists(binary)) return -1;
    std::filesystem::create_directories(dir / "tmp");
    const std::string d = dir.string();
    const std::string conf = d + "/nginx.conf";
    if (FILE* f = std::fopen(conf.c_str(), "w")) {
        std::fprintf(f,
                     "worker_processes %zu;\ndaemon off;\npid %s/nginx.pid;\n"
                     "error_log %s/error.log;\n"
                     "events { worker_connections 4096; }\n"
                     "http {\n access_log off;\n keepalive_requests 100000000;\n"
                     " keepalive_timeout 60s;\n client_body_temp_path %s/tmp;\n"
                     " proxy_temp_path %s/tmp;\n fastcgi_temp_path %s/tmp;\n"
                     " uwsgi_temp_path %s/tmp;\n scgi_temp_path %s/tmp;\n"
                     " server {\n  listen 127.0.0.1:%d;\n"
                     "  location = /ping { default_type text/plain; return 200 \"pong\"; }\n"
                     " }\n}\n",
                     cores.size(), d.c_str(), d.c_str(), d.c_str(), d.c_str(), d.c_str(), d.c_str(),
                     d.c_str(), port);
        std::fclose(f);
    } else {
        return -1;
    }
    const cpu_set_t set = coreSet(cores);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::sched_setaffinity(0, sizeof set, &set);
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
    long errors = 0;  // socket errors (connect, read, write, time-outs) and non-2xx answers
    bool ran = false;
};

// A wrk figure with its unit ("68.00us", "1.20ms", "2.00s") in milliseconds.
double milliseconds(const std::string& text) {
    const double value = std::atof(text.c_str());
    if (text.find("us") != std::string::npos) return value / 1e3;
    if (text.find("ms") != std::string::npos) return value;
    if (text.find('m') != std::string::npos) return value * 60e3;
    if (text.find('s') != std::string::npos) return value * 1e3;
    return value;
}

// wrk on `cores` (a thread each, at most one per connection) keeps `clients` connections asking
// GET /ping on the port for `seconds`.
LoadResult wrkLoad(int port, int clients, const std::vector<int>& cores, int seconds) {
    LoadResult result;
    int out[2];
    if (::pipe(out) != 0) return result;
    const std::string threads =
        std::to_string(std::max<std::size_t>(1, std::min<std::size_t>(cores.size(), clients)));
    const std::string connections = std::to_string(clients);
    const std::string duration = std::to_string(seconds) + "s";
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/ping";
    const cpu_set_t set = coreSet(cores);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::sched_setaffinity(0, sizeof set, &set);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(kWrk, kWrk, "-t", threads.c_str(), "-c", connections.c_str(), "-d",
                duration.c_str(), "--latency", url.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "99%") {
            std::string value;
            words >> value;
            result.p99Ms = milliseconds(value);
        } else if (first == "Requests/sec:") {
            words >> result.requestsPerSecond;
            result.ran = true;
        } else if (first == "Socket") {
            // "Socket errors: connect 0, read 0, write 0, timeout 0"
            for (std::string word; words >> word;)
                if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
                    result.errors += std::atol(word.c_str());
        } else if (first == "Non-2xx") {
            std::string word;
            while (words >> word) {
            }
            result.errors += std::atol(word.c_str());
        }
    }
    return result;
}

void BM_AgainstNginx(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    if (!std::filesystem::exists(kWrk))
        return state.SkipWithError("wrk is missing (scripts/setup)");
    // The servers share two cores; the load client has two others to itself.
    const std::vector<int> cores = allowedCores();
    if (cores.size() < 3) return state.SkipWithError("fewer than three cores to run on");
    const std::vector<int> serverCores(cores.end() - 2, cores.end());
    const std::vector<int> clientCores(cores.end() - std::min<std::size_t>(4, cores.size()),
                                       cores.end() - 2);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("service_bench_nginx_" + std::to_string(::getpid()));
    const int nginxPort = freePort();
    const pid_t nginx = startNginx(dir, nginxPort, serverCores);
    if (nginx <= 0) return state.SkipWithError("nginx could not be started (scripts/setup)");
    // The service's threads are made by the thread that starts it, and keep its cores.
    devserver::Server server;
    bool started = false;
    {
        cpu_set_t own;
        ::sched_getaffinity(0, sizeof own, &own);
        const cpu_set_t set = coreSet(serverCores);
        ::sched_setaffinity(0, sizeof set, &set);
        started = server.start(0);
        ::sched_setaffinity(0, sizeof own, &own);
    }
    if (!started) {
        ::kill(nginx, SIGTERM);
        ::waitpid(nginx, nullptr, 0);
        return state.SkipWithError("the service did not start");
    }
    // Both warm up, then take turns at going first.
    wrkLoad(nginxPort, clients, clientCores, 1);
    wrkLoad(server.port(), clients, clientCores, 1);
    constexpr int kRounds = 2, kSeconds = 3;
    LoadResult reference, service;
    bool failed = false;
    for (auto _ : state) {
        for (int round = 0; round < kRounds && !failed; ++round) {
            LoadResult r[2];
            for (int turn = 0; turn < 2; ++turn) {
                const bool ours = (turn + round) % 2 == 1;
                r[ours] = wrkLoad(ours ? server.port() : nginxPort, clients, clientCores, kSeconds);
            }
            failed = !r[0].ran || !r[1].ran;
            for (int i = 0; i < 2; ++i) {
                LoadResult& total = i ? service : reference;
                total.requestsPerSecond += r[i].requestsPerSecond / kRounds;
                total.p99Ms = std::max(total.p99Ms, r[i].p99Ms);
                total.errors += r[i].errors;
            }
        }
    }
    server.stop();
    ::kill(nginx, SIGTERM);
    ::waitpid(nginx, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (failed) return state.SkipWithError("wrk did not run");
    state.counters["nginx_rps"] = reference.requestsPerSecond;
    state.counters["service_rps"] = service.requestsPerSecond;
    state.counters["nginx_p99_ms"] = reference.p99Ms;
    state.counters["service_p99_ms"] = service.p99Ms;
    state.counters["nginx_errors"] = static_cast<double>(reference.errors);
    state.counters["service_errors"] = static_cast<double>(service.errors);
    state.counters["server_cores"] = static_cast<double>(serverCores.size());
    state.counters["client_cores"] = static_cast<double>(clientCores.size());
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
