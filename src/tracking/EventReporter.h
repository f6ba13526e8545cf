#pragma once
// EventReporter: turns what happens in the app into the app events of the usage statistics and
// records each, with a count of 1, in the statistics collector (PLETabulon), which sends them to
// the log queue. The events: start and stop of use ("startUse", "stopUse"), sign-up ("signup"),
// a course studied ("courseLearn"), a part of a course studied ("courseChapter"), an answer
// ("exerciseRecord"), a resource problem ("resourceMonitor") and a use period ("useApp"). Every
// event but "signup" carries its own "recordId", so app events never merge in the collector.
//
// The shared reporter serves the app; course screens and the student course run keep plain ones
// of their own for their study periods. A reporter keeps nothing but the pending sign-up time.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

struct AnswerResultInfo;
class DownloadResourceInfo;
class StudyCoursePartEvent;
class StudyEvent;
class UseEvent;

class EventReporter {
  public:
    static std::shared_ptr<EventReporter> sharedInstance();
    EventReporter() = default;

    // Seconds since 1970 of a registration whose sign-up is still to be reported; 0 for none.
    double signupTime() const { return signupTime_; }
    void setSignupTime(double seconds) { signupTime_ = seconds; }
    bool isCanRecordEvent() const { return true; }

    // "startUse" for a logged-in user with a saved user id; its record id becomes CommonGlobal's
    // current app event, which study periods name as parent and "stopUse" repeats.
    void reportStartAppEvent();
    // "stopUse" while logged in (with the current app event's id when there is one), then the
    // collector sends what it holds; nothing at all while logged out.
    void reportStopAppEvent();
    // "signup" with the pending time when a user id is saved (then sent at once); the pending
    // time is cleared in every case.
    void reportSignupEvent();
    void reportDownloadResourceInfo(const DownloadResourceInfo& info);
    void reportAnswerResultInfo(const AnswerResultInfo& info);
    // "useApp", only for a period with a user id.
    void reportUseEvent(UseEvent& event);
    void reportStudyEvent(StudyEvent& event);
    void reportStudyCoursePartEvent(StudyCoursePartEvent& event);

    // {"recordId": a new UUID}.
    static base::Value getInitialedInfo();
    // The period keys: "recordId", "userId" (the saved one when the period has none),
    // "startTime", "endTime", "consumeTime".
    static base::Value getInitialedInfoByUseEvent(UseEvent& event);
    static base::Value addStudyInfo_byEvent(const base::Value& info, const StudyEvent& event);
    // {"userId": the saved user id as stored}; nil when none is saved.
    static base::Value getInitialedUseEventInfo();

    // "<key>:<recordId>" of the start and stop events recorded since the last reset, for the
    // launch checks of the app delegate.
    static const std::vector<std::string>& recordedEvents();
    static void resetForTesting();

  private:
    void record(const std::string& key, const base::Value& segmentation);
    double signupTime_ = 0;
};
