// pelinor: the classroom app. It starts the platform (clock, sandbox, device profile), hands
// control to the application delegate, which builds the window and the screen start-up leads
// to, runs until that screen is laid out and drawn, and either writes a screenshot and exits
// (--headless --screenshot FILE) or keeps the main loop running until SIGINT/SIGTERM.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/Launch.h"
#include "base/RunLoop.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"

namespace {

std::atomic<bool> stopRequested{false};
void onSignal(int) {
    stopRequested = true;
}

void usage() {
    std::fprintf(
        stderr,
        "usage: pelinor [--device tablet|phone-3.5|phone-4|phone-4.7|phone-5.5] [--sandbox DIR]\n"
        "               [--headless] [--screenshot FILE]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string device = "tablet", sandbox, screenshot;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--device") {
            const char* v = next();
            if (!v) return usage(), 2;
            device = v;
        } else if (a == "--sandbox") {
            const char* v = next();
            if (!v) return usage(), 2;
            sandbox = v;
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return usage(), 2;
            screenshot = v;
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
    app::LaunchOptions options;
    options.device = device;
    options.sandbox = sandbox;
    switch (app::launchToFirstScreen(options)) {
        case app::LaunchResult::UnknownDevice:
            std::fprintf(stderr, "pelinor: unknown device \"%s\"\n", device.c_str());
            return 2;
        case app::LaunchResult::TimedOut:
            std::fprintf(stderr, "pelinor: the first screen was not ready after %g s; going on\n",
                         options.firstScreenTimeoutSeconds);
            break;
        case app::LaunchResult::FirstScreenDrawn:
            break;
    }

    if (!headless) {
        // Before start-up, which takes a while under sanitizers: a stop asked for during launch
        // still ends the app cleanly once the loop runs.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    auto& loop = base::RunLoop::main();
    auto& app = ui::Application::sharedApplication();

    int status = 0;
    if (!screenshot.empty()) {
        ui::testing::UIDriver driver;
        if (driver.screenshot(screenshot)) {
            std::printf("pelinor: screenshot written to %s\n", screenshot.c_str());
        } else {
            std::fprintf(stderr, "pelinor: could not write the screenshot to %s\n",
                         screenshot.c_str());
            status = 1;
        }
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
    app.simulateWillTerminate();
    return status;
}
