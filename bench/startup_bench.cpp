// A headless start of the app to its first drawn screen, against the 150 ms the start-up is
// allowed. Each iteration forks a child that runs the executable's own start-up
// (app::launchToFirstScreen: device, clock, a fresh temporary sandbox, the application delegate,
// the run loop until the first screen is laid out and drawn), so every start meets the
// singletons, the stores and the defaults as a new process does; the child times itself from
// the call to the drawn screen and hands the time back through a pipe (the fork is not
// counted). The local learning service runs in this process on loopback and the app's settings
// point at it, so whatever start-up asks of the network is answered here and nothing leaves the
// machine.
//
// The iteration time is the start-up's; the counter "ratio" is 150 ms / that time (above 1
// meets the goal), "ms" the time itself.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Launch.h"
#include "devserver/Server.h"

namespace {

namespace fs = std::filesystem;
constexpr double kGoalSeconds = 0.150;

struct Fixture {
    std::string root;
    std::unique_ptr<devserver::Server> server;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "pelinor-startup-bench-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::string("/tmp/pelinor-startup-bench");
        server = std::make_unique<devserver::Server>();
        server->start(0);
        // Server 1, the default choice, and its asset host become the local service.
        const std::string settings = root + "/settings.json";
        std::ofstream(settings) << "{\"servers\": {\"1\": {\"host\": \"" << server->hostAndPort()
                                << "\", \"assetUrl\": \"" << server->hostAndPort()
                                << "/assets\"}}}\n";
        setenv("PELINOR_SETTINGS", settings.c_str(), 1);
    }
    ~Fixture() {
        server->stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Runs one start in a child process; the seconds it took, or a negative number on failure.
double timedStartInChild(const std::string& sandbox) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        app::LaunchOptions options;
        options.sandbox = sandbox;
        const auto start = std::chrono::steady_clock::now();
        const auto result = app::launchToFirstScreen(options);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != app::LaunchResult::FirstScreenDrawn) seconds = -1;
        (void)!write(fds[1], &seconds, sizeof seconds);
        _exit(0);  // no exit handlers: the parent owns the server and the temporary folder
    }
    close(fds[1]);
    double seconds = -1;
    if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

void BM_StartToFirstDrawnScreen(benchmark::State& state) {
    Fixture f;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const std::string sandbox = f.root + "/sandbox-" + std::to_string(n);
        fs::create_directories(sandbox);
        const double seconds = timedStartInChild(sandbox);
        if (seconds < 0) {
            state.SkipWithError("the app did not reach its first screen");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++n;
    }
    if (n > 0) {
        const double mean = total / n;
        state.counters["ms"] = mean * 1e3;
        state.counters["ratio"] = kGoalSeconds / mean;
    }
}

BENCHMARK(BM_StartToFirstDrawnScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
