// The start of the app as a user waits for it: from exec of the pelinor executable to its first
// drawn screen, against the 150 ms the start-up is allowed. Each run starts a fresh process
// (posix_spawn of app/pelinor --headless in a new sandbox), so the dynamic loader, the libraries
// the executable maps and relocates, static initialisers, the singletons, the stores and the
// defaults are all paid as on a real start. The app writes the monotonic time at which its first
// screen was laid out and drawn to the descriptor named by PELINOR_FIRST_FRAME_FD; the time is
// counted from just before the spawn. Once drawn, the headless app shuts down and exits, which is
// not counted. The local learning service runs in this process on loopback and the app's
// settings point at it, so whatever start-up asks of the network is answered here and nothing
// leaves the machine.
//
// One benchmark per edition. The iteration time is each start's; the counter "ms" is the median
// start and "ratio" that median / 150 ms (below 1 meets the goal, as with the frame benchmarks).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devserver/Server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr double kGoalSeconds = 0.150;

std::int64_t monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// app/pelinor in the same build folder as this program (bench/startup_bench).
std::string appPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    self[n] = 0;
    return (fs::path(self).parent_path().parent_path() / "app" / "pelinor").string();
}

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

// Starts the app once; the seconds from the spawn to its first drawn screen, or a negative number
// when it did not get there.
double timedStart(const std::string& app, const std::string& sandbox, const char* edition) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    if (fds[1] == 3) {  // dup2 onto itself would leave it closed on exec
        const int moved = fcntl(fds[1], F_DUPFD_CLOEXEC, 4);
        close(fds[1]);
        fds[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end goes to the child as descriptor 3, its output to /dev/null.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("PELINOR_FIRST_FRAME_FD=", 0) != 0) env.emplace_back(*e);
    env.emplace_back("PELINOR_FIRST_FRAME_FD=3");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {app, "--headless", "--sandbox", sandbox, "--edition", edition};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::int64_t start = monotonicNanoseconds();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::int64_t drawnAt = 0;
    const bool reported =
        !failed && read(fds[0], &drawnAt, sizeof drawnAt) == ssize_t(sizeof drawnAt);
    close(fds[0]);
    int status = 0;
    if (!failed) waitpid(pid, &status, 0);
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return double(drawnAt - start) * 1e-9;
}

void BM_ExecToFirstDrawnScreen(benchmark::State& state, const char* edition) {
    const std::string app = appPath();
    if (app.empty() || !fs::exists(app)) return state.SkipWithError("app/pelinor is not built");
    Fixture f;
    std::vector<double> times;
    for (auto _ : state) {
        const std::string sandbox = f.root + "/sandbox-" + std::to_string(times.size());
        fs::create_directories(sandbox);
        const double seconds = timedStart(app, sandbox, edition);
        if (seconds < 0) {
            state.SkipWithError("the app did not reach its first screen");
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        state.counters["ms"] = median * 1e3;
        state.counters["ratio"] = median / kGoalSeconds;
    }
}

BENCHMARK_CAPTURE(BM_ExecToFirstDrawnScreen, teacher, "teacher")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_ExecToFirstDrawnScreen, student, "student")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
