// The start of the app as a user waits for it: from exec of the pelinor executable to its first
// screen shown in its desktop window, against the 150 ms the start-up is allowed. Each run starts
// a fresh process (posix_spawn of app/pelinor in a new sandbox), so the dynamic loader, the
// libraries the executable maps and relocates, static initialisers, the singletons, the stores,
// the defaults, the connection to the desktop and the window are all paid as on a real start.
// The desktop is a private X server (Xvfb, as the windowed scenarios use) that this program
// starts. The app writes two monotonic times to the descriptor named by PELINOR_FIRST_FRAME_FD:
// when its window was mapped with a first frame in it, and when its first screen was laid out,
// drawn and presented in that window; both are counted from just before the spawn. The app is
// then stopped (SIGTERM), which is not counted. The local learning service runs in this process
// on loopback and the app's settings point at it, so whatever start-up asks of the network is
// answered here and nothing leaves the machine.
//
// One benchmark per edition and device. The iteration time is each start's, to the first screen
// in the window; the counter "ms" is its median and "ratio" that median / 150 ms (below 1 meets
// the goal, as with the frame benchmarks); "windowMs" is the median start to the window on the
// desktop (black until the first screen is drawn into it).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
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

// A private X server on a display number it picks itself (-displayfd); none when Xvfb is missing.
struct VirtualDesktop {
    pid_t pid = -1;
    std::string display;

    VirtualDesktop() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"Xvfb", "-displayfd",   "3",         "-screen",
                                         "0",    "1600x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~VirtualDesktop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

struct Fixture {
    std::string root;
    std::unique_ptr<devserver::Server> server;
    VirtualDesktop desktop;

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
        if (!desktop.display.empty()) setenv("DISPLAY", desktop.display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // The window's session would otherwise look for a sound device after the first screen;
        // nothing here listens.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~Fixture() {
        server->stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct Start {
    double toWindow = -1;       // seconds to the window on the desktop
    double toFirstScreen = -1;  // seconds to the first screen in it; negative: never got there
};

// Starts the app once in its window and stops it once its first screen is shown.
Start timedStart(const std::string& app, const std::string& sandbox, const char* edition,
                 const char* device) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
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
    std::vector<std::string> args = {app,     "--sandbox", sandbox, "--edition",
                                     edition, "--device",  device};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::int64_t start = monotonicNanoseconds();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::int64_t shown[2] = {0, 0};
    const bool reported = !failed && read(fds[0], shown, sizeof shown) == ssize_t(sizeof shown);
    close(fds[0]);
    int status = 0;
    if (!failed) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {double(shown[0] - start) * 1e-9, double(shown[1] - start) * 1e-9};
}

void BM_ExecToFirstScreenInWindow(benchmark::State& state, const char* edition,
                                  const char* device) {
    const std::string app = appPath();
    if (app.empty() || !fs::exists(app)) return state.SkipWithError("app/pelinor is not built");
    Fixture f;
    if (f.desktop.display.empty())
        return state.SkipWithError("Xvfb could not be started (install it with scripts/setup)");
    std::vector<double> windows, screens;
    for (auto _ : state) {
        const std::string sandbox = f.root + "/sandbox-" + std::to_string(screens.size());
        fs::create_directories(sandbox);
        const Start s = timedStart(app, sandbox, edition, device);
        if (s.toFirstScreen < 0) {
            state.SkipWithError("the app did not show its first screen in a window");
            break;
        }
        state.SetIterationTime(s.toFirstScreen);
        windows.push_back(s.toWindow);
        screens.push_back(s.toFirstScreen);
    }
    if (!screens.empty()) {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double screen = median(screens);
        state.counters["ms"] = screen * 1e3;
        state.counters["windowMs"] = median(windows) * 1e3;
        state.counters["ratio"] = screen / kGoalSeconds;
    }
}

#define STARTUP_BENCHMARK(name, edition, device)                           \
    BENCHMARK_CAPTURE(BM_ExecToFirstScreenInWindow, name, edition, device) \
        ->UseManualTime()                                                  \
        ->Unit(benchmark::kMillisecond)                                    \
        ->Iterations(15)
STARTUP_BENCHMARK(teacher_tablet, "teacher", "tablet");
STARTUP_BENCHMARK(student_tablet, "student", "tablet");
STARTUP_BENCHMARK(teacher_phone, "teacher", "phone-4.7");
STARTUP_BENCHMARK(student_phone, "student", "phone-4.7");

}  // namespace

BENCHMARK_MAIN();
