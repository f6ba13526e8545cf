#pragma once
// DataCollectionQueueInfoGetter: asks the service ("/info") whether behaviour events are to be
// built and which queue receives them. The answer's "queue" object is kept under the user default
// "kSaveDataCollectionQueue" (the pipeline is started with it at the next launch) and its
// "switch"."analytics" sets CommonGlobal::allowToCollectDatas() (kept under
// "kIsAllowedToCollectData"). A failed request falls back on the last kept switch, off when none
// was ever kept. Start-up, the return to the foreground and the edition switch ask for it.
// Main thread.

#include <memory>

#include "base/Value.h"

class TrackingRequest;

class DataCollectionQueueInfoGetter {
  public:
    static DataCollectionQueueInfoGetter& sharedInstance();

    // Clears the request of an earlier call and sends a new one (no access token).
    static void getDataCollectionQueueInfo();

    // What an answer does, as the completion runs it: an answer without "queue" changes nothing;
    // a "queue" object is saved; a "switch" object sets the switch ("analytics" exactly "on").
    static void saveQueueInfo(const base::Value& answer);
    // What a failed request does.
    static void applySavedSwitch();

    static void resetForTesting();

  private:
    DataCollectionQueueInfoGetter() = default;
    std::shared_ptr<TrackingRequest> request_;
};
