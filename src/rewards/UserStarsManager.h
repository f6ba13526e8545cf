#pragma once
// UserStarsManager: the stars awarded in class and the owner of their upload queue. Each award is
// a row of "stars.db" in the server's storage folder (shared by the users of that server); an
// upload packs every stored award into one JSON list, queues it ("waitUploadStars.plist" beside
// the database), empties the store and starts the queue, which keeps what the service did not take
// for the next run. The queue reports "MsgCacheUploadSuccessed" with the manager as the object
// when it has tried every record (at once while there is no server folder).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

class CacheUploadManager;
class CacheUploadManagerDelegate;
namespace db {
class DatabaseQueue;
}

class UserStarsManager : public base::Object {
  public:
    static std::shared_ptr<UserStarsManager> sharedInstance();
    static void resetForTesting();

    // Where the awards are kept; nullopt while there is no server folder.
    static std::optional<std::string> getStarDbPath();
    // Stores one award: `number` stars for the student (id as text or number) from the saved
    // teacher, now. False when there is no store or the id is not a number.
    bool saveStars_studentsId(std::int64_t number, const base::Value& studentId);
    // The stored awards, oldest first: {"teacherId", "studentId", "createTime", "number"}.
    base::Value storedAwards();

    // Packs the stored awards into one upload record, queues it and starts the queue.
    static void uploadRecord();
    static void startBackgroundUpdateTask();
    // Cancels the running requests of the queue; the awards stay queued.
    static void endBackgroundUpdateTask();
    void didAllCachedDataUploaded();

  private:
    struct Store;
    // The store of the current server folder, opened on first need; null without the folder.
    std::shared_ptr<Store> store();
    void packAndUpload();

    std::shared_ptr<Store> store_;
};
