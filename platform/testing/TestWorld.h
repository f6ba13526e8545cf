#pragma once
// TestWorld: the one GoogleTest fixture base for tests that touch process state. Before and after
// each test it resets the whole world through base::resetAllForTesting(): every registered
// singleton, a new manual clock, an empty run loop, no observers, a fresh temporary sandbox and
// user defaults, the settings files, the random seed and a captured (quiet) log. A fixture that
// needs more (a device, settings of its own, a logged-in user) overrides SetUp(), calls
// TestWorld::SetUp() first and then configures; singletons are made on first use, so they see it.
// Header only, so that the base module's tests can use it without the UI.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/TestReset.h"

class TestWorld : public ::testing::Test {
  protected:
    void SetUp() override { clock = &base::resetAllForTesting(); }
    // Leaves nothing behind for the next test (windows, alerts, observers, pending tasks).
    void TearDown() override { base::resetAllForTesting(); }

    base::ManualClock* clock = nullptr;
};
