#pragma once
// DataCollectionQueueInfoGetter: fetches the behaviour-queue settings from the service (stored
// under the user default "kSaveDataCollectionQueue"; the analytics switch under
// "kIsAllowedToCollectData"). The request joins when the collector's sender is built; start-up
// and the edition switch ask for it at their fixed moments.

#include "base/Value.h"

class DataCollectionQueueInfoGetter {
  public:
    DataCollectionQueueInfoGetter() = delete;
    static void getDataCollectionQueueInfo();
    // Stores an answer as the service sends it ({"queue": {...}, "switch": {"analytics": "on"}}).
    static void saveQueueInfo(const base::Value& answer);
};
