/*
 * Builds the app, period, sign-up, answer and download records as dictionaries and passes them to
 * PLETabulon with a count of 1. A start makes a record id and keeps it in CommonGlobal, and the
 * matching stop reads it back, so both records share that id. Period records grow in layers: user
 * and times first, then the course id, then the ids of chapter and parent. The pending sign-up
 * time belongs to the instance, while the instance slot and the list of start and stop labels are
 * function-local statics that the test reset empties.
 */
#include "src/tracking/EventReporter.h"

#include "base/Crypto.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/tracking/AnswerResultInfo.h"
#include "src/tracking/DownloadResourceInfo.h"
#include "src/tracking/PLETabulon.h"
#include "src/tracking/UseEvent.h"

namespace {
std::shared_ptr<EventReporter>& reporterShared() {
    static std::shared_ptr<EventReporter> reporter;
    return reporter;
}
std::vector<std::string>& reporterEvents() {
    static std::vector<std::string> list;
    return list;
}
const base::TestResetRegistration eventReporterReset("EventReporter", base::ResetLayer::App,
                                                     [] { EventReporter::resetForTesting(); });

void reporterSetIf(base::Value& dict, std::string_view key,
                   const std::optional<std::string>& value) {
    if (value) dict.set(key, *value);
}
base::Value reporterSavedUserId() {
    return CommonInfoPersistenceManager::getSavedUserId();
}
}  // namespace

std::shared_ptr<EventReporter> EventReporter::sharedInstance() {
    auto& slot = reporterShared();
    // The slot is filled on the first call and again after a reset. A caller that kept the earlier
    // pointer still holds the old object, with its own pending sign-up time.
    if (!slot) slot = std::make_shared<EventReporter>();
    return slot;
}

// Holds labels for starts and stops only; the other reports add nothing here.
const std::vector<std::string>& EventReporter::recordedEvents() {
    return reporterEvents();
}
void EventReporter::resetForTesting() {
    reporterShared().reset();
    reporterEvents().clear();
}

void EventReporter::record(const std::string& key, const base::Value& segmentation) {
    PLETabulon::sharedInstance().recordEvent_segmentation_count(key, segmentation, 1);
}

namespace {
// Called after the stop and sign-up records; the other reports do not make this call.
void flushStatistics() {
    PLETabulon::sharedInstance().recordEventsForMQS();
}
}  // namespace

// ---- Dictionaries ----------------------------------------------------------------------------

base::Value EventReporter::getInitialedInfo() {
    return base::Value::dictionary({{"recordId", base::crypto::uuidString()}});
}

base::Value EventReporter::getInitialedInfoByUseEvent(UseEvent& event) {
    // An event that has an id keeps it as recordId, so reporting it twice gives the same recordId.
    // Without one, each call makes a new id.
    base::Value info = base::Value::dictionary(
        {{"recordId", event.eventId() ? *event.eventId() : base::crypto::uuidString()}});
    // This changes the caller's event, which is why it comes in by non-const reference.
    // reportUseEvent relies on it when it tests the user id afterwards.
    if (!event.userId()) event.setUserId();
    reporterSetIf(info, "userId", event.userId());
    info.set("startTime", static_cast<std::int64_t>(event.startTime()));
    info.set("endTime", static_cast<std::int64_t>(event.endTime()));
    info.set("consumeTime", static_cast<std::int64_t>(event.getConsumeTime()));
    return info;
}

base::Value EventReporter::addStudyInfo_byEvent(const base::Value& info, const StudyEvent& event) {
    // Works on a copy, so the dictionary passed in stays as it was.
    base::Value copy = info.copy();
    reporterSetIf(copy, "courseId", event.courseId());
    return copy;
}

base::Value EventReporter::getInitialedUseEventInfo() {
    const base::Value userId = reporterSavedUserId();
    // The nil result is the sign for "no saved user"; the start and stop reports test for it
    // before they add keys.
    if (userId.isNilOrNull()) return {};
    return base::Value::dictionary({{"userId", userId}});
}

// ---- Use of the app --------------------------------------------------------------------------

void EventReporter::reportStartAppEvent() {
    services::CallRecord::add("EventReporter", "reportStartAppEvent");
    auto& global = CommonGlobal::sharedInstance();
    if (!global.isLogin()) return;
    base::Value info = getInitialedUseEventInfo();
    if (info.isNil()) return;
    const std::string recordId = base::crypto::uuidString();
    info.set("recordId", recordId);
    // Stored for reportStopAppEvent, which has no other way to learn the id of this start.
    global.setCurrentAppEventId(recordId);
    record("startUse", info);
    reporterEvents().push_back("startUse:" + recordId);
}

void EventReporter::reportStopAppEvent() {
    services::CallRecord::add("EventReporter", "reportStopAppEvent");
    auto& global = CommonGlobal::sharedInstance();
    if (!global.isLogin()) return;
    base::Value info = getInitialedUseEventInfo();
    if (!info.isNil()) {
        // Without an earlier start there is no id: the record goes out without recordId and its
        // label is "stopUse:" with nothing after it.
        if (global.currentAppEventId()) info.set("recordId", *global.currentAppEventId());
        record("stopUse", info);
        reporterEvents().push_back("stopUse:" + global.currentAppEventId().value_or(""));
    }
    // Outside the branch above, so it runs for a logged-in user even when no saved id allowed a
    // stop record.
    flushStatistics();
}

void EventReporter::reportSignupEvent() {
    const base::Value userId = reporterSavedUserId();
    if (!userId.isNilOrNull()) {
        record("signup", base::Value::dictionary({{"userId", userId}, {"time", signupTime_}}));
        // Inside the branch, unlike in the stop report: with no saved user nothing was recorded.
        flushStatistics();
    }
    // Reported once: a later login in the same run finds nothing pending.
    signupTime_ = 0;
}

// ---- Periods ---------------------------------------------------------------------------------

void EventReporter::reportUseEvent(UseEvent& event) {
    // Must come before the test below, since building the dictionary also tries to fill in a
    // missing user id. Only an event still without one is dropped.
    const base::Value info = getInitialedInfoByUseEvent(event);
    if (!event.userId()) return;
    record("useApp", info);
}

void EventReporter::reportStudyEvent(StudyEvent& event) {
    base::Value info = addStudyInfo_byEvent(getInitialedInfoByUseEvent(event), event);
    // The parent id ties the records together: here it goes out as useEventId, for a course part
    // as learnEventId. Unlike reportUseEvent, both record even when the user id is missing, just
    // without that key.
    reporterSetIf(info, "useEventId", event.parentEventId());
    record("courseLearn", info);
}

void EventReporter::reportStudyCoursePartEvent(StudyCoursePartEvent& event) {
    base::Value info = addStudyInfo_byEvent(getInitialedInfoByUseEvent(event), event);
    reporterSetIf(info, "chapter", event.chapterId());
    reporterSetIf(info, "learnEventId", event.parentEventId());
    record("courseChapter", info);
}

// ---- Answers and resources -------------------------------------------------------------------

void EventReporter::reportAnswerResultInfo(const AnswerResultInfo& answer) {
    base::Value info = getInitialedInfo();
    reporterSetIf(info, "userId", answer.userId);
    reporterSetIf(info, "courseId", answer.courseId);
    reporterSetIf(info, "exerciseId", answer.exerciseId);
    info.set("answerResult", answer.answerResult);
    reporterSetIf(info, "answerContent", answer.answerContent);
    // A negative time or content type means the template had none to give.
    if (answer.answerTime >= 0) info.set("answerTime", answer.answerTime);
    // Zero is a real value and is sent; -1 leaves the key out.
    if (answer.answerContentType >= 0) info.set("answerContentType", answer.answerContentType);
    record("exerciseRecord", info);
}

void EventReporter::reportDownloadResourceInfo(const DownloadResourceInfo& resource) {
    base::Value info = getInitialedInfo();
    reporterSetIf(info, "userId", resource.userId());
    info.set("role", resource.role());
    reporterSetIf(info, "serverAddress", resource.serverAddress());
    // A record without a course belongs to the course on screen, when there is one.
    reporterSetIf(info, "courseId",
                  resource.courseId() ? resource.courseId()
                                      : CommonGlobal::sharedInstance().currentCourseId());
    reporterSetIf(info, "resourceId", resource.resourceId());
    // The two operation keys are spelt as the statistics service has always received them.
    info.set("opteration", resource.operation());
    info.set("opterationResult", resource.operationResult());
    reporterSetIf(info, "message", resource.message());
    // The same finished dictionary goes to the call record and to the statistics, so both show
    // equal content.
    services::CallRecord::add("EventReporter", "resourceMonitor", info);
    record("resourceMonitor", info);
}
