#pragma once
// StudentRecordBehaviorManager: how long the student spends using the app ("use"), learning in a
// course ("learning") and in the wrong-answer notes ("wrong_note"). Each period is an interval
// (a row of "behavior.db" in the user's storage folder: start and last known end in milliseconds
// since 1970). While the timer runs, every 5 s of clock time a tick on a background queue moves
// the end of every open interval to now, so an interval the app never closes keeps its length up
// to the last tick and is packed at the next launch. Packing turns every row into one
// BehaviorIntervalList, empties the table and queues the list in "behaviorWaitUpload.plist"
// (upload queue kind 2), which sends each record to the behaviour path with its record id as
// "Request-ID". At the end of every upload pass "MsgCacheUploadSuccessed" is posted (no object);
// a pass that cannot send (no access token) still ends that way, its records stay queued.
//
// The store belongs to the user whose folder was current when initialize() ran. Until then the
// first operation that finds a saved user opens it; with nobody saved the operations do nothing,
// except that a background pass still reports its end, so the app's background task is not left
// waiting. In the teacher edition nothing opens intervals.
//
// The open-interval list has its own lock; every statement goes through the database's serial
// queue with bound values, and a holder of the list's lock may wait for that queue, never the
// other way round. Callers use the main thread; only the ticks run elsewhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class StudentRecordBehaviorManager {
  public:
    StudentRecordBehaviorManager() = delete;

    static constexpr double kTickInterval = 5.0;
    // Behaviour types: 0 "use", 1 "learning", 2 "wrong_note".
    static std::optional<std::string> getKeyWithType(int type);

    // Opens "behavior.db" and the upload queue in the current user's storage folder (replacing a
    // store opened earlier) and makes the table. Nothing without a user folder.
    static void initialize();
    static bool isInitialized();
    // "<user folder>/behavior.db"; none without a user folder.
    static std::optional<std::string> getBehaviorDbPath();

    // The 5 s timer: the first tick at once, then every 5 s of clock time; replaces a running one.
    static void startTimer();
    // Cancels the timer, packs and uploads, and forgets the open intervals.
    static void stopTimer();
    static void startRecordBehaviorType_uuid(int type, const std::string& uuid);
    // nullopt closes every open interval.
    static void endRecordBehavior(const std::optional<std::string>& uuid);
    // Moves the end of every open interval to now (the tick).
    static void updateRecordBehavior();
    static void updateEventWithBid(const std::string& uuid);
    static void removeAllEvent();
    // Packs every row into the upload queue and empties the table.
    static void getUploadJsonString();
    static void uploadRecord();
    static void stopTimerWithBackgroundTask(bool inBackground);
    // Entering the background: closes every interval and starts the upload pass (the timer runs
    // on).
    static void startBackgroundUpdateTask();
    // The app's background task ends: the running uploads are cancelled.
    static void endBackgroundUpdateTask();
    static std::string getJsonStringFromArray(const base::Value& array);

    // Ids of the open intervals, in the order they were opened (copies included).
    static std::vector<std::string> openBehaviorIds();
    // Waits until the ticks already handed to the background queue have run.
    static void waitForPendingTicks();
    static void resetForTesting();
};
