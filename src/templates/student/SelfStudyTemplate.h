#pragma once
// SelfStudyTemplate: the common frame of the self-study pages of a student course (the word page
// and the article page). Over the student template base it adds the show button (a question-mark
// picture) and its hooks, the page swipes, the first-run guide pictures that explain the
// study-mode switch and the send-to-teacher button over a dimmed window, and the flags the pages
// share (whether the word statistic has begun, whether a page's own help picture may show now).
//
// A student on the self-study pages for the first time gets the change-mode picture, then after a
// tap the send-to-teacher picture, then nothing more from the frame. The guide keys are marked at
// the moment a picture is shown, so canShowHelp is already true while the last picture is up.

#include <memory>

#include "src/media/CompareRecorder.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class Button;
}

class SelfStudyTemplate : public StudentBaseTemplateView,
                          public ui::GestureRecognizerDelegate,
                          public CompareRecorderDelegate {
  public:
    static constexpr const char* kChangeStudyModeKey = "change_study_mode";
    static constexpr const char* kSendToTeacherKey = "send_to_teacher";

    using StudentBaseTemplateView::StudentBaseTemplateView;
    ~SelfStudyTemplate() override;
    std::string className() const override { return "SelfStudyTemplate"; }

    // A guide shown before the page reached the screen stays above it.
    void whenPageTransitionFinished() override;

    // --- Hooks the pages override ---
    virtual void addGesture();
    virtual void createQuestionMark();
    virtual void placeQuestionMark() {}
    virtual void showAnswer() {}
    virtual void beginStatistic() {}
    virtual void checkHelp() {}
    virtual bool canShowFirstHelp() const { return true; }
    virtual bool canShowChangeModeHelp() const;

    // --- First-run guides ---
    void showFirstHelpView();
    void showChangeModeHelp();
    void showAskTeacherHelp();
    void createHelpBackView();
    virtual void hideHelpBackView();
    void checkCanShowHelp();

    const std::shared_ptr<ui::Button>& questionButton() const { return questionButton_; }
    bool didStatistisBegan() const { return didStatistisBegan_; }
    bool canShowHelp() const { return canShowHelp_; }
    const std::shared_ptr<ui::View>& helpBackView() const { return helpBackView_; }

  protected:
    void createCustomView() override;
    // The picture of the show button on this device.
    static std::string questionMarkImageName();

    std::shared_ptr<ui::Button> questionButton_;
    bool didStatistisBegan_ = false;
    bool canShowHelp_ = false;
    std::shared_ptr<ui::View> helpBackView_;

  private:
    void addGuidePicture(const std::string& name, gfx::Point rightTop, bool centred);
};
