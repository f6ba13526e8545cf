#pragma once
// SingleWordExplanationView: the full-page card of a one-card word page: a centred picture on a
// white page and a sentence panel that slides in from the top or bottom edge (by the user's
// word-position setting), with plus and minus buttons to step through further example sentences.
// A tap anywhere on the page that is not a control, picture, label or text plays the current sound.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/WordExplanationWithMenuView.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class Button;
}

// Told when the sentence panel shows (its rectangle in the card's parent's coordinates) and hides.
class SingleWordExplanationViewDelegate {
  public:
    virtual ~SingleWordExplanationViewDelegate() = default;
    virtual void didShowSentence(const gfx::Rect& panelRect) { (void)panelRect; }
    virtual void didHideSentence() {}
};

class SingleWordExplanationView : public WordExplanationWithMenuView,
                                  public ui::GestureRecognizerDelegate {
  public:
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kAutoPronounceDelay = 0.5;

    // The delegate is known before the set-up runs: the set-up may already tell it things.
    static std::shared_ptr<SingleWordExplanationView> create(
        std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame,
        std::weak_ptr<SingleWordExplanationViewDelegate> delegate);
    SingleWordExplanationView(const gfx::Rect& frame, std::shared_ptr<WordExplanationInfo> info,
                              std::weak_ptr<SingleWordExplanationViewDelegate> delegate)
        : WordExplanationWithMenuView(frame, std::move(info)), delegate_(std::move(delegate)) {}
    std::string className() const override { return "SingleWordExplanationView"; }

    // Slides the panel in or out, then runs didAlterInfo. `button` (may be null) takes no touches
    // while the panel slides.
    void alterInfo();
    void alterInfo(std::function<void()> completion);
    void alterInfo(const std::shared_ptr<ui::View>& button, std::function<void()> completion);
    void showSentenceWithAnimation(std::function<void()> completion);
    void showSentenceWithAnimation(const std::shared_ptr<ui::View>& button,
                                   std::function<void()> completion);
    void hideSentenceWithAnimation(std::function<void()> completion);
    void hideSentenceWithAnimation(const std::shared_ptr<ui::View>& button,
                                   std::function<void()> completion);
    void plus();
    void minus();
    void showAll();

    void setDelegate(std::weak_ptr<SingleWordExplanationViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setDidAlterInfo(std::function<void()> block) { didAlterInfo_ = std::move(block); }

    bool showExplanation() const { return showExplanation_; }
    const std::shared_ptr<ui::View>& textBaseView() const { return textBaseView_; }
    const std::shared_ptr<ui::View>& sentenceBk() const { return sentenceBk_; }
    const std::vector<std::string>& sentenceList() const { return sentenceList_; }
    const std::vector<std::string>& sentenceVoiceList() const { return sentenceVoiceList_; }
    int currentSentenceIndex() const { return currentSentenceIndex_; }
    const std::shared_ptr<ui::Button>& plusButton() const { return plusButton_; }
    const std::shared_ptr<ui::Button>& minusButton() const { return minusButton_; }
    int wordsDisplayPosition() const { return wordsDisplayPosition_; }
    // The panel's centre out of sight and in its shown place (card coordinates).
    gfx::Point panelHiddenCenter() const;
    gfx::Point panelShownCenter() const;

    void playSound() override;
    void playSentenceSound() override;
    void setImageEffect() override {}

    // ui::GestureRecognizerDelegate, for the page-wide tap.
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;

  protected:
    void setUp() override;
    void createBkView() override;
    void setWordFontSize() override;
    double getTextWidth() override;
    double getTransitionTextWidth() override;
    void setExplanationImagePosition() override;
    void resetTextViewHeightLimit() override;
    void setTextViewPosition() override;
    void setExplanationTextPosition() override;
    void addDoubleTap() override {}

    // The longer side of the main screen.
    double getViewWidth() const;
    void setFuncButtonPosition();
    void setButtonStatus();
    void resetSentence();
    void tellDelegateShownPanel();

    std::weak_ptr<SingleWordExplanationViewDelegate> delegate_;
    std::function<void()> didAlterInfo_;
    std::shared_ptr<ui::View> textBaseView_;
    std::shared_ptr<ui::View> sentenceBk_;
    bool showExplanation_ = false;
    std::vector<std::string> sentenceList_;
    std::vector<std::string> sentenceVoiceList_;
    int currentSentenceIndex_ = 0;
    std::shared_ptr<ui::Button> plusButton_;
    std::shared_ptr<ui::Button> minusButton_;
    int wordsDisplayPosition_ = 0;
};
