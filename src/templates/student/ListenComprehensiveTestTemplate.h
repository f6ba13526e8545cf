#pragma once
// ListenComprehensiveTestTemplate: the common base of the student's video and audio listening
// tests. Its sub-questions come from the page's "list" and stand one below the other; the media
// is played by the subclass, which reports each complete play (`playCount`, at most 5) and the
// first start. Until the media has finished once the sub-question pages give no right or wrong
// sounds. After submission the listening text (the transcript) is prepared: sentence by sentence
// with the compare recorder in the study part of a course, so the student reads each sentence
// aloud and gets a spoken score; all at once in a notebook run; otherwise as a plain text with
// footnote buttons. A "Text" switch made by the subclass moves between the text and
// the sub-questions. The page's statistic record carries the listening figures (type 2, speed 1,
// the duration from the subclass).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/media/CompareRecorder.h"
#include "src/templates/student/ComprehensiveTestTemplate.h"

class PLArticleTextViewAnnotation;
class PLTextViewWithDictionaryView;
class SpeechEvaluationResult;
class StudentStepByStepHelper;
namespace ui {
class ImageView;
}

class ListenComprehensiveTestTemplate : public ComprehensiveTestTemplate,
                                        public CompareRecorderDelegate {
  public:
    static constexpr std::int64_t kMaxPlayCount = 5;
    static constexpr const char* kDurationMessage = "听力时长增加了%.2f秒\n(内部版显示)";

    using ComprehensiveTestTemplate::ComprehensiveTestTemplate;
    ~ListenComprehensiveTestTemplate() override;
    std::string className() const override { return "ListenComprehensiveTestTemplate"; }

    // --- Set-up ---
    double getScrollViewOffset() const override;
    void initVariables() override;
    bool isReadingExam() override { return false; }
    // The listening text; none (no count asked) when the page has none.
    std::optional<std::string> getText() override;

    // --- Playing ---
    // Every sub-question page takes answers; the progress title follows.
    virtual void showListeningQuestions();
    // Posts "EnablePlayAudio": the sub-question pages may sound their results from now on.
    void notifyCanPlayAnswerResultAudio();
    // One complete play of the media (counted up to 5); the sub-question sounds open.
    void countCompletePlay();
    // A running recording ends (the media starts).
    void stopRecord();

    // --- Submission and the listening text ---
    void actionAfterAnswerWhenVerticalScroll() override;
    void alterArticleAndQuestions() override;
    // The sentence reader of the study part: one sentence at a time, each read aloud.
    void createTextViewHelper();
    // The notebook's reader: every sentence at once.
    void createTextViewForWrongNote();
    virtual void handleShowNextSentence(const std::string& sentence);
    virtual void showArticleViewOption() {}
    virtual gfx::Color getTextViewTextColor() const;
    virtual double getOffsetWhenNoExplanationImageView() const { return 0; }
    bool hasLogicTree() const;
    // The listening text as shown: without logic-tree markup, or else without footnote lines.
    std::string listeningText() const;

    // --- Results and statistic ---
    void declareGetWrongAnswer() override;
    void fillStatisticData() override;
    virtual void setAudioDurationStatisticInfo();
    void getExamArticleWordCount() override;
    void actionAfterDidFinishRead() override;

    // --- Compare recorder ---
    void customActionsForCompareReocder() override;
    void didRecordBegin() override;
    void didRecordFinish() override;
    void didCompareFinished() override;
    void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& result) override;

    // --- State ---
    std::int64_t playCount() const { return playCount_; }
    bool everAudioPlayedOnce() const { return everAudioPlayedOnce_; }
    double articleViewHeight() const { return articleViewHeight_; }
    std::int64_t speechTotalGold() const { return speechTotalGold_; }
    std::int64_t speechTotalCredit() const { return speechTotalCredit_; }
    bool hasCompareFinish() const { return hasCompareFinish_; }
    bool isShowArticle() const { return isShowArticle_; }
    bool everTextShown() const { return everTextShown_; }
    const std::shared_ptr<PLTextViewWithDictionaryView>& articleView() const {
        return articleView_;
    }
    const std::shared_ptr<StudentStepByStepHelper>& stepByStepHelper() const {
        return stepByStepHelper_;
    }
    const std::shared_ptr<ui::ImageView>& explanationImageView() const {
        return explanationImageView_;
    }
    const std::shared_ptr<PLArticleTextViewAnnotation>& listeningAnnotationTools() const {
        return annotationTools_;
    }
    // Texts handed to the score display (for the result pictures and the rising score).
    std::int64_t shownScoreCount() const { return shownScoreCount_; }
    std::int64_t shownResultCount() const { return shownResultCount_; }

  protected:
    void createCustomView() override;
    void showSpeechResultPicture();

    std::int64_t playCount_ = 0;
    bool everAudioPlayedOnce_ = false;
    double articleViewHeight_ = 0;
    double articleViewHeightOffset_ = 0;
    double articleViewWidthOffset_ = 0;
    std::int64_t speechTotalGold_ = 0;
    std::int64_t speechTotalCredit_ = 0;
    std::shared_ptr<SpeechEvaluationResult> speechResult_;
    bool hasCompareFinish_ = false;
    bool hasStartedReadingStatisticsForExam_ = false;
    bool isShowArticle_ = false;
    bool everTextShown_ = false;
    std::shared_ptr<PLTextViewWithDictionaryView> articleView_;
    std::shared_ptr<ui::ImageView> explanationImageView_;
    std::shared_ptr<StudentStepByStepHelper> stepByStepHelper_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    std::int64_t shownScoreCount_ = 0;
    std::int64_t shownResultCount_ = 0;
};
