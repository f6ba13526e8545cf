#pragma once
// OnlineConfigParameters: the tuning values that the usage-analytics service hands out online
// ("UmDownloadWorkerCount", "UmVerifyResource", ...). No analytics client is linked, so they come
// from the settings entry "onlineParameters"; tests may set them directly.

#include <optional>
#include <string>

#include "base/Value.h"

class OnlineConfigParameters {
  public:
    // The parameter, nil when absent.
    static base::Value get(const std::string& key);
    // Its integer value when it is a number or a text holding one.
    static std::optional<long long> integerValue(const std::string& key);
    static void setForTesting(const std::string& key, base::Value value);
    static void resetForTesting();
};
