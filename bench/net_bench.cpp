// Our HTTP engine against the curl command line on the same work: 200 course resources of mixed
// sizes (4 KB to 1 MB, about 55 MB in all) served on 127.0.0.1, downloaded to files with 8
// requests at a time. Ours is a RequestQueue of 8 HttpRequests with download destinations (the
// ".download" file and the rename included); curl runs `curl --parallel --parallel-max 8` over the
// same URLs. Both run in every iteration, taking turns at going first, after one untimed round;
// the iteration time is ours, and the counter "ratio" is our throughput / curl's (aim: at least
// 0.9), with curl's process start-up (counter "curl_start_ms") taken off its times.
// NET_BENCH_VERBOSE=1 prints each round's two times.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "net/RequestQueue.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kResources = 200;
constexpr int kParallel = 8;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "pelinor-net-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string("/tmp/pelinor-net-bench");
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// The resources and the server that plays the data host.
struct Fixture {
    TempFolder root;
    std::string served = root.path + "/res";
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::vector<std::string> names;
    std::int64_t totalBytes = 0;

    Fixture() {
        fs::create_directories(served);
        const std::size_t sizes[] = {4 << 10, 24 << 10, 96 << 10, 256 << 10, 1 << 20};
        std::uint32_t x = 12345;
        for (int i = 0; i < kResources; ++i) {
            const std::size_t size = sizes[i % 5];
            std::string data(size, '\0');
            for (auto& c : data) {
                x = x * 1664525u + 1013904223u;
                c = static_cast<char>(x >> 24);
            }
            // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "r" +
            // std::to_string(i).
            std::string name = "r";
            name += std::to_string(i);
            name += i % 2 ? ".mp3" : ".png";
            std::ofstream(served + "/" + name, std::ios::binary).write(data.data(), data.size());
            names.push_back(name);
            totalBytes += static_cast<std::int64_t>(size);
        }
        server.set_mount_point("/res", served);
        // Idle kept-alive connections hold a server thread each; enough threads that neither
        // client waits for the other's leftovers.
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        int listener = -1;
        server.set_socket_options([&listener](socket_t sock) {
            httplib::default_socket_options(sock);
            listener = sock;
        });
        port = server.bind_to_any_port("127.0.0.1");
        // The server listens with a backlog of 5. Eight clients connecting at once overflow it,
        // and each dropped connection attempt waits a second for its retransmission, a stall
        // that lands on whichever side happens to be connecting. Listening again only raises the
        // backlog.
        if (listener >= 0) ::listen(listener, SOMAXCONN);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Fixture() {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/res/" + name;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Seconds for our engine to fetch everything into `out`; false when a download failed.
bool downloadWithEngine(const Fixture& f, const std::string& out, double* seconds) {
    auto& loop = base::RunLoop::main();
    auto queue = net::RequestQueue::create();
    queue->setMaxConcurrent(kParallel);
    bool done = false;
    int failures = 0;
    queue->setOnQueueFinished([&] { done = true; });
    queue->setOnRequestFailed([&](net::HttpRequest&, const std::string&) { ++failures; });
    for (const auto& name : f.names) {
        auto r = net::HttpRequest::create(f.url(name));
        r->setDownloadDestinationPath(out + "/" + name);
        r->setTimeOutSeconds(30);
        queue->add(r);
    }
    const auto start = Clock::now();
    queue->start();
    loop.runUntil([&] { return done; }, 120);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return done && failures == 0;
}

bool downloadWithCurl(const Fixture& f, const std::string& out, double* seconds) {
    const std::string config = out + ".curlrc";
    {
        std::ofstream rc(config);
        for (const auto& name : f.names)
            rc << "url = \"" << f.url(name) << "\"\noutput = \"" << out << "/" << name << "\"\n";
    }
    const std::string command = "curl --silent --fail --parallel --parallel-max " +
                                std::to_string(kParallel) + " --config '" + config +
                                "' >/dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0;
}

// What starting the curl command costs before any transfer (a shell, the process, its libraries):
// the median of a few runs of `curl --version` through the same path. It is taken off curl's
// times so that the ratio compares transfers, not process start-up.
double curlStartSeconds() {
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        if (std::system("curl --silent --version >/dev/null 2>&1") != 0) return 0;
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One round: both sides fetch everything into their own folder under `folder`, the given one
// first. Returns an error text, or nullptr when both succeeded.
const char* runRound(const Fixture& f, const std::string& folder, bool oursFirst,
                     double* oursSeconds, double* curlSeconds) {
    const std::string ours = folder + "/ours";
    const std::string theirs = folder + "/curl";
    fs::create_directories(ours);
    fs::create_directories(theirs);
    const char* error = nullptr;
    auto runCurl = [&] {
        if (!error && !downloadWithCurl(f, theirs, curlSeconds))
            error = "curl failed (is the curl command installed?)";
    };
    if (!oursFirst) runCurl();
    if (!error && !downloadWithEngine(f, ours, oursSeconds))
        error = "a download with the engine failed";
    if (oursFirst) runCurl();
    std::error_code ec;
    fs::remove_all(folder, ec);
    return error;
}

void BM_Download200ResourcesParallel8(benchmark::State& state) {
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    Fixture& f = fixture();
    TempFolder outputs;
    // An untimed round first: one-time costs (the server's first answers, the freshly written
    // resources reaching the disk, our engine starting) would otherwise land on whichever side
    // goes first.
    double ignored = 0;
    if (const char* error = runRound(f, outputs.path + "/warmup", true, &ignored, &ignored)) {
        state.SkipWithError(error);
        return;
    }
    const double curlStart = curlStartSeconds();
    double oursTotal = 0, curlTotal = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        double oursSeconds = 0, curlSeconds = 0;
        // Whoever goes second finds the server warm and the other's files in the page cache, so
        // the two take turns at going first.
        const bool oursFirst = round % 2 == 1;
        if (const char* error = runRound(f, outputs.path + "/round" + std::to_string(round),
                                         oursFirst, &oursSeconds, &curlSeconds)) {
            state.SkipWithError(error);
            break;
        }
        curlSeconds = std::max(curlSeconds - curlStart, 1e-6);
        if (std::getenv("NET_BENCH_VERBOSE"))
            std::fprintf(stderr, "round %d: ours %.1f ms, curl %.1f ms\n", round, oursSeconds * 1e3,
                         curlSeconds * 1e3);
        state.SetIterationTime(oursSeconds);
        oursTotal += oursSeconds;
        curlTotal += curlSeconds;
    }
    if (oursTotal > 0 && curlTotal > 0) {
        const double megabytes = static_cast<double>(f.totalBytes) * round / 1e6;
        state.counters["ours_MBps"] = megabytes / oursTotal;
        state.counters["curl_MBps"] = megabytes / curlTotal;
        state.counters["ratio"] = curlTotal / oursTotal;  // our throughput / curl's
        state.counters["curl_start_ms"] = curlStart * 1e3;
    }
    state.SetBytesProcessed(f.totalBytes * static_cast<std::int64_t>(round));
}
BENCHMARK(BM_Download200ResourcesParallel8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
