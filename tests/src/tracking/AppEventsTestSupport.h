#pragma once
// What the app-event and behaviour tests read back from the two collectors' stores, in the order
// the events were recorded: app events still stored or already drained into rows waiting to be
// sent, and behaviour events with the system-level properties the pipeline added taken out (and
// checked to be there for every counted event).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "src/tracking/DataCollectionDB.h"
#include "src/tracking/PLETabulonDB.h"
#include "src/tracking/SystemLvPropertyManager.h"

namespace trackingtest {

struct Recorded {
    std::string key;
    base::Value detail;  // segmentation of an app event, properties of a behaviour event
    std::string type;    // behaviour events only
    base::Value userId;  // behaviour events only
};

// Empties both stores, so that a table case reads only its own events.
inline void clearRecorded() {
    auto& statistics = PLETabulonDB::sharedInstance();
    for (const auto& stored : statistics.getEvents()) statistics.deleteEvent(stored.rowid);
    for (const auto& row : statistics.getQueue()) statistics.removeFromQueue(row.rowid);
    auto& behaviour = DataCollectionDB::sharedInstance();
    for (const base::Value& row : behaviour.getEvents())
        behaviour.deleteEvent(row.get("rowid").longLongValue());
    for (const auto& batch : behaviour.getQueue()) behaviour.removeFromQueue(batch.id);
}

inline std::vector<Recorded> appEvents() {
    std::vector<Recorded> list;
    auto& store = PLETabulonDB::sharedInstance();
    for (const auto& row : store.getQueue()) {
        const base::Value events = base::Json::parse(row.post).value;
        for (const base::Value& e : events.items())
            list.push_back({e.get("key").stringValue(), e.get("segmentation"), "", {}});
    }
    for (const auto& stored : store.getEvents())
        list.push_back({stored.event.key, stored.event.segmentation, "", {}});
    return list;
}

// App events drained into rows (the collector was flushed since they were recorded).
inline std::size_t drainedAppEvents() {
    std::size_t n = 0;
    for (const auto& row : PLETabulonDB::sharedInstance().getQueue())
        n += base::Json::parse(row.post).value.count();
    return n;
}

// Behaviour events already packed into batches (a sign-up, a logout and every tenth event pack
// them), then those still stored; session events are left out.
inline std::vector<Recorded> behaviourEvents() {
    const base::Value system =
        SystemLvPropertyManager::sharedInstance().getSystemPropertiesDictionary();
    std::vector<Recorded> list;
    const auto add = [&](const std::string& key, const std::string& type, base::Value properties,
                         const base::Value& userId) {
        if (type.find("session") != std::string::npos) return;
        const bool counted = type == "track" || type == "track_signup";
        properties = properties.copy();
        for (const std::string& name : system.keys()) {
            // The session id exists only while a session runs; the device's own properties always.
            if (name[0] == '$') {
                EXPECT_EQ(properties.has(name), counted) << key << " " << name;
            }
            if (counted) properties.remove(name);
        }
        // An event without properties of its own is stored with the system-level ones alone.
        if (properties.isDictionary() && properties.empty() && counted) properties = base::Value();
        list.push_back({key, properties, type, userId});
    };
    auto& store = DataCollectionDB::sharedInstance();
    for (const auto& batch : store.getQueue()) {
        const base::Value events = base::Json::parse(batch.post).value;
        for (const base::Value& e : events.items())
            add(e.get("key").stringValue(), e.get("type").stringValue(), e.get("properties"),
                e.get("user_id"));
    }
    for (const base::Value& row : store.getEvents())
        add(row.get("key").stringValue(), row.get("type").stringValue(), row.get("properties"),
            row.get("userid"));
    return list;
}

}  // namespace trackingtest
