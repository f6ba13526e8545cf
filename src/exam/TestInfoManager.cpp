/*
 * Opens and closes the two periods of the run and hands each finished one to the reporter. A
 * period exists from its start to its end in a shared pointer, so a null pointer means that none
 * is running. The part copies the course id and the running study period's id when it starts, so
 * both must be in place before that.
 */
#include "src/exam/TestInfoManager.h"

#include "src/Common/state/CommonGlobal.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/UseEvent.h"

EventReporter& TestInfoManager::eventReporter() {
    if (!eventReporter_) eventReporter_ = std::make_shared<EventReporter>();
    return *eventReporter_;
}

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
    // The member is emptied before the report goes out, so a call back into this class meanwhile
    // finds no running period and cannot report it twice.
    const auto event = std::move(studyEvent_);
    studyEvent_.reset();
    event->setEndTime();
    eventReporter().reportStudyEvent(*event);
}

void TestInfoManager::startRecordCoursePartEvent(const std::optional<std::string>& chapterId) {
    // A running part stays even when chapterId differs, so a change of chapter must end the old
    // part first.
    if (coursePartEvent_) return;
    coursePartEvent_ = std::make_shared<StudyCoursePartEvent>();
    coursePartEvent_->initVariables();
    coursePartEvent_->setChapterId(chapterId);
    coursePartEvent_->setCourseId(currentCategoryId_);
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
    // The part took its parent id at its start, so ending the study period first does not break
    // the link.
    endRecordStudyEvent();
    endRecordCoursePartEvent();
}

void TestInfoManager::checkIfEndCoursePartEventRecord() {
    endRecordCoursePartEvent();
}

void TestInfoManager::registerCollectorSources() {
    // The instance is looked up at each call, so no reference to one destroyed by resetForTesting
    // is kept.
    PLEDataCollector::setStudentRunSource([] {
        const TestInfoManager& run = sharedInstance();
        PLEDataCollector::StudentRun info;
        info.bookId = run.currentBookId();
        info.bookName = run.currentBookName();
        info.categoryId = run.currentCategoryId();
        info.courseName = run.currentCourseName();
        info.courseType = run.currentCourseType();
        info.difficulty = run.currentCourseDifficulty().doubleValue();
        info.courseSection = run.courseSection();
        return info;
    });
}
