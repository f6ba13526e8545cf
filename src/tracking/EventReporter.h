#pragma once
// EventReporter: the app's start-use and stop-use events, and resource problems
// ("resourceMonitor"). A start is recorded only for a logged-in user with a saved user id, under a
// new record id kept as CommonGlobal's current app event; a stop only while logged in, with that
// id. The statistics collector that stores them grows with behaviour tracking; the reporter keeps
// the records it made so far.

#include <memory>
#include <string>
#include <vector>

class DownloadResourceInfo;

class EventReporter {
  public:
    static std::shared_ptr<EventReporter> sharedInstance();

    // Seconds since 1970 of a registration whose sign-up is still to be reported; 0 for none.
    double signupTime() const { return signupTime_; }
    void setSignupTime(double seconds) { signupTime_ = seconds; }
    // "signup" with the pending time when a user id is saved; the pending time is cleared in
    // every case.
    void reportSignupEvent();

    static void reportStartAppEvent();
    static void reportStopAppEvent();
    // Records a "resourceMonitor" event for one resource problem; its segmentation goes to
    // services::CallRecord as the detail of EventReporter."resourceMonitor".
    static void reportDownloadResourceInfo(const DownloadResourceInfo& info);
    // "startUse:<id>" / "stopUse:<id>" of the events recorded since the last reset.
    static const std::vector<std::string>& recordedEvents();
    static void resetForTesting();

  private:
    double signupTime_ = 0;
};
