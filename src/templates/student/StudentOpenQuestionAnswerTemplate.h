#pragma once
// StudentOpenQuestionAnswerTemplate: the reference answer of an open question, opened over the
// whole window by the open question page ("Reference"). It borrows that page's movie player for
// as long as it is open, plays the answer video in it, shows the answer text behind "Caption" and
// is left only through "退出". Each closing records one behaviour event and adds this opening's
// listening time to the lesson; the close block then hands the player back.
//
// The player is held weakly: the open question page owns it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/templates/student/StudentBaseTemplateView.h"

class MoviePlayerView;
namespace ui {
class Button;
class TextView;
}  // namespace ui

class StudentOpenQuestionAnswerTemplate : public StudentBaseTemplateView {
  public:
    static constexpr const char* kCaptionTitle = "Caption";
    static constexpr const char* kExitTitle = "退出";
    static constexpr std::int64_t kMaxListeningCount = 5;

    static std::shared_ptr<StudentOpenQuestionAnswerTemplate> initWithFrame_info_moviePlayer(
        const gfx::Rect& frame, const base::Value& info,
        const std::shared_ptr<MoviePlayerView>& moviePlayer);
    // The player is kept before set-up runs: building the page already places it.
    StudentOpenQuestionAnswerTemplate(const gfx::Rect& frame, base::Value info,
                                      std::weak_ptr<MoviePlayerView> moviePlayer);
    ~StudentOpenQuestionAnswerTemplate() override;
    std::string className() const override { return "StudentOpenQuestionAnswerTemplate"; }

    const std::function<void()>& didCloseAnswer() const { return didCloseAnswer_; }
    void setDidCloseAnswer(std::function<void()> block) { didCloseAnswer_ = std::move(block); }

    void showAnswer();
    // Records the event, adds the listening time and runs the close block; once per page.
    void closeAnswer();
    void checkListeningStatistic();
    base::Value behaviourEventData() const;

    std::shared_ptr<MoviePlayerView> moviePlayer() const { return moviePlayer_.lock(); }
    const std::shared_ptr<ui::Button>& answerButton() const { return answerButton_; }
    const std::shared_ptr<ui::Button>& exitButton() const { return exitButton_; }
    const std::shared_ptr<ui::TextView>& answerTextView() const { return answerTextView_; }
    std::int64_t listeningCount() const { return listeningCount_; }
    std::int64_t exitTimes() const { return exitTimes_; }

  protected:
    void createCustomView() override;

  private:
    void resetMovie();
    void createQuestionButton();
    void createExitButton();
    void createAnswerTextView();
    void addMoviePlayerNotifications();

    std::weak_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<ui::Button> answerButton_;
    std::shared_ptr<ui::Button> exitButton_;
    std::shared_ptr<ui::TextView> answerTextView_;
    std::int64_t listeningCount_ = 0;
    std::int64_t exitTimes_ = 0;
    double enterTime_ = 0;
    bool closed_ = false;
    std::function<void()> didCloseAnswer_;
};
