#pragma once
// DataCollectionEventQueue: serialised access to the stored behaviour events. Recording stamps an
// event with the current time; events() turns every stored event into one behaviour batch and
// removes them. The operations share one lock. The controller owns the queue.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "base/Value.h"

class DataCollectionEventQueue {
  public:
    // Stored with the time now in milliseconds since 1970, rounded half away from zero.
    void recordEventWithAppkey_userId_deviceId_eventKey_type_properties(
        const std::optional<std::string>& appkey, const std::optional<std::string>& userId,
        const std::optional<std::string>& deviceId, const std::optional<std::string>& key,
        const std::optional<std::string>& type, const base::Value& properties);
    std::int64_t count();
    // One batch (a compact JSON array, oldest first) of all stored events, which leave the
    // store; nullopt when none is stored.
    std::optional<std::string> events();
    // As events(), but the batch is stored for sending in the same transaction that removes the
    // events. True when a batch was made.
    bool packEventsIntoQueue();

  private:
    std::mutex lock_;
};
