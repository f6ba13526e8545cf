#pragma once
// DataCollectionEvent: one behaviour event in memory and the JSON object it travels as inside a
// behaviour batch. Plain record; texts that are missing are left out of the JSON object.

#include <optional>
#include <string>

#include "base/Value.h"

struct DataCollectionEvent {
    std::optional<std::string> appkey;
    std::optional<std::string> userId;
    std::optional<std::string> deviceId;
    std::optional<std::string> eventId;
    std::optional<std::string> key;
    double time = 0;  // milliseconds since 1970
    std::optional<std::string> type;
    base::Value properties;  // a dictionary, or nil for none

    // A stored "Event" row (as DataCollectionDB reads it) with every field copied, no event id.
    static DataCollectionEvent objectWithManagedObject(const base::Value& row);

    // {"app_key", "user_id", "event_id", "device_id", "time", "key", "type", "properties"}: the
    // user id "(null)" is left out, a missing event id becomes a new lower-case UUID, the time is
    // cut to whole milliseconds.
    base::Value serializedData() const;
};

// A new random UUID in lower case (session ids, event ids).
std::string lowerCaseUUID();
