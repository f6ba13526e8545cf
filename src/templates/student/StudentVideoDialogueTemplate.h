#pragma once
// StudentVideoDialogueTemplate: the student page of a filmed dialogue (page type 11,
// "content_scene_video"). The scene's video plays full screen on arrival and then sits in a small
// frame at the top; below it the script grows line by line: "Dialog" shows the area with the
// first line, each "Next" reveals one more, and the student repeats each revealed line into the
// compare recorder, which records, plays back and scores it. "Notes" shows the translations of
// the lines revealed so far. The page adds its listening time to the lesson once per showing
// (at most five complete plays plus the current play) and records one behaviour event, timed
// from the end of its page transition, when it goes away.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/media/CompareRecorder.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "ui/GestureRecognizer.h"

class DialogueActorInfo;
class FullScreenMoviePlayerHelper;
class MoviePlayerView;
class SpeechEvaluationResult;
class VideoDialogueHelper;
namespace ui {
class Button;
class TableView;
}  // namespace ui

class StudentVideoDialogueTemplate : public StudentBaseTemplateView,
                                     public CompareRecorderDelegate,
                                     public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* kDialogTitle = "Dialog";
    static constexpr const char* kNextTitle = "Next";
    static constexpr const char* kNotesTitle = "Notes";
    static constexpr std::int64_t kMaxListeningCount = 5;

    static std::shared_ptr<StudentVideoDialogueTemplate> create(const gfx::Rect& frame,
                                                                const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    ~StudentVideoDialogueTemplate() override;
    std::string className() const override { return "StudentVideoDialogueTemplate"; }

    void whenPageTransitionFinished() override;
    void customActionsForCompareReocder() override;

    void showFirstSentence();
    void showNextSentence();
    void showDialog();
    void showNotes();
    void beginScriptStatistic();
    void showCurrentScriptOnly();
    void showAllScript();
    void whenMoviePlayFinished();
    void handleMovieDidBegan();
    // The listened span of the video plus every complete play (at most five), in seconds.
    double listeningSeconds();
    // Adds the listening time to the lesson, once per showing of the page.
    void checkListeningStatistic();
    base::Value behaviourEventData() const;
    void recordStudentVideoDialogTemplate();
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // --- Compare recorder ---
    void didRecordBegin() override;
    void didRecordFinish() override;
    void didCompareFinished() override;
    void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;

    // --- State ---
    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<VideoDialogueHelper>& videoDialogueHelper() const {
        return videoDialogueHelper_;
    }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& dialogButton() const { return dialogButton_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& notesButton() const { return notesButton_; }
    std::int64_t currentShowIndex() const { return currentShowIndex_; }
    bool hasShownFirstScript() const { return hasShownFirstScript_; }
    bool isShowTips() const { return isShowTips_; }
    std::int64_t listeningCount() const { return listeningCount_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    std::int64_t currentPageTotalGold() const { return currentPageTotalGold_; }
    std::int64_t currentPageTotalSpeechCredit() const { return currentPageTotalSpeechCredit_; }
    std::int64_t finalFeedbackCount() const { return finalFeedbackCount_; }

  protected:
    void createCustomView() override;

  private:
    void createMoviePlayer();
    void createVideoDialogueHelper();
    void getDialogueDatas();
    void createDialogButton();
    void createHelpView();
    void createDialogueContentView();
    void createNextButton();
    void createNotesButton();
    void resetContentViewHeight();
    void tableViewScrollToBottom();
    void showSpeechResult();
    gfx::Rect smallVideoFrame() const;

    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<FullScreenMoviePlayerHelper> fullScreenMoviewPlayerHelper_;
    std::shared_ptr<VideoDialogueHelper> videoDialogueHelper_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<DialogueActorInfo>> scriptOridataArray_;
    std::vector<double> dataHeightArray_;
    std::int64_t currentShowIndex_ = 0;
    std::shared_ptr<ui::Button> dialogButton_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::Button> notesButton_;
    std::shared_ptr<SpeechEvaluationResult> result_;
    bool compareFinished_ = false;
    bool hasShownFirstScript_ = false;
    bool isShowTips_ = false;
    bool listeningCounted_ = false;
    std::int64_t listeningCount_ = 0;
    std::int64_t exitTimes_ = 0;
    double enterTime_ = 0;
    std::int64_t currentPageTotalGold_ = 0;
    std::int64_t currentPageTotalSpeechCredit_ = 0;
    std::int64_t finalFeedbackCount_ = 0;
    bool recorded_ = false;
};
