// The local learning service as its clients feel it, on 127.0.0.1.
//
// BM_KeptAliveGet: one client asks GET /ping again and again over one kept-alive connection;
// the iteration time is one request and its whole answer. The counter "ratio" is the mean time
// against the goal of 1 ms ("answer_ms" / "goal_ms"; below 1 meets it). Before the service sent
// its answers at once, each one waited some 40 ms for the client's delayed acknowledgement.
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
    int sinceConnect = 0;
    double total = 0;
    for (auto _ : state) {
        // The service closes a kept-alive connection after 20 answers: the next one is opened
        // outside the measurement.
        if (sinceConnect == 19) {
            state.PauseTiming();
            ::close(fd);
            fd = connectTo(server.port());
            pending.clear();
            sinceConnect = 0;
            state.ResumeTiming();
        }
        const auto begin = std::chrono::steady_clock::now();
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(request.size()) ||
            !readAnswer(fd, pending)) {
            state.SkipWithError("the connection ended");
            break;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count();
        ++sinceConnect;
    }
    ::close(fd);
    const double meanMs = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["answer_ms"] = meanMs;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["ratio"] = meanMs / kGoalMs;
}
BENCHMARK(BM_KeptAliveGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
