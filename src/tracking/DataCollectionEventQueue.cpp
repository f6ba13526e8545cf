/*
 * Puts one lock around recording, counting and packing, and leaves storage and transactions to
 * DataCollectionDB.
 */
#include "src/tracking/DataCollectionEventQueue.h"

#include <cmath>

#include "base/RunLoop.h"
#include "src/tracking/DataCollectionDB.h"

void DataCollectionEventQueue::recordEventWithAppkey_userId_deviceId_eventKey_type_properties(
    const std::optional<std::string>& appkey, const std::optional<std::string>& userId,
    const std::optional<std::string>& deviceId, const std::optional<std::string>& key,
    const std::optional<std::string>& type, const base::Value& properties) {
    std::lock_guard guard(lock_);
    // The time is taken under the lock, so rows are written in the order they were stamped.
    // 1700000000.1236 seconds is stored as 1700000000124.
    const auto time = static_cast<std::int64_t>(std::round(base::RunLoop::main().now() * 1000));
    DataCollectionDB::sharedInstance()
        .createEventByAppkey_userId_deviceId_eventKey_time_type_properties(
            appkey, userId, deviceId, key, time, type, properties);
}

std::int64_t DataCollectionEventQueue::count() {
    std::lock_guard guard(lock_);
    return DataCollectionDB::sharedInstance().getEventCount();
}

std::optional<std::string> DataCollectionEventQueue::events() {
    std::lock_guard guard(lock_);
    return DataCollectionDB::sharedInstance().packEvents(false);
}

bool DataCollectionEventQueue::packEventsIntoQueue() {
    std::lock_guard guard(lock_);
    // False means that no batch was made, whether no event was stored or the transaction was
    // rolled back.
    return DataCollectionDB::sharedInstance().packEvents(true).has_value();
}
