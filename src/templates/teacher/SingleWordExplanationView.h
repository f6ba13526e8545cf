#pragma once
// SingleWordExplanationView: the full-page card of a one-card word page: a centred picture on a
// white page and a sentence panel that slides in from the top or bottom edge (by the user's
// word-position setting), with plus and minus buttons to step through further example sentences.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/WordExplanationWithMenuView.h"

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

class SingleWordExplanationView : public WordExplanationWithMenuView {
  public:
    static std::shared_ptr<SingleWordExplanationView> create(
        std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame,
        std::weak_ptr<SingleWordExplanationViewDelegate> delegate);
    using WordExplanationWithMenuView::WordExplanationWithMenuView;
    std::string className() const override { return "SingleWordExplanationView"; }

    // Slides the panel in or out, then runs didAlterInfo.
    void alterInfo();
    void alterInfo(std::function<void()> completion);
    void showSentenceWithAnimation(std::function<void()> completion);
    void hideSentenceWithAnimation(std::function<void()> completion);
    void plus();
    void minus();
    void showAll();

    void setDelegate(std::weak_ptr<SingleWordExplanationViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setDidAlterInfo(std::function<void()> block) { didAlterInfo_ = std::move(block); }

    bool showExplanation() const { return showExplanation_; }
    const std::shared_ptr<ui::View>& textBaseView() const { return textBaseView_; }
    const std::vector<std::string>& sentenceList() const { return sentenceList_; }
    int currentSentenceIndex() const { return currentSentenceIndex_; }
    const std::shared_ptr<ui::Button>& plusButton() const { return plusButton_; }
    const std::shared_ptr<ui::Button>& minusButton() const { return minusButton_; }
    int wordsDisplayPosition() const { return wordsDisplayPosition_; }

  protected:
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
