#pragma once
// ClozeTextReadingViewHelper: the styled passage of a cloze page's text view. It keeps the
// passage as the user has filled it and the passage with every right answer, knows what each
// blank holds now (its marker "___(n)" or "__n__", then the latest filling "word(n)"), and
// shows the blanks and fillings in gold, the latest filling in a semibold face, and after
// submission each blank green or red. The template owns it; it holds its text view weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/AttributedString.h"

namespace ui {
class TextView;
}

class ClozeTextReadingViewHelper {
  public:
    static std::shared_ptr<ClozeTextReadingViewHelper> initWithTextView(
        const std::shared_ptr<ui::TextView>& textView);
    explicit ClozeTextReadingViewHelper(const std::shared_ptr<ui::TextView>& textView);

    // Shows the view's own text again without styling; the first call also takes that text as
    // the passage, empties the lists and makes the base style (black on clear in the view's font).
    void setText();
    // `text` in the base style with the first occurrence of each entry of `list` in green
    // (`isForFullRight`) or gold, in the view's font.
    gfx::AttributedString getAttributeStringWithIndicator_indicatorList_isForFullRight(
        const std::string& text, const std::vector<std::string>& list, bool isForFullRight) const;
    // Replaces every occurrence of `indicator` (any case) in the all-right passage
    // (`isForFullRight`) or the user's passage, and returns that passage styled, the new content
    // green, or gold and semibold. nullopt, and nothing changed, when `indicator` is not there.
    std::optional<gfx::AttributedString> getAttrStringWithReplaceText_indicator_isForFullRight(
        const std::string& replaceText, const std::string& indicator, bool isForFullRight);
    // Blank `index` now holds `replaceText` (it held `indicator`); the user's passage shows it
    // and scrolls to just after it.
    void replaceText_withIndicator_indicatorIndex(const std::string& replaceText,
                                                  const std::string& indicator, size_t index);
    // The user's passage with every blank's content in gold.
    void stressIndicator();
    // The result by blank: 0 right (green), anything else wrong (red); blanks past the list keep
    // the base style. Shown and kept for showAnswerResultText.
    void showResult(const std::vector<std::int64_t>& answerResults);
    // The kept all-right or result passage, at the current scroll position; nothing before one
    // was made.
    void showRightFullText();
    void showAnswerResultText();
    // Scrolls the view so that the character after the first `content` of the user's passage is
    // in sight.
    void scrollToShowEndOf(const std::string& content);

    std::shared_ptr<ui::TextView> targetTextView() const { return targetTextView_.lock(); }
    const std::string& originalText() const { return originalText_; }
    const std::string& originalTextForFullRight() const { return originalTextForFullRight_; }
    const gfx::TextAttributes& attr() const { return attr_; }
    std::vector<std::string>& indicatorList() { return indicatorList_; }
    const std::vector<std::string>& indicatorList() const { return indicatorList_; }
    const std::vector<std::string>& rightIndicatorList() const { return rightIndicatorList_; }
    const std::optional<gfx::Font>& stressFont() const { return stressFont_; }
    void setStressFont(std::optional<gfx::Font> font) { stressFont_ = std::move(font); }
    const std::optional<gfx::AttributedString>& rightFullText() const { return rightFullText_; }
    void setRightFullText(std::optional<gfx::AttributedString> text) {
        rightFullText_ = std::move(text);
    }
    const std::optional<gfx::AttributedString>& answerResultText() const {
        return answerResultText_;
    }
    // Kept for the templates; the helper itself does not read it.
    std::int64_t stressOmitNumber() const { return stressOmitNumber_; }
    void setStressOmitNumber(std::int64_t n) { stressOmitNumber_ = n; }

    static const gfx::Color& markerColor();  // #F0B800: blanks and fillings
    static const gfx::Color& rightColor();   // #66B132
    static const gfx::Color& wrongColor();   // #FF2712

  private:
    gfx::Font viewFont() const;
    void show(const gfx::AttributedString& text, bool keepOffset);

    std::weak_ptr<ui::TextView> targetTextView_;
    bool captured_ = false;
    std::string originalText_;
    std::string originalTextForFullRight_;
    gfx::TextAttributes attr_;
    std::vector<std::string> indicatorList_;
    std::vector<std::string> rightIndicatorList_;
    std::optional<gfx::Font> stressFont_;
    std::optional<gfx::AttributedString> rightFullText_;
    std::optional<gfx::AttributedString> answerResultText_;
    std::int64_t stressOmitNumber_ = 0;
};
