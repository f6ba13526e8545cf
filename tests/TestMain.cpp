// The main of every test program: googletest's, with the real-time limits of waits stretched on
// a slow build or a busy machine (base/RealTimeLimits.h), so a test fails only when what it waits
// for never comes. The photo library reads no folder of the machine's user: a test gives the
// pictures it shows.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/RealTimeLimits.h"

int main(int argc, char** argv) {
    base::stretchRealTimeLimits();
    setenv("PELINOR_PICTURES", "/nonexistent/pelinor-test-pictures", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
