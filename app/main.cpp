// pelinor: the classroom app. It starts the platform (clock, sandbox, device profile), hands
// control to the application delegate, which builds the window and the screen start-up leads
// to, runs until that screen is laid out and drawn, and either writes a screenshot and exits
// (--headless --screenshot FILE) or keeps the main loop running until SIGINT/SIGTERM.
// --script FILE plays a scenario (testing/Script.h) once the first screen is drawn and exits
// non-zero at the first failing step; headless, it runs on a manual clock so `wait` is free.

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "app/Launch.h"
#include "base/Clock.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "media/VideoCamera.h"
#include "testing/Script.h"
#include "testing/ScriptRunner.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#if PELINOR_DESKTOP_WINDOW
#include "media/DesktopAudio.h"
#include "ui/DesktopNotifier.h"
#include "ui/DesktopURLOpener.h"
#include "ui/DesktopWindowHost.h"
#include "ui/DeviceProfile.h"
#endif

namespace {

std::atomic<bool> stopRequested{false};
void onSignal(int) {
    stopRequested = true;
}

void usage() {
    std::fprintf(
        stderr,
        "usage: pelinor [--device tablet|phone-3.5|phone-4|phone-4.7|phone-5.5] [--sandbox DIR]\n"
        "               [--edition teacher|student]\n"
        "               [--headless | --scale FACTOR] [--screenshot FILE]\n"
        "               [--script FILE [--screenshots DIR]]\n");
}

// Larger files are refused before parsing; a real scenario is a few hundred lines.
constexpr std::size_t kMaxScriptBytes = 8 << 20;

bool readScript(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pelinor: cannot read the script %s\n", path.c_str());
        return false;
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0);
    if (size < 0 || static_cast<std::size_t>(size) > kMaxScriptBytes) {
        std::fprintf(stderr, "%s: the script is larger than %zu bytes\n", path.c_str(),
                     kMaxScriptBytes);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The start-up benchmark runs this executable with PELINOR_FIRST_FRAME_FD naming a descriptor;
// two monotonic times (nanoseconds) are written there, so the start is measured from exec as a
// user waits for it: when the window was first on the desktop (mapped, with a frame in it), and
// when the first screen was in it. Without a window both are the time the first screen was
// drawn.
void reportStart(std::int64_t windowShown, std::int64_t firstScreenShown) {
    const char* fdText = std::getenv("PELINOR_FIRST_FRAME_FD");
    if (!fdText) return;
    const int fd = std::atoi(fdText);
    if (fd <= STDERR_FILENO) return;
    const std::int64_t times[2] = {windowShown, firstScreenShown};
    (void)!write(fd, times, sizeof times);
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    std::string device = "tablet", edition, sandbox, screenshot, scriptPath, screenshotDir = ".";
    bool headless = false;
    double windowScale = 0;  // 0: fit the desktop
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--device") {
            const char* v = next();
            if (!v) return usage(), 2;
            device = v;
        } else if (a == "--edition") {
            const char* v = next();
            if (!v) return usage(), 2;
            edition = v;
        } else if (a == "--sandbox") {
            const char* v = next();
            if (!v) return usage(), 2;
            sandbox = v;
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return usage(), 2;
            screenshot = v;
        } else if (a == "--script") {
            const char* v = next();
            if (!v) return usage(), 2;
            scriptPath = v;
        } else if (a == "--screenshots") {
            const char* v = next();
            if (!v) return usage(), 2;
            screenshotDir = v;
        } else if (a == "--scale") {
            const char* v = next();
            char* end = nullptr;
            windowScale = v ? std::strtod(v, &end) : 0;
            if (!v || *end || !(windowScale >= 0.1 && windowScale <= 4)) {
                std::fprintf(stderr, "pelinor: --scale takes a factor from 0.1 to 4\n");
                return 2;
            }
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "pelinor: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    // A broken script is reported before anything starts.
    ui::testing::ParsedScript script;
    if (!scriptPath.empty()) {
        std::string source;
        if (!readScript(scriptPath, source)) return 2;
        script = ui::testing::parseScript(source);
        if (!script.ok()) {
            for (const auto& e : script.errors)
                std::fprintf(stderr, "%s:%d: %s\n", scriptPath.c_str(), e.line, e.message.c_str());
            return 2;
        }
        // A scenario waits for what the service and the chat server deliver as long as a busy
        // machine needs; the app's own timers still run on its clock.
        base::stretchRealTimeLimits();
    }
    if (!headless) {
        // Before start-up, which takes a while under sanitizers: a stop asked for during launch
        // still ends the app cleanly once the loop runs. Set before the window opens, so SDL
        // keeps these rather than turning the signals into its own quit event.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
#if PELINOR_DESKTOP_WINDOW
    // Without --headless the window opens when a display is there: on a worker, while the
    // launch below builds the first screen, which is then drawn straight into it.
    std::unique_ptr<ui::DesktopWindowHost::Opening> opening;
    const char* xDisplay = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool display = (xDisplay && *xDisplay) || (wayland && *wayland);
    if (!headless && display && ui::DeviceProfile::select(device)) {
        ui::DesktopWindowHost::Options hostOptions;
        hostOptions.scale = windowScale;
        opening = std::make_unique<ui::DesktopWindowHost::Opening>(hostOptions);
    }
#endif
    app::LaunchOptions options;
    options.device = device;
    options.sandbox = sandbox;
    options.edition = edition;
    // The window shows the first screen as soon as it is drawn; only a screenshot or a script
    // starts from the screen at rest.
    options.waitForRest = !screenshot.empty() || !scriptPath.empty();
    std::int64_t firstScreenAt = 0;  // when the first screen was drawn, once it was
    switch (app::launchToFirstScreen(options)) {
        case app::LaunchResult::UnknownDevice:
            std::fprintf(stderr, "pelinor: unknown device \"%s\"\n", device.c_str());
            return 2;
        case app::LaunchResult::UnknownEdition:
            std::fprintf(stderr, "pelinor: unknown edition \"%s\" (teacher or student)\n",
                         edition.c_str());
            return 2;
        case app::LaunchResult::TimedOut:
            std::fprintf(stderr, "pelinor: the first screen was not ready after %g s; going on\n",
                         options.firstScreenTimeoutSeconds);
            break;
        case app::LaunchResult::FirstScreenDrawn:
            firstScreenAt = monotonicNanoseconds();
            if (headless) reportStart(firstScreenAt, firstScreenAt);
            break;
    }

    auto& loop = base::RunLoop::main();
    auto& app = ui::Application::sharedApplication();

    bool windowClosed = false;  // closing the window has already terminated the app
    // The pickers take pictures and films with the machine's camera (or the input the settings
    // name); without one they say there is no camera.
    media::VideoCamera::install();
#if PELINOR_DESKTOP_WINDOW
    // Without --headless the app shows its window when a display is there, and otherwise runs
    // as before without one, saying so.
    std::unique_ptr<ui::DesktopWindowHost> host;
    struct StopAudio {
        bool started = false;
        ~StopAudio() {
            if (started) media::DesktopAudio::stop();
        }
    } stopAudio;
    if (!headless) {
        std::string why = "no display";
        if (opening) host = opening->take(&why);
        opening.reset();
        if (host) {
            host->onClose = [&] {
                windowClosed = true;
                loop.quit();
            };
            host->pump();
            if (firstScreenAt != 0)
                reportStart(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                host->shownAt().time_since_epoch())
                                .count(),
                            monotonicNanoseconds());
            host->attach();
            // The window's session is heard and can listen; without a sound device it runs
            // silently, as headless sessions do.
            media::DesktopAudio::start();
            stopAudio.started = true;
            // Web addresses the app opens outside itself show in the desktop's browser; a
            // scripted run only records them, as headless runs do.
            if (scriptPath.empty()) {
                // A notice the app shows while it is in the background (a chat message in a
                // minimised window) shows in the desktop's notification area too.
                app.setLocalNotificationPresenter([](const base::Value& notification) {
                    ui::showDesktopNotification(
                        "Pelinor", "Pelinor", notification.get("alertBody").stringValue(),
                        [](bool shown, const std::string& why) {
                            if (!shown)
                                std::fprintf(stderr,
                                             "pelinor: the desktop did not show a notice: %s\n",
                                             why.c_str());
                        });
                });
                app.setURLOpener([](const std::string& url) {
                    std::string why;
                    if (ui::openURLOnDesktop(url, &why)) return true;
                    std::fprintf(stderr, "pelinor: the desktop could not open a web address: %s\n",
                                 why.c_str());
                    return false;
                });
            }
        } else {
            std::fprintf(stderr, "pelinor: %s; running headless\n", why.c_str());
            if (firstScreenAt != 0) reportStart(firstScreenAt, firstScreenAt);
        }
    }
#else
    if (!headless) {
        std::fprintf(stderr, "pelinor: built without a window host; running headless\n");
        if (firstScreenAt != 0) reportStart(firstScreenAt, firstScreenAt);
    }
#endif

    // Every way out ends the same way: the application told, the window closed, then the one
    // shutdown order of app::shutDown.
    auto finish = [&](int status) {
        if (!windowClosed) app.simulateWillTerminate();
#if PELINOR_DESKTOP_WINDOW
        host.reset();
#endif
        app::shutDown();
        return status;
    };

    int status = 0;
    if (!screenshot.empty()) {
        ui::testing::UIDriver driver;
        // The picture shows the screen at rest, not a window halfway through growing in.
        driver.settleScreen();
        // Its folder is made as --screenshots makes its own; one that cannot be made shows as
        // the write failing.
        const std::filesystem::path folder = std::filesystem::path(screenshot).parent_path();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
        if (driver.screenshot(screenshot)) {
            std::printf("pelinor: screenshot written to %s\n", screenshot.c_str());
        } else {
            std::fprintf(stderr, "pelinor: could not write the screenshot to %s\n",
                         screenshot.c_str());
            status = 1;
        }
    }

    if (!scriptPath.empty()) {
        if (headless) {
            // From here the clock moves only as the script says, starting at the real time.
            loop.setClock(std::make_shared<base::ManualClock>(base::SystemClock().now()));
        }
        ui::testing::ScriptRunner::Options runOptions;
        runOptions.screenshotDir = screenshotDir;
        // The scenario runner names the file that takes its local service away.
        if (const char* serviceSwitch = std::getenv("PELINOR_SERVICE_SWITCH"))
            runOptions.serviceSwitch = serviceSwitch;
        ui::testing::ScriptRunner runner(runOptions);
        if (runner.run(script)) {
            std::printf("pelinor: %s passed (%zu steps)\n", scriptPath.c_str(),
                        script.steps.size());
            for (const auto& path : runner.screenshots())
                std::printf("pelinor: screenshot %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "%s",
                         ui::testing::ScriptRunner::describe(scriptPath, runner.failure()).c_str());
            status = 1;
        }
        return finish(status);
    }

    if (!headless) {
        // The loop polls the flag: a signal handler may not touch the loop itself.
        std::function<void()> poll;
        poll = [&] {
            if (stopRequested)
                loop.quit();
            else
                loop.postDelayed(0.1, poll);
        };
        loop.postDelayed(0.1, poll);
        loop.run();
        std::printf("pelinor: stopping\n");
    }
    return finish(status);
}
