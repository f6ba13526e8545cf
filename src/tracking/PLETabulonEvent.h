#pragma once
// PLETabulonEvent: one usage-statistics event ("word", "phrase" or an app event) and its JSON
// object. Events are told apart by key and segmentation. Plain record.

#include <cstdint>
#include <string>

#include "base/Value.h"

struct PLETabulonEvent {
    std::string key;
    base::Value segmentation;  // a dictionary of JSON values, or nil for none
    std::int32_t count = 0;
    double sum = 0;
    double timestamp = 0;  // seconds since 1970; 0: not yet stamped

    // {"key", "segmentation" (only when present), "count", "sum", "timestamp"}.
    base::Value serializedData() const;
};
