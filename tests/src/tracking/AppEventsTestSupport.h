#pragma once
// What the app-event and behaviour tests read back: the events handed to the two collectors, in
// the order they were recorded.

#include <string>
#include <vector>

#include "base/Value.h"
#include "services/CallRecord.h"

namespace trackingtest {

struct Recorded {
    std::string key;
    base::Value detail;  // segmentation of an app event, properties of a behaviour event
    std::string type;    // behaviour events only
    base::Value userId;  // behaviour events only
};

// App events recorded in the statistics collector (count 1 each).
inline std::vector<Recorded> appEvents() {
    std::vector<Recorded> list;
    for (const auto& call : services::CallRecord::callsOf("PLETabulon")) {
        if (call.call != "recordEvent_segmentation_count") continue;
        list.push_back({call.detail.get("key").string(), call.detail.get("segmentation"), "", {}});
    }
    return list;
}

inline int statisticsFlushes() {
    int n = 0;
    for (const auto& call : services::CallRecord::callsOf("PLETabulon"))
        n += call.call == "recordEventsForMQS";
    return n;
}

// Behaviour events handed to the pipeline.
inline std::vector<Recorded> behaviourEvents() {
    std::vector<Recorded> list;
    for (const auto& call : services::CallRecord::callsOf("DataCollection")) {
        if (call.call != "recordEventWithUserId_eventKey_type_properties") continue;
        list.push_back({call.detail.get("key").string(), call.detail.get("properties"),
                        call.detail.get("type").string(), call.detail.get("userId")});
    }
    return list;
}

}  // namespace trackingtest
