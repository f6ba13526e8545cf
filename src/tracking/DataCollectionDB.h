#pragma once
// DataCollectionDB: the behaviour pipeline's store, "DataCollection.sqlite" in Application
// Support: table "Event" (one recorded event each, properties as JSON text) and table "Data" (one
// behaviour batch each, waiting to be sent). Rows keep the order they were written in (rowid).
// Every change is committed at once. A store that cannot be opened holds nothing: reads answer
// empty and writes do nothing. All values are bound. Thread-safe (one serial database queue).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

namespace db {
class DatabaseQueue;
}

class DataCollectionDB {
  public:
    struct Batch {
        std::int64_t id = 0;
        std::string post;
    };

    static DataCollectionDB& sharedInstance();
    // Closes the store; the next sharedInstance() opens the file again (tests of a restart).
    static void resetForTesting();
    static std::string storePath();

    bool createEventByAppkey_userId_deviceId_eventKey_time_type_properties(
        const std::optional<std::string>& appkey, const std::optional<std::string>& userId,
        const std::optional<std::string>& deviceId, const std::optional<std::string>& key,
        std::int64_t time, const std::optional<std::string>& type, const base::Value& properties);
    // Rows as dictionaries: "rowid", "appkey", "userid", "deviceid", "key", "time", "type",
    // "properties" (the dictionary read back), oldest first.
    std::vector<base::Value> getEvents();
    void deleteEvent(std::int64_t rowid);
    std::int64_t getEventCount();

    // A text of length zero (or none) stores nothing.
    void addToQueue(const std::optional<std::string>& post);
    std::vector<Batch> getQueue();  // oldest first
    std::int64_t getQueueCount();
    void removeFromQueue(std::int64_t id);
    void saveContext() {}  // every change is committed when made

    // Takes every stored event as one behaviour batch: reads them in order, writes the batch and,
    // when asked, stores it in "Data", deleting the events in the same transaction, so a failure
    // at any step leaves the events where they were. nullopt when no event is stored.
    std::optional<std::string> packEvents(bool storeAsBatch);

  private:
    explicit DataCollectionDB(std::string path);
    std::shared_ptr<db::DatabaseQueue> queue_;
};
