// The course download of the app against the curl command line: 200 course resources of mixed
// sizes (4 KB to 1 MB, about 55 MB in all), named by their MD5, served by the local learning
// service on 127.0.0.1. Ours is a TeacherDownloadManager with its 8 workers (content check and
// cache layout included); curl runs `curl --parallel --parallel-max 8` over the same URLs. After an
// untimed round the two alternate at going first; curl's process start-up ("curl_start_ms") is
// taken off its times. The iteration time is ours; the counter "ratio" is our throughput / curl's.

#include <benchmark/benchmark.h>

#include "CurlStart.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Crypto.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "devserver/Server.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/net/DownloadManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/net/TeacherDownloadManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Outcome : DownloadManagerDelegate {
    bool ended = false, failed = false;
    void didDownloadFinished() override { ended = true; }
    void didDownloadFailed() override { ended = failed = true; }
};

struct Fixture {
    std::string root;
    std::vector<std::string> ids;
    std::int64_t totalBytes = 0;
    std::unique_ptr<devserver::Server> server;
    std::string token;  // the teacher's: the resources are served to a login only

    Fixture() {
        std::string pattern =
            (fs::temp_directory_path() / "pelinor-download-bench-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::string("/tmp/pelinor-download-bench");
        fs::create_directories(root + "/res");
        const std::size_t sizes[] = {4 << 10, 24 << 10, 96 << 10, 256 << 10, 1 << 20};
        std::uint32_t x = 12345;
        for (int i = 0; i < 200; ++i) {
            std::string data(sizes[i % 5], '\0');
            for (auto& c : data) {
                x = x * 1664525u + 1013904223u;
                c = static_cast<char>(x >> 24);
            }
            const std::string id = base::crypto::md5Hex(data);
            std::ofstream(root + "/res/" + id + (i % 2 ? ".mp3" : ".png"), std::ios::binary)
                .write(data.data(), data.size());
            ids.push_back(id);
            totalBytes += static_cast<std::int64_t>(data.size());
        }
        server = std::make_unique<devserver::Server>(root);
        server->start(0);
        // The content folder holds only the resources: the teacher is signed up here.
        token = server->addAccount("teacher");
    }
    ~Fixture() {
        server->stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string url(const std::string& id) const {
        return server->baseURL() + "/teacher/exercise/bench/data/" + id;
    }
};

void pointAppAt(const Fixture& f) {
    base::Sandbox::resetForTesting();
    base::UserDefaults::resetForTesting();
    base::UserDefaults::standard().setInteger_forKey(1, "AppType");
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::dictionary(
                         {{"1", base::Value::dictionary({{"host", f.server->hostAndPort()}})}})}}));
    ServerManager::resetForTesting();
    StoreRequestCommunicator::registerStoreRequests();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::resetForTesting();
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    CommonInfoPersistenceManager::saveTokenId(f.token);
}

bool downloadWithManager(const Fixture& f, double* seconds) {
    pointAppAt(f);  // a fresh sandbox: an empty resource cache
    auto outcome = std::make_shared<Outcome>();
    const auto start = Clock::now();
    auto manager = DownloadManager::create<TeacherDownloadManager>(f.ids, std::string("bench"));
    manager->setDelegate(outcome);
    manager->download();
    base::RunLoop::main().runUntil([&] { return outcome->ended; }, 120);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    manager->clear();
    return outcome->ended && !outcome->failed;
}

bool downloadWithCurl(const Fixture& f, const std::string& out, double* seconds) {
    fs::create_directories(out);
    const std::string config = out + ".curlrc";
    {
        std::ofstream rc(config);
        for (const auto& id : f.ids)
            rc << "url = \"" << f.url(id) << "\"\noutput = \"" << out << "/" << id << "\"\n";
    }
    const std::string command = "curl --silent --fail --parallel --parallel-max 8 --config '" +
                                config + "' >/dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ec;
    fs::remove_all(out, ec);
    return status == 0;
}

// One round: both sides fetch everything, the given one first. Returns an error text, or nullptr.
const char* runRound(const Fixture& f, const std::string& curlFolder, bool oursFirst,
                     double* oursSeconds, double* curlSeconds) {
    const char* error = nullptr;
    auto runCurl = [&] {
        if (!error && !downloadWithCurl(f, curlFolder, curlSeconds))
            error = "curl failed (is the curl command installed?)";
    };
    if (!oursFirst) runCurl();
    if (!error && !downloadWithManager(f, oursSeconds))
        error = "the download manager reported a failure";
    if (oursFirst) runCurl();
    return error;
}

void BM_DownloadManager200ResourcesVersusCurl(benchmark::State& state) {
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    static Fixture f;
    // An untimed round first: one-time costs (the server's first answers, the freshly written
    // resources reaching the page cache, our workers starting) would otherwise land on whichever
    // side goes first.
    double ignored = 0;
    if (const char* error = runRound(f, f.root + "/curl-warmup", true, &ignored, &ignored)) {
        state.SkipWithError(error);
        return;
    }
    const double curlStart = bench::curlStartSeconds();
    double oursTotal = 0, curlTotal = 0;
    int rounds = 0;
    for (auto _ : state) {
        double ours = 0, theirs = 0;
        // Whoever goes second finds the server warm, so the two take turns at going first.
        const bool oursFirst = rounds % 2 == 0;
        if (const char* error =
                runRound(f, f.root + "/curl" + std::to_string(rounds), oursFirst, &ours, &theirs)) {
            state.SkipWithError(error);
            break;
        }
        ++rounds;
        theirs = std::max(theirs - curlStart, 1e-6);
        state.SetIterationTime(ours);
        oursTotal += ours;
        curlTotal += theirs;
    }
    if (oursTotal > 0 && curlTotal > 0) {
        const double megabytes = static_cast<double>(f.totalBytes) * rounds / 1e6;
        state.counters["ours_MBps"] = megabytes / oursTotal;
        state.counters["curl_MBps"] = megabytes / curlTotal;
        state.counters["ratio"] = curlTotal / oursTotal;
        state.counters["curl_start_ms"] = curlStart * 1e3;
    }
}
BENCHMARK(BM_DownloadManager200ResourcesVersusCurl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
