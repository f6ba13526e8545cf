/*
 * Converts a behaviour event from a stored row to a record and from the record to the JSON object
 * that is sent. Session events skip the first step and are serialised directly.
 */
#include "src/tracking/DataCollectionEvent.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/Crypto.h"

std::string lowerCaseUUID() {
    std::string id = base::crypto::uuidString();
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

namespace {
std::optional<std::string> eventText(const base::Value& row, std::string_view column) {
    const base::Value v = row.get(column);
    if (!v.isString()) return std::nullopt;
    return v.string();
}
}  // namespace

DataCollectionEvent DataCollectionEvent::objectWithManagedObject(const base::Value& row) {
    DataCollectionEvent event;
    event.appkey = eventText(row, "appkey");
    event.userId = eventText(row, "userid");
    event.deviceId = eventText(row, "deviceid");
    event.key = eventText(row, "key");
    // A double holds whole milliseconds exactly up to 2^53, so present-day times come through
    // unchanged.
    event.time = row.get("time").doubleValue();
    event.type = eventText(row, "type");
    event.properties = row.get("properties");
    return event;
}

base::Value DataCollectionEvent::serializedData() const {
    base::Value object = base::Value::dictionary();
    if (appkey) object.set("app_key", *appkey);
    if (userId && *userId != "(null)") object.set("user_id", *userId);
    // The new id is not kept in the event, so serialising the same event twice without an eventId
    // gives two different ids.
    object.set("event_id", eventId ? *eventId : lowerCaseUUID());
    if (deviceId) object.set("device_id", *deviceId);
    object.set("time", static_cast<std::int64_t>(std::trunc(time)));
    if (key) object.set("key", *key);
    if (type) object.set("type", *type);
    if (properties.isDictionary()) object.set("properties", properties);
    return object;
}
