#pragma once
// EventReporter: the app's start-use and stop-use events. A start is recorded only for a logged-in
// user with a saved user id, under a new record id kept as CommonGlobal's current app event; a stop
// only while logged in, with that id. The statistics collector that stores them grows with
// behaviour tracking; the reporter keeps the records it made so far.

#include <string>
#include <vector>

class EventReporter {
public:
    EventReporter() = delete;
    static void reportStartAppEvent();
    static void reportStopAppEvent();
    // "startUse:<id>" / "stopUse:<id>" of the events recorded since the last reset.
    static const std::vector<std::string>& recordedEvents();
    static void resetForTesting();
};
