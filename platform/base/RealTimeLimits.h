#pragma once
// Real-time limits of waits on what other threads and processes deliver (an answer from the
// local service, a chat login, text a script expects on screen) stretch on a slow or busy
// machine, so that only a wait for something that never comes runs out.
//
// The app itself never stretches: only test programs and scripted runs call
// stretchRealTimeLimits(), and limits on the virtual clock never change.

namespace base {

// How many times longer a real-time limit is now: 1 until stretchRealTimeLimits() was called;
// after it, PELINOR_TEST_TIME_FACTOR (a slower build's own factor, at least 1) times the
// machine's load per core it may use when that is above 1 (at most 8), read at most once a
// second. Thread-safe.
double realTimeLimitScale();

// From now on, real-time limits stretch as realTimeLimitScale() says (RunLoop::runUntil, the
// UI test driver and the script runner ask it).
void stretchRealTimeLimits();

}  // namespace base
