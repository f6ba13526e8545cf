/*
 * Keeps single events and finished batches in two SQLite tables and moves data from the first to
 * the second. Events enter "Event" one row at a time; packEvents() reads them all, serialises them
 * through DataCollectionEvent and deletes them, optionally writing the result to "Data". The
 * sender then reads "Data" with getQueue() and deletes each row by id once it is delivered. Access
 * to the database goes through queue_, and rowid serves as both the order and the identity of a
 * row.
 */
#include "src/tracking/DataCollectionDB.h"

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "src/tracking/DataCollectionEvent.h"
#include "src/tracking/TrackingStore.h"

namespace {
std::unique_ptr<DataCollectionDB>& dataCollectionDBSlot() {
    // Never destroyed: at process exit the HTTP engine and the databases may already be gone.
    static auto* instance = new std::unique_ptr<DataCollectionDB>();
    return *instance;
}

// A missing text is bound as SQL NULL, which readEvent() leaves out of its dictionary, so
// "missing" and "empty" stay distinct through the store.
base::Value optionalText(const std::optional<std::string>& text) {
    return text ? base::Value(*text) : base::Value::null();
}

base::Value readEvent(db::ResultSet& rs) {
    base::Value row = base::Value::dictionary();
    row.set("rowid", rs.longLongIntForColumn("rowid"));
    for (const char* column : {"appkey", "userid", "deviceid", "key", "type"}) {
        if (!rs.columnIsNull(column)) row.set(column, rs.stringForColumn(column));
    }
    row.set("time", rs.longLongIntForColumn("time"));
    // Text that does not parse to a JSON dictionary is dropped, and the event is still returned
    // without "properties".
    if (!rs.columnIsNull("properties")) {
        const base::Value properties = base::Json::parse(rs.stringForColumn("properties")).value;
        if (properties.isDictionary()) row.set("properties", properties);
    }
    return row;
}

// rowid is named because SQLite does not return it for a plain "*". The ascending order gives
// oldest first and also makes the last row read the highest id, on which the DELETE in
// packEvents() relies.
constexpr const char* kSelectEvents =
    "SELECT rowid, appkey, userid, deviceid, key, time, type, properties FROM Event ORDER BY rowid";
}  // namespace

DataCollectionDB& DataCollectionDB::sharedInstance() {
    if (!dataCollectionDBSlot()) dataCollectionDBSlot().reset(new DataCollectionDB(storePath()));
    return *dataCollectionDBSlot();
}

void DataCollectionDB::resetForTesting() {
    dataCollectionDBSlot().reset();
}

std::string DataCollectionDB::storePath() {
    return base::Sandbox::applicationSupportPath() + "/DataCollection.sqlite";
}

// IF NOT EXISTS lets the same statements run on each opening, so rows from an earlier launch are
// kept.
DataCollectionDB::DataCollectionDB(std::string path)
    : queue_(tracking_store::open(base::Sandbox::applicationSupportPath(), std::move(path),
                                  "DataCollection",
                                  "CREATE TABLE IF NOT EXISTS Event (appkey TEXT, userid TEXT, "
                                  "deviceid TEXT, key TEXT, time INTEGER, type TEXT, properties "
                                  "TEXT);"
                                  "CREATE TABLE IF NOT EXISTS Data (post TEXT);")) {}

bool DataCollectionDB::createEventByAppkey_userId_deviceId_eventKey_time_type_properties(
    const std::optional<std::string>& appkey, const std::optional<std::string>& userId,
    const std::optional<std::string>& deviceId, const std::optional<std::string>& key,
    std::int64_t time, const std::optional<std::string>& type, const base::Value& properties) {
    if (!queue_->isOpen()) return false;
    // The block fills this by reference, which works because inDatabase has run it before
    // returning; false also covers a failed insert.
    bool ok = false;
    // Anything but a dictionary is stored as NULL, so the column holds either a JSON object or
    // nothing.
    const base::Value json = properties.isDictionary() ? base::Value(base::Json::write(properties))
                                                       : base::Value::null();
    queue_->inDatabase([&](db::Database& db) {
        ok = db.executeUpdate(
            "INSERT INTO Event (appkey, userid, deviceid, key, time, type, properties) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {optionalText(appkey), optionalText(userId), optionalText(deviceId), optionalText(key),
             base::Value(time), optionalText(type), json});
    });
    return ok;
}

std::vector<base::Value> DataCollectionDB::getEvents() {
    std::vector<base::Value> rows;
    if (!queue_->isOpen()) return rows;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery(kSelectEvents);
        while (rs && rs->next()) rows.push_back(readEvent(*rs));
    });
    return rows;
}

void DataCollectionDB::deleteEvent(std::int64_t rowid) {
    tracking_store::deleteRow(*queue_, tracking_store::Table::Event, rowid);
}

std::int64_t DataCollectionDB::getEventCount() {
    return tracking_store::count(*queue_, tracking_store::Table::Event);
}

void DataCollectionDB::addToQueue(const std::optional<std::string>& post) {
    if (!post || post->empty() || !queue_->isOpen()) return;
    queue_->inDatabase(
        [&](db::Database& db) { db.executeUpdate("INSERT INTO Data (post) VALUES (?)", {*post}); });
}

// The id of each batch is its "Data" rowid, the value removeFromQueue() expects.
std::vector<DataCollectionDB::Batch> DataCollectionDB::getQueue() {
    std::vector<Batch> batches;
    for (auto& [id, post] : tracking_store::posts(*queue_))
        batches.push_back({id, std::move(post)});
    return batches;
}

std::int64_t DataCollectionDB::getQueueCount() {
    return tracking_store::count(*queue_, tracking_store::Table::Data);
}

void DataCollectionDB::removeFromQueue(std::int64_t id) {
    tracking_store::deleteRow(*queue_, tracking_store::Table::Data, id);
}

// When storeAsBatch is false the events are deleted and the returned text is their only copy, so
// the caller must keep it. nullopt also stands for a closed store or a rolled-back transaction.
std::optional<std::string> DataCollectionDB::packEvents(bool storeAsBatch) {
    std::optional<std::string> batch;
    if (!queue_->isOpen()) return batch;
    queue_->inTransaction([&](db::Database& db, bool& rollback) {
        base::Value list = base::Value::array();
        std::int64_t last = 0;
        {
            auto rs = db.executeQuery(kSelectEvents);
            while (rs && rs->next()) {
                const base::Value row = readEvent(*rs);
                // Rows carry no event id, so each gets a new one here; events packed again after a
                // rollback have different ids.
                list.append(DataCollectionEvent::objectWithManagedObject(row).serializedData());
                last = row.get("rowid").longLongValue();
            }
        }
        if (list.empty()) return;
        std::string text = base::Json::write(list);
        // With rows 3, 4 and 7 read, last is 7 and one DELETE removes all three. The insert uses
        // this db rather than addToQueue() so that it belongs to the same transaction, and it is
        // not tried when the DELETE failed.
        const bool ok =
            db.executeUpdate("DELETE FROM Event WHERE rowid <= ?", {last}) &&
            (!storeAsBatch || db.executeUpdate("INSERT INTO Data (post) VALUES (?)", {text}));
        if (!ok) {
            rollback = true;
            return;
        }
        // Set only after both statements succeeded, so a caller never gets a batch whose events
        // are still stored.
        batch = std::move(text);
    });
    return batch;
}

static const base::TestResetRegistration dataCollectionDBReset(
    "DataCollectionDB", base::ResetLayer::App, [] { DataCollectionDB::resetForTesting(); });
