#pragma once
// WordExplanationWithMenuView: the word card of pages of two to four cards. Its sentence is plain
// text in a selectable, non-editable text view (so the selection menu can be used on it), and a
// tap on the word flips the card.

#include <memory>
#include <string>

#include "src/templates/teacher/WordExplanationView.h"

class WordExplanationWithMenuView : public WordExplanationView {
  public:
    static std::shared_ptr<WordExplanationWithMenuView> create(
        std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame);
    using WordExplanationView::WordExplanationView;
    std::string className() const override { return "WordExplanationWithMenuView"; }

    const std::shared_ptr<ui::TextView>& sentenceWithMenuTextView() const {
        return sentenceWithMenuTextView_;
    }

  protected:
    std::shared_ptr<ui::TextView> sentenceWithMenuTextView_;
};
