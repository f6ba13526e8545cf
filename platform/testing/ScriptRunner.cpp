#include "testing/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/Clock.h"
#include "base/OutsideWork.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "gfx/RunningAnimations.h"
#include "testing/GestureInput.h"
#include "testing/KeyboardDriver.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {

using Kind = ScriptStep::Kind;

std::shared_ptr<View> findTarget(const UIDriver& driver, const std::string& text) {
    // The exact text first, so "Log in" does not hit "Log in with a code" when both show.
    if (auto v = driver.findViewByText(text)) return v;
    // A control drawn only by its picture is named by its identifier.
    if (auto v = driver.findViewByAccessibilityIdentifier(text)) return v;
    return driver.findViewByText(text, true);
}

// The nearest scrolling view around `view` (nullptr when none).
std::shared_ptr<View> enclosingScrollView(const std::shared_ptr<View>& view) {
    for (auto v = view ? view->superview() : nullptr; v; v = v->superview())
        if (dynamic_cast<ScrollView*>(v.get())) return v;
    return nullptr;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    if (text.size() > 200) out += "...";
    return out + "\"";
}

}  // namespace

ScriptRunner::ScriptRunner(Options options) : options_(std::move(options)) {}

bool ScriptRunner::run(const ParsedScript& script) {
    failure_ = {};
    if (!script.ok()) {
        const auto& e = script.errors.front();
        failure_.line = e.line;
        failure_.message = e.message;
        return false;
    }
    for (const auto& step : script.steps) {
        if (options_.onStep) options_.onStep(step);
        if (step.settles)
            settle(options_.settleRealSeconds, options_.settleClockSeconds,
                   options_.requestRealSeconds);
        if (!runStep(step)) return false;
    }
    return true;
}

bool ScriptRunner::fail(const ScriptStep& step, std::string message) {
    failure_.line = step.line;
    failure_.message = std::string(scriptStepName(step.kind)) + ": " + std::move(message);
    failure_.onScreen = UIDriver().visibleTexts();
    failure_.duringRun = true;
    return false;
}

bool ScriptRunner::waitForText(const std::string& text) {
    UIDriver driver;
    return waitFor([&] { return driver.hasText(text); });
}

bool ScriptRunner::waitFor(const std::function<bool()>& present) {
    UIDriver driver;
    auto& loop = base::RunLoop::main();
    const bool manual = loop.clock().isManual();
    const auto realStart = std::chrono::steady_clock::now();
    const double clockStart = loop.now();
    for (;;) {
        driver.runUntilIdle();
        if (present()) return true;
        const double realSpent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
        const bool clockDone = loop.now() - clockStart >= options_.expectClockSeconds;
        const bool realDone = realSpent >= options_.expectRealSeconds * base::realTimeLimitScale();
        if (clockDone && realDone) return false;
        // Animations and timers move on the clock; the service's answers come in real time.
        if (!clockDone) loop.runFor(0.05);
        if (!realDone && manual) loop.runUntil(present, 0.01);
    }
}

bool ScriptRunner::settle(double realSeconds, double clockSeconds, double requestSeconds) {
    auto& loop = base::RunLoop::main();
    // A busy machine answers later; what is held back on a quiet one is held back on it too.
    const double stretch = base::realTimeLimitScale();
    realSeconds *= stretch;
    requestSeconds *= stretch;
    const auto realEnd =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    const double clockEnd = loop.now() + clockSeconds;
    // Answers still to come: work that has been out for longer is held back and may never come.
    const auto outstanding = [requestSeconds] {
        return base::OutsideWork::countBegunWithin(requestSeconds);
    };
    for (;;) {
        loop.runUntilIdle();
        const bool waitingForAnswers = outstanding() > 0 || loop.postedCount() > 0;
        const bool animating = gfx::runningAnimationsWithEnd() > 0 && loop.now() < clockEnd;
        if (!waitingForAnswers && !animating) return true;
        if (std::chrono::steady_clock::now() >= realEnd) return false;
        if (animating) {
            // On a manual clock this takes no real time; answers that came meanwhile run too.
            loop.runFor(0.05);
        } else {
            loop.runUntil([&] { return loop.postedCount() > 0 || outstanding() == 0; }, 0.05);
        }
    }
}

void ScriptRunner::waitAsAPerson(double seconds) {
    auto& loop = base::RunLoop::main();
    if (!loop.clock().isManual()) {
        loop.runFor(seconds);
        return;
    }
    // The clock moves a slice at a time; what the app asked for in a slice (a timer's request)
    // is answered before the next, as the service would have answered while a person waited.
    const auto realEnd = std::chrono::steady_clock::now() +
                         std::chrono::duration<double>(seconds + options_.settleRealSeconds *
                                                                     base::realTimeLimitScale());
    constexpr double kSlice = 0.25;
    for (double left = seconds; left > 0; left -= kSlice) {
        loop.runFor(std::min(kSlice, left));
        const double realLeft =
            std::chrono::duration<double>(realEnd - std::chrono::steady_clock::now()).count();
        if (realLeft > 0) settle(realLeft, 0, options_.requestRealSeconds);
    }
}

bool ScriptRunner::runStep(const ScriptStep& step) {
    UIDriver driver;
    auto window = driver.window();
    if (!window) return fail(step, "there is no key window");
    switch (step.kind) {
        case Kind::Tap:
        case Kind::LongPress:
        case Kind::TwoFingerTap:
        case Kind::DoubleTap: {
            gfx::Point p{step.x, step.y};
            if (!step.hasPoint) {
                auto view = findTarget(driver, step.text);
                if (!view) return fail(step, quoted(step.text) + " is not on screen");
                p = UIDriver::windowCenterOf(*view);
            }
            // A tap at a point lands on what is shown there: a window in front of the key one
            // (a video filling the screen) takes it.
            std::shared_ptr<Window> front = window;
            if (step.hasPoint && step.kind == Kind::Tap) {
                // The highest level wins; within a level the later window is on top.
                for (const auto& shown : Application::sharedApplication().windows()) {
                    if (shown->isHidden() || !shown->frame().contains(p)) continue;
                    if (shown->windowLevel() >= front->windowLevel()) front = shown;
                }
            }
            bool ok = step.kind == Kind::Tap && front != window ? GestureInput(front).tap(p)
                      : step.kind == Kind::Tap                  ? driver.tapAt(p)
                      : step.kind == Kind::TwoFingerTap         ? GestureInput(window).tap(p, 1, 2)
                      : step.kind == Kind::DoubleTap            ? GestureInput(window).tap(p, 2)
                                                     : GestureInput(window).longPress(p, 1.0);
            if (!ok) return fail(step, "no touch dispatch is installed");
            return true;
        }
        case Kind::Swipe:
        case Kind::Drag: {
            gfx::Point from{step.x, step.y}, to{step.x2, step.y2};
            if (step.kind == Kind::Swipe) {
                gfx::Rect b = window->bounds();
                gfx::Point c = b.center();
                double d = 0.3 * std::min(b.size.width, b.size.height);
                double dx = step.text == "left" ? -d : step.text == "right" ? d : 0;
                double dy = step.text == "up" ? -d : step.text == "down" ? d : 0;
                from = {c.x - dx / 2, c.y - dy / 2};
                to = {c.x + dx / 2, c.y + dy / 2};
                if (!driver.swipe(from, to, 0.15, 6))
                    return fail(step, "no touch dispatch is installed");
            } else if (!GestureInput(window).pan(from, to, 10, 0.5)) {
                return fail(step, "no touch dispatch is installed");
            }
            return true;
        }
        case Kind::Type:
            if (!KeyboardDriver::activeInput())
                return fail(step, "no text input has focus (tap one first)");
            if (!KeyboardDriver::typeText(step.text))
                return fail(step, "the text input refused some of " + quoted(step.text));
            driver.runUntilIdle();
            return true;
        case Kind::Key: {
            if (!KeyboardDriver::activeInput())
                return fail(step, "no text input has focus (tap one first)");
            // A return the input keeps no newline for was still pressed: its delegate took it
            // (a chat bar sends its text, a one-line field ends editing).
            if (step.text == "return") {
                KeyboardDriver::pressReturn();
            } else if (!KeyboardDriver::pressBackspace()) {
                return fail(step, "the text input refused the key " + step.text);
            }
            driver.runUntilIdle();
            return true;
        }
        case Kind::Wait:
            waitAsAPerson(step.seconds);
            return true;
        case Kind::Expect:
            if (!waitForText(step.text)) return fail(step, quoted(step.text) + " is not on screen");
            return true;
        case Kind::ExpectOrder: {
            // In one list (the scrolling view around the first text: a row elsewhere, such as a
            // conversation's latest message in the list beside the chat, does not count), each
            // text exactly once, each below the one before.
            std::string problem;
            auto inOrder = [&] {
                problem = quoted(step.texts.front()) + " is not on screen";
                for (const auto& first : driver.findViewsByText(step.texts.front())) {
                    const auto list = enclosingScrollView(first);
                    double above = -1e18;
                    bool ok = true;
                    for (const auto& text : step.texts) {
                        std::vector<std::shared_ptr<View>> inList;
                        for (const auto& v : driver.findViewsByText(text))
                            if (enclosingScrollView(v) == list) inList.push_back(v);
                        if (inList.size() != 1) {
                            problem = quoted(text) + " is shown " + std::to_string(inList.size()) +
                                      " times in the list";
                            ok = false;
                            break;
                        }
                        const double y = UIDriver::windowCenterOf(*inList.front()).y;
                        if (y <= above) {
                            problem = quoted(text) + " is not below the text before it";
                            ok = false;
                            break;
                        }
                        above = y;
                    }
                    if (ok) return true;
                }
                return false;
            };
            if (!waitFor(inOrder)) return fail(step, problem);
            return true;
        }
        case Kind::ExpectNo:
            driver.runUntilIdle();
            if (driver.hasText(step.text)) return fail(step, quoted(step.text) + " is on screen");
            return true;
        case Kind::Screenshot: {
            std::string dir =
                options_.screenshotDir.empty() ? std::string(".") : options_.screenshotDir;
            std::error_code ignored;  // a folder that cannot be made shows as the write failing
            std::filesystem::create_directories(dir, ignored);
            std::string path = dir + "/" + step.text;  // the parser allows only plain file names
            if (step.settles) {
                driver.settleScreen();  // a window growing in is shown once it has grown
            } else {
                waitAsAPerson(step.seconds);  // what moves is caught mid-way
            }
            if (!driver.screenshot(path)) return fail(step, "could not write " + path);
            screenshots_.push_back(path);
            return true;
        }
        case Kind::Rotate: {
            auto& profile = DeviceProfile::current();
            auto& app = Application::sharedApplication();
            DeviceOrientation before = profile.orientation();
            profile.setOrientation(isLandscape(app.statusBarOrientation())
                                       ? DeviceOrientation::Portrait
                                       : DeviceOrientation::LandscapeLeft);
            // A profile or screen that allows one orientation only keeps it: the step is then a
            // no-op, as turning such a device is.
            if (!ViewController::attemptRotationToDeviceOrientation())
                profile.setOrientation(before);
            driver.runFor(0.5);  // the rotation's animation
            return true;
        }
        case Kind::Background:
            Application::sharedApplication().simulateDidEnterBackground();
            driver.runUntilIdle();
            return true;
        case Kind::Foreground:
            Application::sharedApplication().simulateMoveToForeground();
            driver.runUntilIdle();
            return true;
        case Kind::Offline:
        case Kind::Online: {
            if (options_.serviceSwitch.empty())
                return fail(step, "this run has no service switch (PELINOR_SERVICE_SWITCH)");
            std::error_code error;
            if (step.kind == Kind::Offline) {
                std::ofstream(options_.serviceSwitch) << "away\n";
                if (!std::filesystem::exists(options_.serviceSwitch, error))
                    return fail(step, "could not write " + options_.serviceSwitch);
            } else {
                std::filesystem::remove(options_.serviceSwitch, error);
                if (error) return fail(step, "could not remove " + options_.serviceSwitch);
            }
            driver.runUntilIdle();
            return true;
        }
        case Kind::DiskFull:
        case Kind::DiskRoom: {
            if (step.kind == Kind::DiskRoom) {
                std::error_code error;
                std::filesystem::remove(diskFiller(), error);
                if (error) return fail(step, "could not remove " + diskFiller());
            } else if (auto why = fillSandboxDisk()) {
                return fail(step, *why);
            }
            driver.runUntilIdle();
            return true;
        }
    }
    return fail(step, "unknown step");
}

std::string ScriptRunner::diskFiller() {
    return base::Sandbox::root() + "/.disk-filler";
}

std::optional<std::string> ScriptRunner::fillSandboxDisk() {
    // Only a small file system is filled (tests/scenarios/run-scenario mounts one for a scenario
    // that asks): never the machine's own disk.
    constexpr std::uintmax_t kLargest = 256ull * 1024 * 1024;
    std::error_code error;
    const auto space = std::filesystem::space(base::Sandbox::root(), error);
    if (error) return "cannot measure the sandbox's file system: " + error.message();
    if (space.capacity > kLargest)
        return "the sandbox is not on a small file system (a scenario with disk steps names its "
               "size in a \"# disk:\" line)";
    std::FILE* f = std::fopen(diskFiller().c_str(), "ab");
    if (!f)
        return errno == ENOSPC ? std::nullopt
                               : std::optional<std::string>("cannot write " + diskFiller());
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    // The last bytes too, so not even a short write finds room.
    while (std::fwrite(block.data(), 1, 1, f) == 1) {
    }
    std::fclose(f);
    return std::nullopt;
}

std::string ScriptRunner::describe(const std::string& file, const Failure& failure) {
    std::string out = file + ":" + std::to_string(failure.line) + ": " + failure.message + "\n";
    if (failure.duringRun) {
        out += "  on screen:";
        if (failure.onScreen.empty()) out += " (no text)";
        std::size_t shown = 0;
        for (const auto& t : failure.onScreen) {
            if (++shown > 60) {
                out += "\n    ...";
                break;
            }
            out += "\n    " + quoted(t);
        }
        out += "\n";
    }
    return out;
}

}  // namespace ui::testing
