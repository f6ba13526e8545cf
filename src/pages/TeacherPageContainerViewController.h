#pragma once
// TeacherPageContainerViewController: the teacher's course screen. So far it keeps the screen's
// study period: it begins when the page view is set up and is reported, ended now, when the
// screen is left or when slide play starts, whichever comes first. The screen has its own
// reporter.

#include <memory>

#include "ui/ViewController.h"

class EventReporter;
class StudyEvent;

class TeacherPageContainerViewController : public ui::ViewController {
  public:
    TeacherPageContainerViewController();
    ~TeacherPageContainerViewController() override;
    std::string className() const override { return "TeacherPageContainerViewController"; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Builds the page view and begins the study period of the teacher's current course.
    void setupPageView();
    // Slide play ends the period the screen is in.
    void startSlidePlay();
    const std::shared_ptr<StudyEvent>& studyEvent() const { return studyEvent_; }

  private:
    void reportStudyEvent();
    std::shared_ptr<EventReporter> eventReporter_;
    std::shared_ptr<StudyEvent> studyEvent_;
};
