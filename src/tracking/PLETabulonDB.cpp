/*
 * Keeps two SQLite tables in one file: Event holds the recorded events, and Data holds the JSON
 * texts that wait to be sent. A single event is written with one statement, a list of events as
 * one transaction. drainEventsIntoRows joins the two tables: it reads the stored events, deletes
 * them and inserts the rows its caller makes of them, all in one transaction. The methods that run
 * their own SQL first check that the database is open and otherwise return with nothing done.
 */
#include "src/tracking/PLETabulonDB.h"

#include <cmath>
#include <mutex>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "src/tracking/TrackingStore.h"

namespace {
std::unique_ptr<PLETabulonDB>& tabulonDBSlot() {
    // Never destroyed: at process exit the HTTP engine and the databases may already be gone.
    static auto* instance = new std::unique_ptr<PLETabulonDB>();
    return *instance;
}

// A segmentation that is no dictionary is stored as NULL, which readTabulonEvent checks for before
// it parses the column.
base::Value segmentationColumn(const base::Value& segmentation) {
    return segmentation.isDictionary() ? base::Value(base::Json::write(segmentation))
                                       : base::Value::null();
}

constexpr const char* kInsertEvent =
    "INSERT INTO Event (key, count, sum, timestamp, segmentation) VALUES (?, ?, ?, ?, ?)";
// The order matters to drainEventsIntoRows, which takes the rowid of the last row read as the
// upper bound of its DELETE.
constexpr const char* kSelectTabulonEvents =
    "SELECT rowid, key, count, sum, timestamp, segmentation FROM Event ORDER BY rowid";

PLETabulonDB::StoredEvent readTabulonEvent(db::ResultSet& rs) {
    PLETabulonDB::StoredEvent stored;
    stored.rowid = rs.longLongIntForColumn("rowid");
    stored.event.key = rs.stringForColumn("key");
    stored.event.count = static_cast<std::int32_t>(rs.longLongIntForColumn("count"));
    stored.event.sum = rs.doubleForColumn("sum");
    stored.event.timestamp = rs.doubleForColumn("timestamp");
    if (!rs.columnIsNull("segmentation")) {
        const base::Value s = base::Json::parse(rs.stringForColumn("segmentation")).value;
        // Text that does not parse to a dictionary leaves the segmentation at its default; the
        // event itself is still returned.
        if (s.isDictionary()) stored.event.segmentation = s;
    }
    return stored;
}
}  // namespace

PLETabulonDB& PLETabulonDB::sharedInstance() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!tabulonDBSlot()) tabulonDBSlot().reset(new PLETabulonDB(storePath()));
    return *tabulonDBSlot();
}

void PLETabulonDB::resetForTesting() {
    // Only the object goes. The file at storePath() is not touched here, and the next
    // sharedInstance() opens it again.
    tabulonDBSlot().reset();
}

std::string PLETabulonDB::storePath() {
    return base::Sandbox::documentsPath() + "/Tabulon.sqlite";
}

// IF NOT EXISTS lets the same statements run at every opening and keeps the rows already there.
// Neither table declares a key of its own; the code addresses rows by SQLite's built-in rowid.
PLETabulonDB::PLETabulonDB(std::string path)
    : queue_(tracking_store::open(base::Sandbox::documentsPath(), std::move(path), "Tabulon",
                                  "CREATE TABLE IF NOT EXISTS Event (key TEXT, count INTEGER, sum "
                                  "REAL, timestamp REAL, segmentation TEXT);"
                                  "CREATE TABLE IF NOT EXISTS Data (post TEXT);")) {}

// count arrives as a double and is stored as an integer, so a fraction is cut off: 2.9 is stored
// as 2.
void PLETabulonDB::createEvent_count_sum_segmentation_timestamp(const std::string& key,
                                                                double count, double sum,
                                                                const base::Value& segmentation,
                                                                double timestamp) {
    if (!queue_->isOpen()) return;
    queue_->inDatabase([&](db::Database& db) {
        db.executeUpdate(
            kInsertEvent,
            {base::Value(key), base::Value(static_cast<std::int64_t>(count)), base::Value(sum),
             base::Value(timestamp), segmentationColumn(segmentation)});
    });
}

void PLETabulonDB::createEventByEventList(const std::vector<PLETabulonEvent>& events) {
    if (!queue_->isOpen() || events.empty()) return;
    // Read once for the whole list and cut to whole seconds, so events without a time of their own
    // share one value: at 1000.8 they all get 1000.
    const double now = std::floor(base::RunLoop::main().now());
    queue_->inTransaction([&](db::Database& db, bool& rollback) {
        for (const PLETabulonEvent& e : events) {
            // A timestamp of 0 means that none was set; any other value is stored as it is.
            const double timestamp = e.timestamp == 0 ? now : e.timestamp;
            if (!db.executeUpdate(kInsertEvent, {base::Value(e.key),
                                                 base::Value(static_cast<std::int64_t>(e.count)),
                                                 base::Value(e.sum), base::Value(timestamp),
                                                 segmentationColumn(e.segmentation)})) {
                // One failed insert takes back the whole list, so it is stored completely or not
                // at all. The return leaves only the lambda.
                rollback = true;
                return;
            }
        }
    });
}

// Overwrites both values and does not add to the stored count, so the caller passes the new total.
// A rowid that is no longer in the table matches nothing and changes nothing.
void PLETabulonDB::updateEvent_count_timestamp(std::int64_t rowid, std::int32_t count,
                                               double timestamp) {
    if (!queue_->isOpen()) return;
    queue_->inDatabase([&](db::Database& db) {
        db.executeUpdate("UPDATE Event SET count = ?, timestamp = ? WHERE rowid = ?",
                         {base::Value(static_cast<std::int64_t>(count)), base::Value(timestamp),
                          base::Value(rowid)});
    });
}

void PLETabulonDB::deleteEvent(std::int64_t rowid) {
    tracking_store::deleteRow(*queue_, tracking_store::Table::Event, rowid);
}

std::vector<PLETabulonDB::StoredEvent> PLETabulonDB::getEvents() {
    std::vector<StoredEvent> events;
    if (!queue_->isOpen()) return events;
    queue_->inDatabase([&](db::Database& db) {
        // A query that gives no result set ends the loop at once, so the caller gets the same
        // empty list as from an empty table.
        auto rs = db.executeQuery(kSelectTabulonEvents);
        while (rs && rs->next()) events.push_back(readTabulonEvent(*rs));
    });
    return events;
}

std::int64_t PLETabulonDB::getEventCount() {
    return tracking_store::count(*queue_, tracking_store::Table::Event);
}

// Returns the rowid of the new row, or 0 when the database is closed or the insert failed. The ids
// SQLite assigns in this table start at 1, so 0 cannot be mistaken for a row.
std::int64_t PLETabulonDB::addToQueue(const std::string& post) {
    std::int64_t rowid = 0;
    if (!queue_->isOpen()) return rowid;
    queue_->inDatabase([&](db::Database& db) {
        if (db.executeUpdate("INSERT INTO Data (post) VALUES (?)", {post}))
            rowid = db.lastInsertRowId();
    });
    return rowid;
}

void PLETabulonDB::removeFromQueue(std::int64_t rowid) {
    tracking_store::deleteRow(*queue_, tracking_store::Table::Data, rowid);
}

std::vector<PLETabulonDB::Row> PLETabulonDB::getQueue() {
    std::vector<Row> rows;
    for (auto& [rowid, post] : tracking_store::posts(*queue_))
        rows.push_back({rowid, std::move(post)});
    return rows;
}

std::int64_t PLETabulonDB::getQueueCount() {
    return tracking_store::count(*queue_, tracking_store::Table::Data);
}

// With events at rowids 3, 4 and 7, last ends as 7, the DELETE takes everything up to 7, and
// makeRows gets one JSON array of the three. makeRows runs inside the transaction, between the
// delete and the inserts.
bool PLETabulonDB::drainEventsIntoRows(
    const std::function<std::vector<std::string>(const std::string& jsonArray)>& makeRows) {
    bool drained = false;
    if (!queue_->isOpen()) return drained;
    queue_->inTransaction([&](db::Database& db, bool& rollback) {
        base::Value list = base::Value::array();
        std::int64_t last = 0;
        {
            // The inner block lets go of the result set before the DELETE, so the read of Event is
            // finished by the time its rows are removed.
            auto rs = db.executeQuery(kSelectTabulonEvents);
            while (rs && rs->next()) {
                const StoredEvent stored = readTabulonEvent(*rs);
                list.append(stored.event.serializedData());
                last = stored.rowid;
            }
        }
        // Without events neither the DELETE nor makeRows runs, and the caller gets false.
        if (list.empty()) return;
        if (!db.executeUpdate("DELETE FROM Event WHERE rowid <= ?", {last})) {
            rollback = true;
            return;
        }
        // An empty result from makeRows is no failure: the events are deleted, no row is added,
        // and drained still becomes true.
        for (const std::string& row : makeRows(base::Json::write(list))) {
            if (!db.executeUpdate("INSERT INTO Data (post) VALUES (?)", {row})) {
                // The rollback also brings back the events deleted above, so they are there for
                // the next drain.
                rollback = true;
                return;
            }
        }
        drained = true;
    });
    return drained;
}

static const base::TestResetRegistration pleTabulonDBReset("PLETabulonDB", base::ResetLayer::App,
                                                           [] { PLETabulonDB::resetForTesting(); });
