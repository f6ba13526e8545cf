#pragma once
// DataCollection: the controller of the behaviour-event pipeline. It stamps each event with the
// app key, user id, device id, time and the system-level properties, stores it, packs all stored
// events into one batch when ten have gathered (or at once for a sign-up), keeps a usage session
// (begin, a duration every 60 s in the foreground, end in the background, at logout and at
// termination) and lets the connection queue send the stored batches. It runs whatever the
// analytics switch says; the switch silences only the event builder. Main thread.
//
// Owns its event queue and its 60-second timer; observes the application's background,
// foreground and terminate notifications and "PLEAppDidLogoutNotification" while it lives.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/tracking/DataCollectionEvent.h"
#include "src/tracking/DataCollectionEventQueue.h"

namespace base {
class Timer;
}

class DataCollection {
  public:
    static constexpr double kTimerInterval = 60;
    static constexpr std::int64_t kFlushCount = 10;

    static DataCollection& sharedInstance();
    // Tears the controller down as at the end of the process (timer, observers); the next
    // sharedInstance() makes a new one over the same store.
    static void resetForTesting();
    ~DataCollection();

    // A missing device means the collector's own stable identifier.
    void startWithAppkey_userId_device_hostInfo(const std::string& appKey,
                                                const std::optional<std::string>& userId,
                                                const std::optional<std::string>& device,
                                                const base::Value& hostInfo);
    void updateAppkey(const std::string& appKey);
    void updateHostInfo(const base::Value& hostInfo);

    void recordEventWithUserId_eventKey_type_properties(const std::optional<std::string>& userId,
                                                        const std::optional<std::string>& eventKey,
                                                        const std::string& type,
                                                        const base::Value& properties);
    void recordEventWithUserId_eventKey_properties(const std::optional<std::string>& userId,
                                                   const std::string& eventKey,
                                                   const base::Value& properties);
    void recordEventWithUserId_type(const std::optional<std::string>& userId,
                                    const std::string& type);
    static bool isNeedFlushByType(const std::string& type);

    void preparePostData();
    void flush();
    DataCollectionEvent createNewEvent();

    void onTimer();
    void suspend();
    void resume();
    void exit();
    void resetSessionId();
    void didEnterBackgroundCallBack();
    void willEnterForegroundCallBack();
    void willTerminateCallBack();
    void didAppLogout();

    const std::string& appKey() const { return appkey_; }
    const std::optional<std::string>& userId() const { return userId_; }
    const std::string& deviceId() const { return deviceId_; }
    bool isSuspended() const { return isSuspended_; }
    DataCollectionEventQueue& eventQueue() { return eventQueue_; }

  private:
    DataCollection();

    std::string appkey_;
    std::optional<std::string> userId_;
    std::string deviceId_;
    std::shared_ptr<base::Timer> timer_;
    bool isSuspended_ = false;
    DataCollectionEventQueue eventQueue_;
};
