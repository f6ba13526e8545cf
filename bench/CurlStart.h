#pragma once
// What starting the curl command costs before any transfer (a shell, the process, its
// libraries): the median of a few runs of `curl --version` through the same path. The benches
// that race curl take it off curl's times, so that their ratio compares transfers, not process
// start-up. 0 when curl cannot be run.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace bench {

inline double curlStartSeconds() {
    using Clock = std::chrono::steady_clock;
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        if (std::system("curl --silent --version >/dev/null 2>&1") != 0) return 0;
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace bench
