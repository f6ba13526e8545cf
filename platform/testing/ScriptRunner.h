#pragma once
// ui::testing::ScriptRunner: plays a parsed scenario (testing/Script.h) on the app's key window
// through the same drivers the tests use (UIDriver, GestureInput, KeyboardDriver), so a script
// and a test reach views the same way.
//
// Time: before each step (but a screenshot taken `after` a time) the runner lets the app settle as
// a person would wait before their next move (settle()): requests answered or failed, animations
// with an end finished, the loop idle; at most settleRealSeconds of real time, after which the step
// runs on the app as it is. A request still unanswered requestRealSeconds after it began is one the
// service holds back (a stalled server, a long poll): no later step waits for it, so it costs
// the run that much once, not at every step. On a manual clock (the headless run) `wait` moves the
// clock in slices and lets the answers to what the app asked meanwhile arrive between them, so it
// takes little real time; on the system clock it waits for real. `expect` waits for its text: it
// fails once both expectClockSeconds of clock time and expectRealSeconds of real time have passed
// without it. Every real-time figure here stretches with base::realTimeLimitScale() (a slow build,
// a busy machine); the clock-time ones do not.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/Script.h"

namespace ui::testing {

class ScriptRunner {
  public:
    struct Options {
        std::string screenshotDir = ".";  // where `screenshot NAME.png` writes
        double expectClockSeconds = 5.0;
        double expectRealSeconds = 5.0;
        double settleRealSeconds = 15.0;
        double settleClockSeconds = 5.0;
        double requestRealSeconds = 5.0;
        // The file whose presence takes the learning service away (`offline` makes it, `online`
        // removes it); the local service of the scenario runner is started watching it. Empty:
        // the two steps fail, as the run has no service it can take away.
        std::string serviceSwitch;
        // Told each step before it runs (the app prints them); may be empty.
        std::function<void(const ScriptStep&)> onStep;
    };
    struct Failure {
        int line = 0;
        std::string message;
        std::vector<std::string> onScreen;  // the visible texts when it failed, front to back
        bool duringRun = false;             // false: the script did not parse
    };

    explicit ScriptRunner(Options options);
    ScriptRunner() : ScriptRunner(Options{}) {}

    // Runs every step in order and stops at the first that fails. True when all passed.
    bool run(const ParsedScript& script);
    const Failure& failure() const { return failure_; }
    // Screenshots written so far (full paths).
    const std::vector<std::string>& screenshots() const { return screenshots_; }

    // Lets the app come to rest as a person waits before their next move: every pending request
    // answered or failed and background work handed back (base::OutsideWork, real time), every
    // animation with an end finished (clock time: up to clockSeconds more), and the loop idle.
    // Work out for longer than requestSeconds of real time is not waited for. False when it was
    // still busy after realSeconds of wall time.
    static bool settle(double realSeconds, double clockSeconds, double requestSeconds = 5.0);

    // One line per problem, "FILE:LINE: message", then what was on screen; for the app's
    // output.
    static std::string describe(const std::string& file, const Failure& failure);

  private:
    bool runStep(const ScriptStep& step);
    bool fail(const ScriptStep& step, std::string message);
    bool waitForText(const std::string& text);
    // Waits until `present` holds, as expect waits for its text.
    bool waitFor(const std::function<bool()>& present);
    void waitAsAPerson(double seconds);
    // disk-full: a file in the sandbox takes every free byte of its file system, which must be a
    // small one (nullopt, or why not); disk-room removes it.
    static std::string diskFiller();
    static std::optional<std::string> fillSandboxDisk();

    Options options_;
    Failure failure_;
    std::vector<std::string> screenshots_;
};

}  // namespace ui::testing
