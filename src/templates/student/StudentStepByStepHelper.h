#pragma once
// StudentStepByStepHelper: shows the text of an article page one step (sentence or paragraph) at
// a time in a text view of its host page, so that the learner reads each step aloud before the
// next one is offered. It splits the page's text into steps (the logic tree at "//" when there is
// one, else the plain text at its lines), appends one step per "Next", hides the earlier steps
// while the learner records and restores them afterwards, offers "全文" for the whole text at
// once, counts the words revealed one by one, and lays footnote buttons over footnote references.
//
// A plain object: it owns its two buttons and its footnote tools, adds the buttons to the views
// it is given and holds the host page weakly. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"

class PLArticleTextViewAnnotation;
namespace ui {
class Button;
class TextView;
class View;
}  // namespace ui

class StudentStepByStepHelper : public std::enable_shared_from_this<StudentStepByStepHelper> {
  public:
    static constexpr const char* kHelpKey = "read_next_sentence";
    static constexpr const char* kNextTitle = "Next";
    static constexpr const char* kShowAllTitle = "全文";

    static std::shared_ptr<StudentStepByStepHelper>
    initWithTextView_info_limitedHeight_containerView(
        const std::shared_ptr<ui::TextView>& textView, const base::Value& info,
        double limitedHeight, const std::shared_ptr<ui::View>& containerView);
    StudentStepByStepHelper(std::shared_ptr<ui::TextView> textView, base::Value info,
                            double limitedHeight, std::weak_ptr<ui::View> containerView);
    ~StudentStepByStepHelper();

    void showFirstSentence() { showNextSentence(); }
    void showNextSentence();
    void showNextSentenceNeedBlock(bool report);
    void showAllSentences();
    // A recording begins: only the last step stays visible.
    void showCurrentSentence();
    // The recording has finished: every revealed step again, "Next" and "全文" while steps remain.
    void showAllShownSentence();
    bool canShowNext() const { return !sentenceList_.empty(); }
    base::Range getCurrentSentenceRange() const;
    std::int64_t getStepByStepReadWordsCount() const {
        return hasRealShownSentence_ ? readWordsCount_ : 0;
    }
    void updateReadWordsCountWithText(const std::string& text);
    void checkShowHelp();
    void hideHelpView();
    void addAnnotations();
    // Hands the current footnote block to the footnote tools.
    void setDidShowNotes();
    void placeNextSentenceButton();

    // --- Properties ---
    bool hasShownAllSentence() const { return hasShownAllSentence_; }
    bool onlyOneSentence() const { return onlyOneSentence_; }
    bool shownAllSentencesByForceButtonClicked() const {
        return shownAllSentencesByForceButtonClicked_;
    }
    bool hasRealShownSentence() const { return hasRealShownSentence_; }
    void setHasRealShownSentence(bool v) { hasRealShownSentence_ = v; }
    double limitedHeight() const { return limitedHeight_; }
    void setLimitedHeight(double v) { limitedHeight_ = v; }
    void setDidShowNextSentence(std::function<void(const std::string&)> block) {
        didShowNextSentence_ = std::move(block);
    }
    void setDidShowNotesBlock(std::function<void()> block) { didShowNotes_ = std::move(block); }
    const std::shared_ptr<ui::Button>& nextSentenctButton() const { return nextSentenctButton_; }
    const std::shared_ptr<ui::Button>& showAllButton() const { return showAllButton_; }
    const std::shared_ptr<ui::View>& helpBackView() const { return helpBackView_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::vector<gfx::AttributedString>& oriSentenceList() const { return oriSentenceList_; }
    std::size_t remainingCount() const { return sentenceList_.size(); }
    std::int64_t sentenceCount() const { return sentenceCount_; }
    std::int64_t readWordsCount() const { return readWordsCount_; }
    const std::shared_ptr<PLArticleTextViewAnnotation>& annotationTools() const {
        return annotationTools_;
    }

    // The steps of a page (exposed for the hosts' tests).
    static std::vector<gfx::AttributedString> stepsForInfo(const base::Value& info,
                                                           const gfx::Font& font);
    static gfx::Font fontForDevice();

  private:
    void getSentenceList();
    void createNextSentenceButton();
    void createShowAllSentenceButton();
    void setButtonsVisible(bool visible);

    std::shared_ptr<ui::TextView> textView_;
    std::weak_ptr<ui::View> containerView_;
    base::Value info_;
    double limitedHeight_ = 0;
    gfx::Font font_;
    std::vector<gfx::AttributedString> sentenceList_;
    std::vector<gfx::AttributedString> oriSentenceList_;
    std::int64_t sentenceCount_ = 0;
    gfx::AttributedString currentAttributeString_;
    gfx::AttributedString originalAttributeString_;
    std::shared_ptr<PLArticleTextViewAnnotation> annotationTools_;
    std::int64_t readWordsCount_ = 0;
    std::shared_ptr<ui::View> helpBackView_;
    std::shared_ptr<ui::Button> nextSentenctButton_;
    std::shared_ptr<ui::Button> showAllButton_;
    bool hasShownAllSentence_ = false;
    bool onlyOneSentence_ = false;
    bool shownAllSentencesByForceButtonClicked_ = false;
    bool hasRealShownSentence_ = false;
    std::function<void(const std::string&)> didShowNextSentence_;
    std::function<void()> didShowNotes_;
};
