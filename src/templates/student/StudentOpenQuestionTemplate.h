#pragma once
// StudentOpenQuestionTemplate: the student page of an open question (page type 14). The question
// comes as a video (full screen on arrival, then in a small frame at the top), as a text behind
// "Caption", or both; the learner answers by voice. Each recording becomes a voice bubble that
// plays it back; the answer is not scored. After a recording the ask-for-help bar offers to send
// the question and the answer to a friend for comment and the page may be left. With an
// "answer_text" a "Reference" button opens the reference answer page, which borrows the page's
// player while it is open.
//
// The listening time of the question video is added to the lesson once per showing (at most five
// complete plays plus the current play). One behaviour event is recorded when the page goes
// away, timed from the end of its page transition.

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "src/media/CompareRecorder.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "ui/GestureRecognizer.h"

class FullScreenMoviePlayerHelper;
class MoviePlayerView;
class StudentOpenQuestionAnswerTemplate;
namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace ui

class StudentOpenQuestionTemplate : public StudentBaseTemplateView,
                                    public CompareRecorderDelegate,
                                    public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* kCaptionTitle = "Caption";
    static constexpr const char* kReferenceTitle = "Reference";
    static constexpr const char* kHelpKey = "open_question_answer";
    static constexpr std::int64_t kMaxListeningCount = 5;
    // A recording of this length or longer gets the widest bubble.
    static constexpr double kLongestBubbleSeconds = 60;

    static std::shared_ptr<StudentOpenQuestionTemplate> create(const gfx::Rect& frame,
                                                               const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    ~StudentOpenQuestionTemplate() override;
    std::string className() const override { return "StudentOpenQuestionTemplate"; }

    void whenPageTransitionFinished() override;
    void initCompareRecorder() override;
    void handleDidSelectFriendForGuidance_guidanceType(const std::string& chatAccount,
                                                       std::int64_t guidanceType) override;

    void showQuestion();
    void checkShowhelp();
    void createAnswerView();
    void playSelfVoice();
    void showAnswer();
    void closeAnswer();
    // The listened span of the question video plus every complete play (at most five), seconds.
    double listeningSeconds();
    // Adds the listening time to the lesson, once per showing of the page.
    void checkListeningStatistic();
    base::Value behaviourEventData() const;
    void recordOpenQuestion();
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // --- Compare recorder ---
    void didRecordBegin() override;
    void didRecordFinish() override;
    // Nothing could be recorded: the question stays unanswered (no voice bubble, nothing to send
    // for comment), but the page may be left.
    void didRecordNothing() override;
    void didCompareStoped() override;
    void didCompareFinished() override;
    void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;

    // The bubble's width for a recording of `seconds`, between its narrowest and widest.
    static double bubbleWidth(double pictureWidth, double seconds);

    // --- State ---
    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<ui::Button>& questionButton() const { return questionButton_; }
    const std::shared_ptr<ui::TextView>& questionTextView() const { return questionTextView_; }
    const std::shared_ptr<ui::View>& answerView() const { return answerView_; }
    const std::shared_ptr<ui::ImageView>& playBgImageView() const { return playBgImageView_; }
    const std::shared_ptr<ui::ImageView>& playImageView() const { return playImageView_; }
    const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }
    const std::shared_ptr<ui::Button>& voiceButton() const { return voiceButton_; }
    const std::shared_ptr<ui::Button>& answerButton() const { return answerButton_; }
    const std::shared_ptr<StudentOpenQuestionAnswerTemplate>& answerTemplate() const {
        return answerTemplate_;
    }
    bool isPlayingAnswer() const { return isPlayingAnswer_; }
    bool hasShownQuestion() const { return hasShownQuestion_; }
    double textHeightLimit() const { return textHeightLimit_; }
    gfx::Point moviePlayCenter() const { return moviePlayCenter_; }
    std::int64_t listeningCount() const { return listeningCount_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    const base::Value& audioLengthArray() const { return audioLengthArray_; }

  protected:
    void createCustomView() override;

  private:
    void createHelpView();
    void createMoviePlayer();
    void addMoviePlayerNotifications();
    void removeMoviePlayerNotifications();
    void createQuestionTextView();
    void createQuestionButton();
    void createReferenceButton(double top);
    void stopVoiceAnimation();
    gfx::Rect smallVideoFrame() const;

    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<FullScreenMoviePlayerHelper> fullScreenMoviePlayerHelper_;
    gfx::Point moviePlayCenter_;
    std::shared_ptr<ui::Button> questionButton_;
    std::shared_ptr<ui::TextView> questionTextView_;
    double textHeightLimit_ = 0;
    std::shared_ptr<ui::View> answerView_;
    std::shared_ptr<ui::ImageView> playBgImageView_;
    std::shared_ptr<ui::ImageView> playImageView_;
    std::shared_ptr<ui::Label> durationLabel_;
    std::shared_ptr<ui::Button> voiceButton_;
    bool isPlayingAnswer_ = false;
    std::shared_ptr<ui::Button> answerButton_;
    std::shared_ptr<StudentOpenQuestionAnswerTemplate> answerTemplate_;
    bool hasShownQuestion_ = false;
    bool listeningCounted_ = false;
    bool recorded_ = false;
    std::int64_t listeningCount_ = 0;
    std::int64_t exitTimes_ = 0;
    double enterTime_ = 0;
    base::Value audioLengthArray_;
};
