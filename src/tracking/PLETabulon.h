#pragma once
// PLETabulon: the usage-statistics collector. Word and phrase statistics and the app events are
// stored (repeats of the same key and segmentation merged), and drained into queued rows for the
// sending side (PLETabulonConnectionQueue) when 20 have gathered, every 60 s in the foreground,
// when the app goes to the background, and when a caller asks (recordEventsForMQS). Recording may
// come from any thread; the timer and the application notifications arrive on the main thread.
//
// Locks are taken in one order: the collector's (recording with its threshold flush), the event
// queue's, the store's.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/tracking/PLETabulonEvent.h"
#include "src/tracking/PLETabulonEventQueue.h"

namespace base {
class Timer;
}

class PLETabulon {
  public:
    static constexpr double kTimerInterval = 60;
    static constexpr std::int64_t kFlushCount = 20;

    static PLETabulon& sharedInstance();
    // Tears the collector down as at process end; the next sharedInstance() opens the same store.
    static void resetForTesting();
    ~PLETabulon();

    // Message-queue mode with the edition's app key; starts the 60-second timer.
    static void startForMQS(const std::string& appKey);
    static std::string mqsAppKey();
    bool forMQS() const { return forMQS_; }

    void recordEvent_segmentation_count(const std::string& key, const base::Value& segmentation,
                                        std::int32_t count);
    // Stored as new events (no merging), one row each.
    void recordEventByEventList(const std::vector<PLETabulonEvent>& events);
    // The flush: drains every stored event into rows and starts sending; nothing without events.
    void recordEventsForMQS();

    // One LearningStatisticMessage with every queued word and phrase event (for the student
    // synchronisation), and the deletion of exactly the rows it took.
    std::string getCachedLearningStatisticData();
    void clearCachedLearningStatisticData();
    // Installs these as the student synchronisation's LearningStatisticQueue (at launch).
    static void registerLearningStatistics();

    void onTimer();
    void suspend();
    void resume();
    void exit() {}
    void didEnterBackgroundCallBack();
    void willEnterForegroundCallBack();
    void willTerminateCallBack();

    bool isSuspended() const { return isSuspended_; }
    PLETabulonEventQueue& eventQueue() { return eventQueue_; }

  private:
    PLETabulon();
    void flushWhenFull();

    std::recursive_mutex lock_;
    std::shared_ptr<base::Timer> timer_;
    bool isSuspended_ = false;
    bool forMQS_ = false;
    PLETabulonEventQueue eventQueue_;
    std::vector<std::int64_t> needDeleteDataArray_;
};
