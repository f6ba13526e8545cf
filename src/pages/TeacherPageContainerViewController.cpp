#include "src/pages/TeacherPageContainerViewController.h"

#include "src/Common/CommonGlobal.h"
#include "src/Common/TeacherGlobal.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/UseEvent.h"
#include "ui/View.h"

TeacherPageContainerViewController::TeacherPageContainerViewController()
    : eventReporter_(std::make_shared<EventReporter>()) {}

TeacherPageContainerViewController::~TeacherPageContainerViewController() = default;

void TeacherPageContainerViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    setupPageView();
}

void TeacherPageContainerViewController::setupPageView() {
    studyEvent_ = std::make_shared<StudyEvent>();
    studyEvent_->initVariables();
    studyEvent_->setParentEventId(CommonGlobal::sharedInstance().currentAppEventId());
    studyEvent_->setCourseId(TeacherGlobal::sharedInstance().currentCategoryId());
    studyEvent_->setStartTime();
}

void TeacherPageContainerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    reportStudyEvent();
}

void TeacherPageContainerViewController::startSlidePlay() {
    reportStudyEvent();
}

void TeacherPageContainerViewController::reportStudyEvent() {
    // A period is reported once: slide play covers the screen, and leaving it afterwards must not
    // send the same record a second time (the statistics would count it twice).
    if (!studyEvent_) return;
    const auto event = std::move(studyEvent_);
    studyEvent_.reset();
    event->setEndTime();
    eventReporter_->reportStudyEvent(*event);
}
