// The main of every test program: googletest's, with the real-time limits of waits stretched on
// a slow build or a busy machine (base/RealTimeLimits.h), so a test fails only when what it waits
// for never comes.

#include <gtest/gtest.h>

#include "base/RealTimeLimits.h"

int main(int argc, char** argv) {
    base::stretchRealTimeLimits();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
