/*
 * Builds one event's JSON object, adding "segmentation" only when it is a dictionary, so a nil one
 * leaves no key.
 */
#include "src/tracking/PLETabulonEvent.h"

base::Value PLETabulonEvent::serializedData() const {
    base::Value object = base::Value::dictionary();
    object.set("key", key);
    if (segmentation.isDictionary()) object.set("segmentation", segmentation);
    object.set("count", static_cast<std::int64_t>(count));
    object.set("sum", sum);
    object.set("timestamp", timestamp);
    return object;
}
