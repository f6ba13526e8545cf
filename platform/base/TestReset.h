#pragma once
// One reset for the whole process state, so every test starts in the same clean world.
//
// Each singleton registers its own resetForTesting() once, with a static
// base::TestResetRegistration in its .cpp, so a singleton whose code is linked is reset and one
// added later cannot be forgotten by a hand-kept list. resetAllForTesting() runs the registered
// resets in layer order, the app's first, then the outside clients, then the UI (what uses a
// thing is reset before the thing it uses; inside a layer the later registered goes first), and
// ends with the platform state: a new manual clock and an empty run loop, no observers, a fresh
// temporary sandbox with fresh user defaults, the settings files read again, the shared random
// numbers seeded and the log captured. Resets drop state; singletons are made again on first use,
// so they read the settings and defaults a test set after the reset, as in a fresh process.

#include <functional>

namespace base {

// Work goes first: a reset there waits for work its owner handed to worker threads, so that no
// worker still uses a singleton that a later reset drops.
enum class ResetLayer { Work = -1, App = 0, Services = 1, Ui = 2 };

struct TestResetRegistration {
    TestResetRegistration(const char* name, ResetLayer layer, std::function<void()> reset);
};

class ManualClock;

// Resets every registered singleton, then the platform state (see above). Returns the run loop's
// new clock.
ManualClock& resetAllForTesting();

// The end of the process: runs every registered reset once, in the same order, so that each
// singleton (and the requests, timers and files it holds) goes while what it uses is still alive,
// instead of in the order of static destruction. The platform state is left as it is.
void releaseSingletonsAtExit();

}  // namespace base
