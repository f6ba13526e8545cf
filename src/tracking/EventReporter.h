#pragma once
// EventReporter: the app's start-use and stop-use events, and resource problems
// ("resourceMonitor"). A start is recorded only for a logged-in user with a saved user id, under a
// new record id kept as CommonGlobal's current app event; a stop only while logged in, with that
// id. The statistics collector that stores them grows with behaviour tracking; the reporter keeps
// the records it made so far.

#include <string>
#include <vector>

class DownloadResourceInfo;

class EventReporter {
  public:
    EventReporter() = delete;
    static void reportStartAppEvent();
    static void reportStopAppEvent();
    // Records a "resourceMonitor" event for one resource problem; its segmentation goes to
    // services::CallRecord as the detail of EventReporter."resourceMonitor".
    static void reportDownloadResourceInfo(const DownloadResourceInfo& info);
    // "startUse:<id>" / "stopUse:<id>" of the events recorded since the last reset.
    static const std::vector<std::string>& recordedEvents();
    static void resetForTesting();
};
