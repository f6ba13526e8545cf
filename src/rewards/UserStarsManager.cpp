/*
 * Keeps star awards as rows of an SQL table in the current server's folder and hands them to an
 * upload queue in batches. An award gets its teacher, time and uuid when it is saved; an upload
 * reads the saved teacher's rows, writes them as one JSON record to the queue, deletes just those
 * rows and then runs the queue. Database and queue live together in a Store, which is replaced
 * when the server folder changes. When the queue has finished, its listener calls the shared
 * manager, which posts the completion notification from the main loop.
 */
#include "src/rewards/UserStarsManager.h"

#include <optional>
#include <vector>

#include "base/Date.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/StringTools.h"
#include "src/storage/CacheUploadManager.h"

namespace {
// The uuid is the key by which an upload later deletes its rows, so an insert must bring a new
// one. IF NOT EXISTS lets the statement run at each opening without touching the awards already
// stored.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS event (uuid TEXT primary key, teacherId BIGINT, studentId BIGINT, "
    "createTime BIGINT, number INT)";

// A function-local static, built on first use. It is returned by reference because the test reset
// replaces the pointer in place.
std::shared_ptr<UserStarsManager>& slot() {
    static auto instance = std::make_shared<UserStarsManager>();
    return instance;
}

// Forwards the queue's end of run to the manager of the moment.
class StarsUploadListener final : public CacheUploadManagerDelegate {
  public:
    // Looks the manager up at call time instead of holding a pointer: the listener is owned by the
    // manager's Store, and a strong pointer back would be an ownership cycle.
    void didAllCachedDataUploaded() override {
        UserStarsManager::sharedInstance()->didAllCachedDataUploaded();
    }
};

// A student id as the service counts it; nullopt for anything but a whole number.
std::optional<std::int64_t> studentIdOf(const base::Value& id) {
    // A value that already reads as an integer is taken as it is; otherwise the text is read digit
    // by digit. On that path "-42" gives -42, while "", a lone "-" and "4a" give nullopt.
    if (const auto number = id.asInt()) return *number;
    const auto text = id.asString();
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    std::size_t i = (*text)[0] == '-' ? 1 : 0;
    if (i == text->size()) return std::nullopt;
    for (; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return (*text)[0] == '-' ? -value : value;
}
// The stored awards, oldest first, as the service takes them; with `uuids` their row ids too.
// With `teacher`, only that teacher's awards: another teacher's rows on the same host wait for
// their owner, since they go up with the current teacher's token.
base::Value readAwards(db::DatabaseQueue& queue, std::vector<std::string>* uuids,
                       std::optional<std::int64_t> teacher = std::nullopt) {
    // Uuids and awards are filled in the same loop, so both lists name the same rows in the same
    // order; the uuid stays out of the award itself. If the query gives no result, both stay as
    // they were.
    base::Value awards = base::Value::array();
    queue.inDatabase([&](db::Database& db) {
        // Sorting by rowid gives the order of insertion, which holds even when two awards share a
        // createTime or the device clock was set back.
        auto rows = teacher ? db.executeQuery(
                                  "SELECT uuid, teacherId, studentId, createTime, number FROM "
                                  "event WHERE teacherId = ? ORDER BY rowid",
                                  {base::Value(*teacher)})
                            : db.executeQuery(
                                  "SELECT uuid, teacherId, studentId, createTime, number "
                                  "FROM event ORDER BY rowid");
        if (!rows) return;
        while (rows->next()) {
            if (uuids) uuids->push_back(rows->stringForColumn("uuid"));
            awards.append(base::Value::dictionary({
                {"teacherId", base::Value(rows->longLongIntForColumn("teacherId"))},
                {"studentId", base::Value(rows->longLongIntForColumn("studentId"))},
                {"createTime", base::Value(rows->longLongIntForColumn("createTime"))},
                {"number", base::Value(rows->longLongIntForColumn("number"))},
            }));
        }
        rows->close();
    });
    return awards;
}
}  // namespace

// Everything tied to one server folder. It is replaced as a whole, so the database and the queue
// always belong to the same folder.
struct UserStarsManager::Store {
    std::string folder;
    std::shared_ptr<db::DatabaseQueue> dbQueue;
    std::shared_ptr<CacheUploadManager> queue;
    std::shared_ptr<CacheUploadManagerDelegate> listener;
};

std::shared_ptr<UserStarsManager> UserStarsManager::sharedInstance() {
    return slot();
}
void UserStarsManager::resetForTesting() {
    slot() = std::make_shared<UserStarsManager>();
}
static const base::TestResetRegistration userStarsManagerReset(
    "UserStarsManager", base::ResetLayer::App, [] { UserStarsManager::resetForTesting(); });

std::optional<std::string> UserStarsManager::getStarDbPath() {
    const auto folder = PathTools::getHostStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/stars.db";
}

std::shared_ptr<UserStarsManager::Store> UserStarsManager::store() {
    const auto folder = PathTools::getHostStorageInfoPath();
    if (!folder) return nullptr;
    // The folder is compared on each call, so the first use after a change of server opens that
    // server's files. Awards and queued records of the former folder stay there on disk.
    if (store_ && store_->folder == *folder) return store_;
    auto fresh = std::make_shared<Store>();
    fresh->folder = *folder;
    fresh->dbQueue = db::DatabaseQueue::databaseQueueWithPath(*folder + "/stars.db");
    fresh->dbQueue->inDatabase([](db::Database& db) { db.executeUpdate(kCreateTable); });
    fresh->queue = CacheUploadManager::initWithPath_type(*folder + "/waitUploadStars.plist", 1);
    fresh->listener = std::make_shared<StarsUploadListener>();
    fresh->queue->setDelegate(fresh->listener);
    store_ = std::move(fresh);
    return store_;
}

bool UserStarsManager::saveStars_studentsId(std::int64_t number, const base::Value& studentId) {
    const auto student = studentIdOf(studentId);
    const auto s = store();
    if (!student || !s) return false;
    const std::int64_t teacher = CommonInfoPersistenceManager::getSavedUserId().longLongValue();
    bool saved = false;
    s->dbQueue->inDatabase([&](db::Database& db) {
        // The result is the insert's own, so a failed statement also reports false to the caller.
        saved = db.executeUpdate(
            "INSERT INTO event (uuid, teacherId, studentId, createTime, number) VALUES (?, ?, ?, "
            "?, ?)",
            {StringTools::uuid(), teacher, *student, base::Date::nowMilliseconds(), number});
    });
    return saved;
}

base::Value UserStarsManager::storedAwards() {
    const auto s = store();
    return s ? readAwards(*s->dbQueue, nullptr) : base::Value::array();
}

void UserStarsManager::packAndUpload() {
    const auto s = store();
    if (!s) {
        // No server folder: nothing stored, nothing queued, the pass is over at once.
        didAllCachedDataUploaded();
        return;
    }
    // The rows packed are the rows removed, and only once their record waits in the queue file: an
    // award is never lost between the store and the queue.
    std::vector<std::string> packed;
    // With no saved teacher nothing is packed and the rows stay where they are, but the queue is
    // still run below for records left from earlier passes.
    const base::Value teacher = CommonInfoPersistenceManager::getSavedUserId();
    const base::Value awards = teacher.isNilOrNull()
                                   ? base::Value::array()
                                   : readAwards(*s->dbQueue, &packed, teacher.longLongValue());
    // If the record cannot be saved, the rows stay for the next pass. Deleting by uuid instead of
    // clearing the table spares other teachers' awards and those saved after the read.
    if (!packed.empty() && s->queue->saveJsonString(base::Json::write(awards))) {
        s->dbQueue->inTransaction([&](db::Database& db, bool&) {
            for (const auto& uuid : packed)
                db.executeUpdate("DELETE FROM event WHERE uuid = ?", {base::Value(uuid)});
        });
    }
    s->queue->uploadAllCachedInfo();
}

void UserStarsManager::uploadRecord() {
    services::CallRecord::add("UserStarsManager", "uploadRecord");
    sharedInstance()->packAndUpload();
}

void UserStarsManager::startBackgroundUpdateTask() {
    services::CallRecord::add("UserStarsManager", "startBackgroundUpdateTask");
    sharedInstance()->packAndUpload();
}

void UserStarsManager::endBackgroundUpdateTask() {
    services::CallRecord::add("UserStarsManager", "endBackgroundUpdateTask");
    // Reads the member directly: going through store() would open the database and the queue
    // merely to cancel requests that cannot exist yet.
    const auto& s = sharedInstance()->store_;
    if (s) s->queue->endBackgroundUpdateTask();
}

void UserStarsManager::didAllCachedDataUploaded() {
    // Reported from the main loop, as a queue reports from its upload's completion.
    base::RunLoop::main().post([] {
        base::NotificationCenter::defaultCenter().post(
            notify::kMsgCacheUploadSuccessed,
            base::Value(std::shared_ptr<base::Object>(sharedInstance())));
    });
}
