/*
 * Keeps timed intervals as rows in a per-user SQLite table and passes them as JSON to an upload
 * queue. Starting an interval lists its id and inserts a row whose start and end are equal; ticks
 * and end calls then move the end forward. Packing reads and deletes all rows in one database
 * block, then saves them for upload. One static State holds everything: the store pointer and the
 * id list have a lock each, while the timer and tick queue have none and depend on their callers
 * sharing a thread.
 */
#include "src/tracking/StudentRecordBehaviorManager.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "base/Timer.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/storage/CacheUploadManager.h"
#include "src/tracking/BehaviorIntervalList.h"

namespace {

using Manager = StudentRecordBehaviorManager;

// IF NOT EXISTS keeps the rows left by an earlier run, so they go out with the next packing.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS event (uuid TEXT primary key, userId TEXT, startTime BIGINT, "
    "endTime BIGINT, behavior TEXT)";
constexpr const char* kUploadFinished = notify::kMsgCacheUploadSuccessed;

// The start-up order checks read the app's lifecycle calls here.
void note(const char* call) {
    services::CallRecord::add("StudentRecordBehaviorManager", call);
}

// End of an upload pass: whoever holds a background task for it may let go.
class UploadListener final : public CacheUploadManagerDelegate {
  public:
    void didAllCachedDataUploaded() override {
        base::NotificationCenter::defaultCenter().post(kUploadFinished);
    }
};

// The three are replaced as one, so code holding the shared pointer keeps a matching set even when
// initialize() installs another.
struct Store {
    std::shared_ptr<db::DatabaseQueue> dbQueue;
    std::shared_ptr<CacheUploadManager> cacheUploadManager;
    std::shared_ptr<UploadListener> listener;
};

struct State {
    std::mutex storeLock;  // the store pointers (the tick reads them off the main thread)
    std::shared_ptr<Store> store;
    std::mutex listLock;  // the open ids
    std::vector<std::string> behaviorIdArray;
    std::shared_ptr<base::Timer> timer;  // main loop: its clock paces the ticks
    std::shared_ptr<base::DispatchQueue> tickQueue;
};

State& state() {
    static State s;
    return s;
}

std::shared_ptr<Store> currentStore() {
    // The lock covers only the copying of the pointer; the copy keeps the store alive after a
    // swap.
    std::lock_guard lock(state().storeLock);
    return state().store;
}

// The store, opened for the saved user on first need.
std::shared_ptr<Store> store() {
    if (auto s = currentStore()) return s;
    // currentStore() has released storeLock by now, which matters because initialize() takes the
    // same non-recursive mutex. Without a user folder the second look still gives null, so callers
    // must check.
    Manager::initialize();
    return currentStore();
}

std::int64_t nowMilliseconds() {
    // The clock counts seconds; the fraction of a millisecond is cut off, so 12.3456 becomes
    // 12345.
    return static_cast<std::int64_t>(base::RunLoop::main().now() * 1000.0);
}

std::shared_ptr<base::DispatchQueue> tickQueue() {
    auto& s = state();
    // Made once and kept, so late ticks of a replaced timer and those of its successor run in
    // order on the same serial queue.
    if (!s.tickQueue) s.tickQueue = base::DispatchQueue::serial("behavior.timer");
    return s.tickQueue;
}

// Only the database: the ticks hold it off the main thread, and the upload queue beside it must
// never be released there.
std::shared_ptr<db::DatabaseQueue> currentDatabase() {
    std::lock_guard lock(state().storeLock);
    return state().store ? state().store->dbQueue : nullptr;
}

// A row's end; nothing when the row does not exist (an id opened without a saved user).
void moveEnd(const std::string& uuid, std::int64_t at) {
    const auto database = currentDatabase();
    if (!database) return;
    database->inDatabase([&](db::Database& db) {
        db.executeUpdate("UPDATE event SET endTime = ? WHERE uuid = ?", {at, uuid});
    });
}

// A tick that ran late (its interval was closed meanwhile) never pulls an end back.
void moveEndByTick(const std::string& uuid, std::int64_t at) {
    const auto database = currentDatabase();
    if (!database) return;
    database->inDatabase([&](db::Database& db) {
        // For example, a tick stamped 5000 that runs after the interval was closed at 6000 matches
        // no row, because 6000 <= 5000 is false.
        db.executeUpdate("UPDATE event SET endTime = ? WHERE uuid = ? AND endTime <= ?",
                         {at, uuid, at});
    });
}

void moveOpenEnds(std::int64_t at) {
    if (!currentDatabase()) return;  // a tick never opens a store
    std::vector<std::string> ids;
    {
        std::lock_guard lock(state().listLock);
        // Copied so that listLock is free during the updates. An id closed after the copy still
        // gets an update here, which the end-time condition in moveEndByTick() makes harmless.
        ids = state().behaviorIdArray;
    }
    for (const auto& id : ids) moveEndByTick(id, at);
}

const base::TestResetRegistration behaviorReset("StudentRecordBehaviorManager",
                                                base::ResetLayer::App,
                                                [] { Manager::resetForTesting(); });

}  // namespace

std::optional<std::string> StudentRecordBehaviorManager::getKeyWithType(int type) {
    switch (type) {
        case 0:
            return "use";
        case 1:
            return "learning";
        case 2:
            return "wrong_note";
        // An unknown type has no name, and startRecordBehaviorType_uuid() then records nothing.
        default:
            return std::nullopt;
    }
}

std::optional<std::string> StudentRecordBehaviorManager::getBehaviorDbPath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/behavior.db";
}

// The new store is complete, table included, before it is published under storeLock, so a tick
// finds either the old database or a ready one. The open ids are cleared because they belong to
// the previous store's session. Without a folder nothing is touched, and an earlier store stays in
// use.
void StudentRecordBehaviorManager::initialize() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return;
    auto fresh = std::make_shared<Store>();
    // The same path as getBehaviorDbPath() gives, built separately; change both together.
    fresh->dbQueue = db::DatabaseQueue::databaseQueueWithPath(*folder + "/behavior.db");
    fresh->listener = std::make_shared<UploadListener>();
    fresh->cacheUploadManager =
        CacheUploadManager::initWithPath_type(*folder + "/behaviorWaitUpload.plist", 2);
    fresh->cacheUploadManager->setDelegate(fresh->listener);
    fresh->dbQueue->inDatabase([](db::Database& db) { db.executeUpdate(kCreateTable); });
    {
        std::lock_guard lock(state().listLock);
        state().behaviorIdArray.clear();
    }
    std::lock_guard lock(state().storeLock);
    state().store = std::move(fresh);
}

bool StudentRecordBehaviorManager::isInitialized() {
    return currentStore() != nullptr;
}

void StudentRecordBehaviorManager::startTimer() {
    note("startTimer");
    if (!store()) return;
    auto& s = state();
    // Ticks the old timer already handed to the queue still run after this.
    if (s.timer) s.timer->invalidate();
    auto queue = tickQueue();
    // A tick is stamped when it fires, so a busy background queue cannot stretch an interval.
    const auto tick = [queue] { queue->async([at = nowMilliseconds()] { moveOpenEnds(at); }); };
    s.timer = base::Timer::scheduledTimer(kTickInterval, true, [tick](base::Timer&) { tick(); });
    tick();  // the first tick at once
}

// Ends are not moved to now here, so an interval still open is packed with its last known end.
// Call endRecordBehavior() first if the time since the last tick must count.
void StudentRecordBehaviorManager::stopTimer() {
    note("stopTimer");
    if (!store()) return;
    auto& s = state();
    if (s.timer) s.timer->invalidate();
    s.timer.reset();
    stopTimerWithBackgroundTask(false);
    // Packing empties the table, so ids left in the list would only cause updates that match no
    // row.
    std::lock_guard lock(s.listLock);
    s.behaviorIdArray.clear();
}

void StudentRecordBehaviorManager::startRecordBehaviorType_uuid(int type, const std::string& uuid) {
    const auto behavior = getKeyWithType(type);
    if (uuid.empty() || !behavior) return;  // no id, or a type no caller passes
    const auto s = store();
    if (!s) return;
    {
        std::lock_guard lock(state().listLock);
        // Added even when the id is already listed, and before its row is looked up;
        // endRecordBehavior() removes all copies at once.
        state().behaviorIdArray.push_back(uuid);
    }
    const std::int64_t now = nowMilliseconds();
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    s->dbQueue->inDatabase([&](db::Database& db) {
        auto found = db.executeQuery("SELECT uuid FROM event WHERE uuid = ?", {uuid});
        // Started at 1000 and started again at 9000 before any packing, an id keeps start 1000, so
        // the next tick counts the gap as well. After packing the row is gone and the same id gets
        // a new start.
        if (found && found->next()) return;  // an interval that goes on keeps its start
        if (found) found->close();
        if (userId.isNilOrNull()) return;
        db.executeUpdate(
            "INSERT INTO event (uuid, userId, startTime, endTime, behavior) VALUES (?, ?, ?, ?, ?)",
            {uuid, userId.stringValue(), now, now, *behavior});
    });
}

void StudentRecordBehaviorManager::endRecordBehavior(const std::optional<std::string>& uuid) {
    if (!store()) return;
    auto& s = state();
    if (!uuid) {
        // updateEventWithBid() takes storeLock and waits for the database queue while listLock is
        // held, so code running under either of those must not ask for listLock, or the two could
        // deadlock.
        std::lock_guard lock(s.listLock);
        for (const auto& id : s.behaviorIdArray) updateEventWithBid(id);
        s.behaviorIdArray.clear();
        return;
    }
    // The row gets its end even when the id is not in the open list, for instance one left from an
    // earlier run.
    updateEventWithBid(*uuid);
    std::lock_guard lock(s.listLock);
    std::erase(s.behaviorIdArray, *uuid);
}

void StudentRecordBehaviorManager::updateRecordBehavior() {
    // Runs on the caller's thread, with the same rule as a tick that an end is not pulled back.
    moveOpenEnds(nowMilliseconds());
}

void StudentRecordBehaviorManager::updateEventWithBid(const std::string& uuid) {
    moveEnd(uuid, nowMilliseconds());
}

// The open list is left alone: ids in it then match no row until they are started again.
void StudentRecordBehaviorManager::removeAllEvent() {
    const auto s = store();
    if (!s) return;
    s->dbQueue->inDatabase([](db::Database& db) { db.executeUpdate("DELETE FROM event"); });
}

// Rows of intervals still open are packed and deleted too. Their ids stay listed, but later ticks
// find no row, so time after this point counts only once the id is started again.
void StudentRecordBehaviorManager::getUploadJsonString() {
    const auto s = store();
    if (!s) return;
    BehaviorIntervalList list;
    // Reading and emptying in one block: a tick cannot slip in between and nothing is counted
    // twice.
    s->dbQueue->inDatabase([&](db::Database& db) {
        auto rows = db.executeQuery("SELECT userId, behavior, startTime, endTime FROM event");
        // A failed query leaves before the DELETE, so the rows stay for the next packing.
        if (!rows) return;
        while (rows->next()) {
            list.add(BehaviorInterval{
                rows->stringForColumn("userId"), rows->stringForColumn("behavior"),
                rows->longLongIntForColumn("startTime"), rows->longLongIntForColumn("endTime")});
        }
        rows->close();
        db.executeUpdate("DELETE FROM event");
    });
    // An empty table adds no empty array to the upload queue.
    if (list.empty()) return;
    s->cacheUploadManager->saveJsonString(getJsonStringFromArray(list.toValue()));
}

void StudentRecordBehaviorManager::uploadRecord() {
    const auto s = store();
    if (!s) return;
    getUploadJsonString();
    // Runs even when nothing was packed, so records queued earlier get another try.
    s->cacheUploadManager->uploadAllCachedInfo();
}

// Despite the name it does not touch the timer. Both branches pack first; they differ in whether
// the upload starts plainly or as a background task.
void StudentRecordBehaviorManager::stopTimerWithBackgroundTask(bool inBackground) {
    const auto s = store();
    if (!s) return;
    if (!inBackground) return uploadRecord();
    getUploadJsonString();
    s->cacheUploadManager->beginBackgroundUpdateTask();
}

void StudentRecordBehaviorManager::startBackgroundUpdateTask() {
    note("startBackgroundUpdateTask");
    if (!store()) {
        // Nothing recorded, nothing queued: the pass is over before it began.
        base::RunLoop::main().post(
            [] { base::NotificationCenter::defaultCenter().post(kUploadFinished); });
        return;
    }
    // Closing comes before packing: the final ends must be in the rows before
    // getUploadJsonString() reads and deletes them.
    endRecordBehavior(std::nullopt);
    stopTimerWithBackgroundTask(true);
}

void StudentRecordBehaviorManager::endBackgroundUpdateTask() {
    note("endBackgroundUpdateTask");
    // Uses currentStore(), not store(), so that ending a task does not open a database.
    if (const auto s = currentStore()) s->cacheUploadManager->endBackgroundUpdateTask();
}

std::string StudentRecordBehaviorManager::getJsonStringFromArray(const base::Value& array) {
    return base::Json::write(array);  // compact
}

std::vector<std::string> StudentRecordBehaviorManager::openBehaviorIds() {
    std::lock_guard lock(state().listLock);
    return state().behaviorIdArray;
}

void StudentRecordBehaviorManager::waitForPendingTicks() {
    // The queue is serial, so this empty block runs only after the ticks ahead of it.
    if (auto queue = state().tickQueue) queue->sync([] {});
}

void StudentRecordBehaviorManager::resetForTesting() {
    auto& s = state();
    if (s.timer) s.timer->invalidate();
    s.timer.reset();
    // The timer is stopped first so no new tick can arrive; the pending ones then finish before
    // the list and store are cleared.
    waitForPendingTicks();
    {
        std::lock_guard lock(s.listLock);
        s.behaviorIdArray.clear();
    }
    std::lock_guard lock(s.storeLock);
    s.store.reset();
}
