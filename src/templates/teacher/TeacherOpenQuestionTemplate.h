#pragma once
// TeacherOpenQuestionTemplate: an open question for the class to discuss (page type 14). The
// question is a video ("question_video", else the record's "video") on a black page that the
// teacher can drag about. "Caption" shows the question's text ("question_text") under the top
// edge and makes the video smaller below it. With a reference answer text ("answer_text"),
// "Reference" slides a black answer sheet in from the right, moves the video onto it and plays
// the answer video ("answer_video"); the sheet has its own "Caption" for the answer text and
// "Question", which slides the sheet out and brings the question video back to the frame it had.
//
// Each "Caption" works once per build of its view: the question's leaves the row for good, and
// every "Reference" builds a new sheet. Showing the answer's caption also takes "Question" away.

#include <functional>
#include <memory>
#include <string>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace ui {
class Control;
}
class MoviePlayerView;

class TeacherOpenQuestionTemplate : public TeacherBaseTemplateView {
  public:
    static constexpr const char* kCaptionTitle = "Caption";
    static constexpr const char* kReferenceTitle = "Reference";
    static constexpr const char* kQuestionTitle = "Question";
    static constexpr const char* kBackImage = "teacher_open_question_answer_back";
    static constexpr int kCaptionButtonType = 7;
    static constexpr int kReferenceButtonType = 8;
    static constexpr double kAnimationSeconds = 0.5;

    static std::shared_ptr<TeacherOpenQuestionTemplate> create(const gfx::Rect& frame,
                                                               const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    ~TeacherOpenQuestionTemplate() override;
    std::string className() const override { return "TeacherOpenQuestionTemplate"; }

    // Caption text views by device class: width, font size and height limit.
    struct CaptionMetrics {
        double width, fontSize, heightLimit;
    };
    static CaptionMetrics captionMetrics();
    // The player's size while a caption shows, by device class.
    static gfx::Size captionPlayerSize();

    // A clear, white, read-only text view of the text, centred across the page near its top,
    // sized to its text within the device's height limit, at alpha 0, added to `view`.
    std::shared_ptr<ui::TextView> createCaptionViewWithText_addInView(
        const std::string& text, const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ui::Button> createCaptionButtonWithAcion();

    // The action of both "Caption" buttons: `pressed` tells which caption to show.
    void showCaption(ui::Control& pressed);
    void showAnswer();
    void backToQuestion();

    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    gfx::Rect moviePlayerBigFrame() const { return moviePlayerBigFrame_; }
    gfx::Rect moviePlayerOriFrame() const { return moviePlayerOriFrame_; }
    double moviePlayerOffset() const { return moviePlayerOffset_; }
    const std::shared_ptr<ui::TextView>& captionTextView() const { return captionTextView_; }
    const std::shared_ptr<CourseFunctionButton>& captionBtn() const { return captionBtn_; }
    const std::shared_ptr<CourseFunctionButton>& answerBtn() const { return answerBtn_; }
    const std::shared_ptr<ui::View>& answerView() const { return answerView_; }
    const std::shared_ptr<ui::Button>& answerCaptionBtn() const { return answerCaptionBtn_; }
    const std::shared_ptr<ui::TextView>& answerTextView() const { return answerTextView_; }
    const std::shared_ptr<ui::Button>& answerBackBtn() const { return answerBackBtn_; }

  protected:
    void initVariables() override;
    void createBackground() override;
    void createCustomView() override;

  private:
    void createMoviePlayer();
    void createCaption();
    void createButtons();
    void createAnswerView();
    std::shared_ptr<ui::Button> titleButton(const std::string& title,
                                            std::function<void(ui::Control&)> action);

    std::shared_ptr<MoviePlayerView> moviePlayer_;
    gfx::Rect moviePlayerBigFrame_;
    gfx::Rect moviePlayerOriFrame_;
    double moviePlayerOffset_ = 0;
    std::shared_ptr<ui::TextView> captionTextView_;
    std::shared_ptr<CourseFunctionButton> captionBtn_;
    std::shared_ptr<CourseFunctionButton> answerBtn_;
    std::shared_ptr<ui::View> answerView_;
    std::shared_ptr<ui::Button> answerCaptionBtn_;
    std::shared_ptr<ui::TextView> answerTextView_;
    std::shared_ptr<ui::Button> answerBackBtn_;
};
