#pragma once
// WordExplanationWithMenuView: the word card of pages of two to four cards. Its sentence is plain
// text in a selectable, non-editable text view (so the selection menu can be used on it), and a
// tap on the word flips the card.

#include <memory>
#include <string>

#include "src/templates/teacher/WordExplanationView.h"
#include "ui/TextView.h"

class WordExplanationWithMenuView : public WordExplanationView, public ui::TextViewDelegate {
  public:
    static std::shared_ptr<WordExplanationWithMenuView> create(
        std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame);
    using WordExplanationView::WordExplanationView;
    ~WordExplanationWithMenuView() override;
    std::string className() const override { return "WordExplanationWithMenuView"; }

    const std::shared_ptr<ui::TextView>& sentenceWithMenuTextView() const {
        return sentenceWithMenuTextView_;
    }

    void setLayoutMode(int mode) override;
    void setImageEffect() override;
    // Closes the selection menu first, then records and plays.
    void playSound() override;

    // ui::TextViewDelegate: the sentence can be selected, never edited.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;

  protected:
    void setUp() override;
    void setSentencetextView() override;
    void setSentence() override {}
    virtual void resetTextViewHeightLimit() {}
    void resetSentenceFrameWhenZoomedIn() override;
    void restoreSentenceFrame() override;

    std::shared_ptr<ui::TextView> sentenceWithMenuTextView_;
};
