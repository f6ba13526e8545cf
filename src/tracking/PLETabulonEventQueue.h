#pragma once
// PLETabulonEventQueue: serialised access to the stored statistics events: the merge rule,
// counting and draining. Its lock makes a drain take every stored event exactly once even when two
// flushes meet. The collector owns it. Any thread.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/tracking/PLETabulonEvent.h"

class PLETabulonEventQueue {
  public:
    // Number of stored events (rows, not the sum of their counts).
    std::int64_t count();
    // Drains the store: the JSON array text of every stored event, percent-encoded as a URL
    // query value; nullopt when none is stored.
    std::optional<std::string> events();
    // Drains the store into queued rows (see PLETabulonConnectionQueue::rowsForDrainedText) in
    // one transaction. False when nothing was stored.
    bool drainIntoRows();

    // The first stored event with key k and an equal segmentation takes count + n and the mean
    // of its timestamp and now; otherwise a new event (sum 0, timestamp now) is stored. An event
    // without segmentation never matches.
    void recordEvent_segmentation_count(const std::string& key, const base::Value& segmentation,
                                        std::int32_t count);
    void recordEvent_segmentation_count_sum(const std::string& key, const base::Value& segmentation,
                                            std::int32_t count, double sum);
    void recordEventByEventList(const std::vector<PLETabulonEvent>& events);

  private:
    void merge(const std::string& key, const base::Value& segmentation, std::int32_t count,
               double sum);
    std::mutex lock_;
};
