#pragma once
// LearnArticleTemplate: the self-study page of an article (course page types 501 to 503). The
// student watches a video (501) or hears an audio clip (502), then reveals the text with "Text",
// sentence by sentence, and reads each sentence aloud into the compare recorder, whose target is
// always the sentence just revealed. A pure reading article (503) shows its whole text at once
// and times the reading. The page feeds the article reading and listening statistics and the
// word statistics; a video article sends a behaviour record when it goes away.
//
// The listening statistic is saved once per showing: on the bar's next-page button, on "Learn New
// Words" or on the first swipe that begins, counting at most five complete plays plus the
// current position.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Font.h"
#include "src/Common/tools/PageType.h"
#include "src/templates/student/SelfStudyTemplate.h"

class ArticleLearningStatisticHelper;
class FullScreenMoviePlayerHelper;
class MoviePlayerView;
class PelinorAudioPlayer;
class PLTextViewWithDictionaryView;
class SpeechEvaluationResult;
class StudentStepByStepHelper;
namespace ui {
class ImageView;
}

class LearnArticleTemplate : public SelfStudyTemplate {
  public:
    static constexpr const char* kTextTitle = "Text";
    static constexpr const char* kLearnWordsTitle = "Learn New Words";
    static constexpr std::int64_t kVideo = pageTypeNumber(PageType::MultiMediaStudy),
                                  kAudio = pageTypeNumber(PageType::MultiMediaStudyAlt),
                                  kReading = pageTypeNumber(PageType::MultiMediaStudyAlt2);
    static constexpr std::int64_t kMaxPlayCount = 5;

    static std::shared_ptr<LearnArticleTemplate> create(const gfx::Rect& frame,
                                                        const base::Value& info);
    using SelfStudyTemplate::SelfStudyTemplate;
    ~LearnArticleTemplate() override;
    std::string className() const override { return "LearnArticleTemplate"; }

    // --- Frame hooks ---
    void whenPageTransitionFinished() override;
    void customActionsForCompareReocder() override;
    void createQuestionMark() override;
    void placeQuestionMark() override;
    void showAnswer() override;
    bool canShowFirstHelp() const override { return canShowOwnHelp_; }
    bool canShowChangeModeHelp() const override;
    void addGesture() override { addSwipeGesture(); }
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // --- Recorder ---
    void didRecordBegin() override;
    void didCompareBegin() override;
    void didRecordFinish() override;
    void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;
    void didCompareFinished() override;

    // --- Own operations ---
    bool needShowQuestionMarkButton() const { return type_ == kVideo || type_ == kAudio; }
    bool needShowListeningPrompt() const { return needShowQuestionMarkButton(); }
    void showListeningPrompt();
    void beginToLearnWords();
    void handleShowNextSentence(const std::string& sentence);
    void handleDidShownTips() { isExpandTips_ = true; }
    void handleMoviePlayerDidExitFullscrren();
    void handleMoviePlayerSoughtBackward();
    void whenMoviePlayFinished();
    void doArticleStatisticForAudio() { whenMoviePlayFinished(); }
    void stopRecord();
    void pausePlayer();
    // Seconds listened (0 for a reading article or without media).
    double listenedSeconds();
    void checkListeningStatistic();
    void handleSwipeLeft();
    void clear() override;
    // The video record sent when the page goes (built now).
    base::Value videoRecord() const;

    // --- State ---
    std::int64_t type() const { return type_; }
    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<PLTextViewWithDictionaryView>& textWithDictionaryView() const {
        return textWithDictionaryView_;
    }
    const std::shared_ptr<StudentStepByStepHelper>& stepByStepHelp() const {
        return stepByStepHelp_;
    }
    const std::shared_ptr<ArticleLearningStatisticHelper>& articleLearningStatisticHelper() const {
        return articleLearningStatisticHelper_;
    }
    const std::shared_ptr<ui::Button>& learnWordsButton() const { return learnWordsButton_; }
    const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
    std::int64_t playCount() const { return playCount_; }
    bool everAudioPlayedOnce() const { return everAudioPlayedOnce_; }
    bool everTextShown() const { return everTextShown_; }
    bool isExpandTips() const { return isExpandTips_; }
    bool hasCheckedListeningStatistics() const { return hasCheckedListeningStatistics_; }
    std::int64_t currentPageTotalCoin() const { return currentPageTotalCoin_; }
    std::int64_t currentpageTotalCredit() const { return currentpageTotalCredit_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    std::int64_t listeningSaves() const { return listeningSaves_; }
    std::int64_t fullFeedbackCount() const { return fullFeedbackCount_; }

  protected:
    void createCustomView() override;

  private:
    void initMememberVariables();
    void initUI();
    void createContentByTemplateType();
    void createSelfVideoStudyContent();
    void createSelfReadingWithVoiceStudyContent();
    void createSelfPureReadingStudyContent();
    void createTextView();
    void createStepByStepHelper();
    void handleTextDisplay();
    void showFullResult();

    std::int64_t type_ = 0;
    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<FullScreenMoviePlayerHelper> fullScreenMoviewPlayerHelper_;
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<PLTextViewWithDictionaryView> textWithDictionaryView_;
    std::shared_ptr<StudentStepByStepHelper> stepByStepHelp_;
    std::shared_ptr<ArticleLearningStatisticHelper> articleLearningStatisticHelper_;
    std::shared_ptr<ui::Button> learnWordsButton_;
    std::shared_ptr<ui::ImageView> rightArrowImageView_;
    gfx::Font font_;
    double refOffsetY_ = 0;
    double textHeightCoff_ = 0;
    double adjustWidthCoff_ = 0.9;
    bool canShowOwnHelp_ = false;
    bool everAudioPlayedOnce_ = false;
    std::int64_t playCount_ = 0;
    bool everTextShown_ = false;
    bool isExpandTips_ = false;
    bool hasCheckedListeningStatistics_ = false;
    bool hasCompareFinish_ = false;
    bool recognizeFinish_ = false;
    std::shared_ptr<SpeechEvaluationResult> speechResult_;
    base::Value recognizedResultArray_ = base::Value::array();
    base::Value audioCreditArray_ = base::Value::array();
    base::Value audioGoldArray_ = base::Value::array();
    std::int64_t currentPageTotalCoin_ = 0;
    std::int64_t currentpageTotalCredit_ = 0;
    double enterTime_ = 0;
    std::int64_t exitTimes_ = 0;
    std::int64_t listeningSaves_ = 0;
    std::int64_t fullFeedbackCount_ = 0;
};
