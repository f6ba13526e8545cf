/*
 * Each public call takes one lock and then works on the shared PLETabulonDB, so a merge's read,
 * compare and write cannot interleave with a drain or another merge. Recording one event goes
 * through merge(), which updates a matching row or creates a new one. Draining passes the store a
 * callback that receives the events as JSON text and returns the rows to queue.
 */
#include "src/tracking/PLETabulonEventQueue.h"

#include <cmath>

#include "base/RunLoop.h"
#include "net/URL.h"
#include "src/tracking/PLETabulonConnectionQueue.h"
#include "src/tracking/PLETabulonDB.h"

std::int64_t PLETabulonEventQueue::count() {
    std::lock_guard guard(lock_);
    return PLETabulonDB::sharedInstance().getEventCount();
}

std::optional<std::string> PLETabulonEventQueue::events() {
    std::lock_guard guard(lock_);
    std::optional<std::string> text;
    // Returning no rows means the events are deleted with nothing queued, so the returned text is
    // then the caller's to keep. If the callback does not run, text stays nullopt.
    PLETabulonDB::sharedInstance().drainEventsIntoRows([&](const std::string& json) {
        text = net::percentEncode(json);
        return std::vector<std::string>();
    });
    return text;
}

bool PLETabulonEventQueue::drainIntoRows() {
    std::lock_guard guard(lock_);
    return PLETabulonDB::sharedInstance().drainEventsIntoRows([](const std::string& json) {
        return PLETabulonConnectionQueue::rowsForDrainedText(net::percentEncode(json));
    });
}

void PLETabulonEventQueue::recordEvent_segmentation_count(const std::string& key,
                                                          const base::Value& segmentation,
                                                          std::int32_t count) {
    merge(key, segmentation, count, 0);
}

void PLETabulonEventQueue::recordEvent_segmentation_count_sum(const std::string& key,
                                                              const base::Value& segmentation,
                                                              std::int32_t count, double sum) {
    merge(key, segmentation, count, sum);
}

void PLETabulonEventQueue::merge(const std::string& key, const base::Value& segmentation,
                                 std::int32_t count, double sum) {
    std::lock_guard guard(lock_);
    auto& store = PLETabulonDB::sharedInstance();
    const double now = std::floor(base::RunLoop::main().now());
    if (segmentation.isDictionary()) {
        for (const auto& stored : store.getEvents()) {
            if (stored.event.key != key || !(stored.event.segmentation == segmentation)) continue;
            // Count 2 stamped 100, merged with 3 more at 110, becomes count 5 stamped 105.
            store.updateEvent_count_timestamp(stored.rowid, stored.event.count + count,
                                              (stored.event.timestamp + now) * 0.5);
            return;
        }
    }
    store.createEvent_count_sum_segmentation_timestamp(key, count, sum, segmentation, now);
}

// A batch goes past merge(), so its events are not compared with stored ones here.
void PLETabulonEventQueue::recordEventByEventList(const std::vector<PLETabulonEvent>& events) {
    std::lock_guard guard(lock_);
    PLETabulonDB::sharedInstance().createEventByEventList(events);
}
