#pragma once
// PLETabulonDB: the usage-statistics store, "Tabulon.sqlite" in Documents: table "Event" (one
// statistics event each, segmentation as JSON text) and table "Data" (one queued row each: a JSON
// array of events of one kind waiting to be sent). Store order is rowid order. Every change is
// committed at once; every value is bound. A store that cannot be opened holds nothing.
// Thread-safe: every operation runs on the store's serial database queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/tracking/PLETabulonEvent.h"

namespace db {
class DatabaseQueue;
}

class PLETabulonDB {
  public:
    struct StoredEvent {
        std::int64_t rowid = 0;
        PLETabulonEvent event;
    };
    struct Row {
        std::int64_t rowid = 0;
        std::string post;
    };

    static PLETabulonDB& sharedInstance();
    // Closes the store; the next sharedInstance() opens the file again.
    static void resetForTesting();
    static std::string storePath();

    void createEvent_count_sum_segmentation_timestamp(const std::string& key, double count,
                                                      double sum, const base::Value& segmentation,
                                                      double timestamp);
    // One transaction; a zero timestamp is first set to now (whole seconds).
    void createEventByEventList(const std::vector<PLETabulonEvent>& events);
    void updateEvent_count_timestamp(std::int64_t rowid, std::int32_t count, double timestamp);
    void deleteEvent(std::int64_t rowid);
    std::vector<StoredEvent> getEvents();
    std::int64_t getEventCount();

    std::int64_t addToQueue(const std::string& post);
    void removeFromQueue(std::int64_t rowid);
    std::vector<Row> getQueue();
    std::int64_t getQueueCount();
    void saveContext() {}  // every change is committed when made

    // Drains every stored event: their JSON array (as text) goes to makeRows, whose rows are
    // stored in the same transaction that deletes the events, so a failure keeps the events.
    // False when no event was stored.
    bool drainEventsIntoRows(
        const std::function<std::vector<std::string>(const std::string& jsonArray)>& makeRows);

  private:
    explicit PLETabulonDB(std::string path);
    std::shared_ptr<db::DatabaseQueue> queue_;
};
