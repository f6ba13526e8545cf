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
    // "student" or "teacher" starts that edition (as the edition switch leaves it); empty: the
    // edition the sandbox was left in.
    std::string edition;
    // Real time allowed for the first screen; start-up that takes longer is reported, and the
    // caller carries on with whatever is on the screen.
    double firstScreenTimeoutSeconds = 10.0;
    // True: wait until the first screen is at rest (nothing left to lay out, no animation still
    // to end), as a screenshot of it needs. False: only until its first frame is laid out and
    // drawn; a window opened then shows the rest as it comes, however long the service takes.
    bool waitForRest = true;
};

enum class LaunchResult { FirstScreenDrawn, TimedOut, UnknownDevice, UnknownEdition };

LaunchResult launchToFirstScreen(const LaunchOptions& options);

// The one order in which the process ends, before static destruction (after the application has
// been told it terminates): the window and its screens go first, then the app's singletons, whose
// destructors cancel the requests they hold, and the tasks still queued on the main loop; then the
// HTTP engine stops. Static destruction then finds nothing that still reaches another static,
// whatever order the statics were made in.
void shutDown();

}  // namespace app
