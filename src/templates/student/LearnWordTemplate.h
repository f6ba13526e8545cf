#pragma once
// LearnWordTemplate: the self-study page of one word card. It shows the card's picture, plays the
// example sentence, lets the student reveal the sentence ("Words") and expand the notes ("Notes":
// translation, headword, phonetic transcription and the headword's own audio), then practise in
// the run's study mode: read aloud or recite the sentence into the compare recorder, or spell the
// headword with the spelling exercise. A right-first-time spelling earns 10 coins and turns the
// page after the coin animation; a spelling with a wrong tap turns it without coins after the
// answer's enlargement. When the page goes away it adds to the run's listening record and sends
// its behaviour record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/AttributedString.h"
#include "media/AudioDelegates.h"
#include "src/templates/student/ScoreBoard.h"
#include "src/templates/student/SelfStudyTemplate.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class LearnWordView;
class PLEAudioManager;
class PLTextViewWithDictionaryView;
class SpeechEvaluationResult;

class LearnWordTemplate : public SelfStudyTemplate,
                          public media::AudioPlayerDelegate,
                          public ScoreBoardDelegate {
  public:
    static constexpr const char* kHelpKey = "HasShownLearnWordView";
    static constexpr const char* kWordsTitle = "Words";
    static constexpr const char* kNotesTitle = "Notes";
    static constexpr std::int64_t kSpellCoins = 10;
    static constexpr double kWordsSeconds = 0.5;
    static constexpr double kModeSeconds = 0.6;
    static constexpr double kSpellPanelSeconds = 0.4;

    static std::shared_ptr<LearnWordTemplate> create(const gfx::Rect& frame,
                                                     const base::Value& info);
    using SelfStudyTemplate::SelfStudyTemplate;
    ~LearnWordTemplate() override;
    std::string className() const override { return "LearnWordTemplate"; }

    // --- Frame and base hooks ---
    void whenPageTransitionFinished() override;
    void customActionsForCompareReocder() override;
    void createQuestionMark() override;
    void placeQuestionMark() override;
    void showAnswer() override;
    void beginStatistic() override;
    void checkHelp() override;
    void hideHelpBackView() override;
    void addGesture() override;
    // The engine's clear: the page's sounds stop.
    void clear() override;

    // --- Recorder, audio, score board ---
    void didRecordBegin() override;
    void didRecordFinish() override;
    void didCompareFinished() override;
    void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;
    void audioPlayerDidFinishPlaying_successfully(media::AudioPlayer& player,
                                                  bool successfully) override;
    void didFinishAddScoreAnimation() override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // --- Own operations ---
    void playVoice();
    void playSentenceVoice();
    void playWordVoice();
    void keyButtonClicked();
    void showFullText();
    void showSentenceOnly();
    void actionsAfterRecordFinished();
    void handleDidChangeStudyMode(const base::Value& mode);
    void startToSpell();
    void createSpellView();
    void backToMainContentView();
    void actionByDidFinishedIsRight(bool isRight);
    void addCoin(std::int64_t coins);
    void goToNextPage();
    // The behaviour record the page sends when it goes away (built now, without the visit count).
    base::Value learnWordCollectionData() const;

    // --- For the course screen and tests ---
    std::string studyMode() const;
    const std::shared_ptr<ui::ImageView>& explanationImage() const { return explanationImage_; }
    const std::shared_ptr<ui::View>& pictureView() const { return pictureView_; }
    const std::shared_ptr<ui::View>& mainContentView() const { return mainContentView_; }
    const std::shared_ptr<PLTextViewWithDictionaryView>& refTextView() const {
        return refTextView_;
    }
    const std::shared_ptr<ui::Button>& keyButton() const { return keyButton_; }
    const std::shared_ptr<ui::Button>& wordPlayButton() const { return wordPlayButton_; }
    const std::shared_ptr<ui::Button>& spellButton() const { return spellButton_; }
    const std::shared_ptr<ui::View>& spellView() const { return spellView_; }
    const std::shared_ptr<ui::Button>& spellBackBtn() const { return spellBackBtn_; }
    const std::shared_ptr<LearnWordView>& learnWordView() const { return learnWordView_; }
    const std::shared_ptr<ScoreBoard>& scoreBoard() const { return scoreBoard_; }
    bool hasShownWords() const { return hasShownWords_; }
    bool hasShownNotes() const { return hasShownNotes_; }
    bool isInterrupt() const { return isInterrupt_; }
    bool isAudioEverPlayedOnce() const { return isAudioEverPlayedOnce_; }
    bool isRecording() const { return isRecording_; }
    bool isRight() const { return isRight_; }
    bool slidingToNext() const { return slidingToNext_; }
    std::int64_t speechScore() const { return speechScore_; }
    std::int64_t currentPageTotalCoin() const { return currentPageTotalCoin_; }
    std::int64_t sentenceListeningCount() const { return sentenceListeningCount_; }
    std::int64_t coreWordListeningCount() const { return coreWordListeningCount_; }
    std::int64_t phraseListeningCount() const { return phraseListeningCount_; }
    const base::Value& audioCreditArray() const { return audioCreditArray_; }
    const std::shared_ptr<SpeechEvaluationResult>& speechResult() const { return speechResult_; }
    // Full feedbacks shown so far (one per attempt, when both comparison and recognition ended).
    std::int64_t fullFeedbackCount() const { return fullFeedbackCount_; }

  protected:
    void createCustomView() override;

  private:
    std::string text(const char* key) const;
    void showFullResult();
    void applyModeOpacities(bool animated);
    void createScoreBoard();
    void learnWordCollectionRelated();
    void recordListening();
    void sizeTextViewToFit();

    std::shared_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<ui::ImageView> explanationImage_;
    std::shared_ptr<ui::View> pictureView_;  // the picture, or the white stand-in
    std::shared_ptr<ui::View> bottomView_;
    std::shared_ptr<ui::View> mainContentView_;
    std::shared_ptr<PLTextViewWithDictionaryView> refTextView_;
    gfx::AttributedString oriTextAttributeString_;
    std::shared_ptr<ui::Button> keyButton_;
    std::shared_ptr<ui::Button> wordPlayButton_;
    std::shared_ptr<ui::Button> spellButton_;
    std::shared_ptr<ui::View> spellView_;
    std::shared_ptr<ui::Button> spellBackBtn_;
    std::shared_ptr<ui::Button> spellPlayBtn_;
    std::shared_ptr<LearnWordView> learnWordView_;
    std::shared_ptr<ScoreBoard> scoreBoard_;
    std::shared_ptr<SpeechEvaluationResult> speechResult_;
    base::Value recognizedResultArray_ = base::Value::array();
    base::Value audioCreditArray_ = base::Value::array();
    base::Value audioGoldArray_ = base::Value::array();
    std::int64_t speechScore_ = 0;
    std::int64_t currentPageTotalCoin_ = 0;
    std::int64_t sentenceListeningCount_ = 0;
    std::int64_t coreWordListeningCount_ = 0;
    std::int64_t phraseListeningCount_ = 0;
    std::int64_t fullFeedbackCount_ = 0;
    bool isAudioEverPlayedOnce_ = false;
    bool isInterrupt_ = false;
    bool hasShownWords_ = false;
    bool hasShownNotes_ = false;
    bool isRight_ = false;
    bool isRecording_ = false;
    bool playingWords_ = false;
    bool hasCompareFinish_ = false;
    bool recognizeFinish_ = false;
    bool slidingToNext_ = false;
    bool hasSlideToNext_ = false;
    bool cleared_ = false;
    double textViewLimitHeight_ = 0;
    double enterTime_ = 0;
    std::int64_t exitTimes_ = 0;
};
