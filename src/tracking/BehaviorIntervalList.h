#pragma once
// BehaviorIntervalList: the upload form of stored behaviour intervals, a JSON array with one
// object per interval: "userId" (a number: the integer value of the stored id text, 0 when the
// text is no number), "key" (the behaviour), "startTime" and "endTime" (milliseconds since 1970).

#include <cstdint>
#include <string>
#include <vector>

#include "base/Value.h"

struct BehaviorInterval {
    std::string userId;  // as stored: text
    std::string behavior;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
};

class BehaviorIntervalList {
  public:
    void add(BehaviorInterval interval) { intervals_.push_back(std::move(interval)); }
    bool empty() const { return intervals_.empty(); }
    const std::vector<BehaviorInterval>& intervals() const { return intervals_; }
    base::Value toValue() const;

  private:
    std::vector<BehaviorInterval> intervals_;
};
