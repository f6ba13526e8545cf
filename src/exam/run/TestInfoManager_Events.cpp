// The run's study periods, its listening figures and exam statistics, and the level-up check.

#include "base/NotificationCenter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/Notifications.h"
#include "src/exam/run/DialogueTextCounter.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/rewards/UserLevelUpManager.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/UseEvent.h"

using base::Value;

EventReporter& TestInfoManager::eventReporter() {
    return *eventReporter_;
}

// A second start for the course already being recorded keeps the open record and its start time.
// Another course first closes and reports the old record, so at most one study record is open at a
// time.
void TestInfoManager::startRecordStudyEvent(const std::optional<std::string>& courseId) {
    if (studyEvent_ && studyEvent_->courseId() == courseId) return;
    endRecordStudyEvent();
    studyEvent_ = std::make_shared<StudyEvent>();
    studyEvent_->initVariables();
    studyEvent_->setParentEventId(CommonGlobal::sharedInstance().currentAppEventId());
    studyEvent_->setCourseId(courseId);
    studyEvent_->setStartTime();
}

void TestInfoManager::endRecordStudyEvent() {
    if (!studyEvent_) return;
    const auto event = std::move(studyEvent_);
    // The member is emptied before the report goes out, so code reached from the reporter finds no
    // open record and cannot report this one twice.
    studyEvent_.reset();
    event->setEndTime();
    eventReporter().reportStudyEvent(*event);
}

void TestInfoManager::startRecordCoursePartEvent(const std::optional<std::string>& chapterId) {
    // An open part record wins: a further start, even with another chapterId, changes nothing
    // until endRecordCoursePartEvent has run.
    if (coursePartEvent_) return;
    coursePartEvent_ = std::make_shared<StudyCoursePartEvent>();
    coursePartEvent_->initVariables();
    coursePartEvent_->setChapterId(chapterId);
    coursePartEvent_->setCourseId(currentCategoryId());
    // The link to the study period is set only here, so startRecordStudyEvent has to come first;
    // without an open study record the part has no parent.
    coursePartEvent_->setParentEventId(studyEvent_ ? studyEvent_->eventId() : std::nullopt);
    coursePartEvent_->setStartTime();
}

void TestInfoManager::endRecordCoursePartEvent() {
    if (!coursePartEvent_) return;
    const auto event = std::move(coursePartEvent_);
    coursePartEvent_.reset();
    event->setEndTime();
    eventReporter().reportStudyCoursePartEvent(*event);
}

void TestInfoManager::checkIfEndStudyEventRecord() {
    // The part got its parent id when it started, so closing the study record first does not cost
    // it the link.
    endRecordStudyEvent();
    endRecordCoursePartEvent();
}

void TestInfoManager::checkIfEndCoursePartEventRecord() {
    endRecordCoursePartEvent();
}

// ---- Listening figures and exam statistics --------------------------------------------------

void TestInfoManager::initCourseStatus() {
    run().initCourseStatus(currentCategoryId());
}

void TestInfoManager::initExamStatisticInfo() {
    run().initExamStatisticInfo(currentCategoryId());
}

void TestInfoManager::handleDialogueTextLearned(const base::Notification& notification) {
    if (notification.userInfo.isNil()) return;
    const Value text = notification.userInfo.get("kDialogueDialogueText");
    auto* counter = DialogueTextCounter::current();
    if (text.isString() && counter) counter->countDialogueText(text.stringValue());
}

void TestInfoManager::handleDialogueAudioListened(const base::Notification& notification) {
    if (notification.userInfo.isNil()) return;
    // Each notification adds to the total, so two plays of 2.5 seconds count as 5.
    status().phraseListeningDuration +=
        notification.userInfo.get("kDialogueAudioDuration").doubleValue();
}

// ---- Level-up ---------------------------------------------------------------------------------

void TestInfoManager::checkLevelUp_container(const Value& reply, ui::View* container) {
    // A nonzero "levelUp" hands the reply to UserLevelUpManager and posts nothing here; otherwise
    // observers are told at once that the check is over.
    if (reply.get("levelUp").integerValue() != 0) {
        UserLevelUpManager::presentForReply(reply, container);
        return;
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgHasCheckedLevelUp);
}
