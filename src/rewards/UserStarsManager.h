#pragma once
// UserStarsManager: the stars awarded in class and the owner of their upload queue. The background
// task packs the stored awards and uploads them; the queue reports "MsgCacheUploadSuccessed" with
// the manager as the object when done. Awards and queue grow with the rewards; until then the
// queue is empty and a run reports at once.

#include <memory>

#include "base/Value.h"

class UserStarsManager : public base::Object {
  public:
    static std::shared_ptr<UserStarsManager> sharedInstance();
    static void resetForTesting();

    // Packs the stored awards into one upload record, queues it and starts the queue.
    static void uploadRecord();
    static void startBackgroundUpdateTask();
    // Cancels the running requests of the queue; the awards stay queued.
    static void endBackgroundUpdateTask();
    void didAllCachedDataUploaded();
};
