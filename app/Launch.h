#pragma once
// The start-up of the pelinor executable, shared with the start-up benchmark so that both run
// the same path: pick the device, install the system clock and the sandbox, hand the launch to
// the application delegate, then run the main loop until the first screen is laid out and drawn
// (at rest: ui::FramePipeline::firstScreenDrawn) rather than for a fixed time.

#include <string>

namespace app {

struct LaunchOptions {
    std::string device = "tablet";
    std::string sandbox;  // empty: the default sandbox root
    // Real time allowed for the first screen; start-up that takes longer is reported, and the
    // caller carries on with whatever is on the screen.
    double firstScreenTimeoutSeconds = 10.0;
    // True: wait until the first screen is at rest (nothing left to lay out, no animation still
    // to end), as a screenshot of it needs. False: only until its first frame is laid out and
    // drawn; a window opened then shows the rest as it comes, however long the service takes.
    bool waitForRest = true;
};

enum class LaunchResult { FirstScreenDrawn, TimedOut, UnknownDevice };

LaunchResult launchToFirstScreen(const LaunchOptions& options);

}  // namespace app
