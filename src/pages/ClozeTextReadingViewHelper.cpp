/*
 * Keeps the passages as plain UTF-8 strings and builds a fresh styled string from them for each
 * change. setText comes first, as its first call resets the passages and both lists; replacements
 * then edit a passage by byte offsets, and those offsets become UTF-16 ranges for styling and
 * scrolling. Highlights are found by searching for the text of the list entries, so indicatorList_
 * has to stay in step with originalText_. Except for setText, text reaches the view through
 * show().
 */
#include "src/pages/ClozeTextReadingViewHelper.h"

#include <algorithm>

#include "base/Strings.h"
#include "ui/TextView.h"

namespace {

// Byte offsets of the first case-insensitive `part` in `text` at or after byte `from`.
std::optional<std::pair<size_t, size_t>> findAnyCase(const std::string& text,
                                                     const std::string& part, size_t from = 0) {
    // An empty part counts as not found. A start equal to the text's size is allowed, because a
    // replacement loop ends up there when the last match closes the passage.
    if (part.empty() || from > text.size()) return std::nullopt;
    const std::string_view rest = std::string_view(text).substr(from);
    const base::Range r = base::rangeOf(rest, part, base::CaseInsensitive);
    if (!r.found()) return std::nullopt;
    // The search reports UTF-16 positions within `rest`, so they are turned into bytes and moved
    // on by `from`. For "__1__" in "é __1__" the range starts at 2 and ends at 7, which gives
    // bytes 3 and 8, since "é" takes two bytes.
    const size_t begin = from + base::utf8OffsetForUtf16Index(rest, r.location);
    const size_t end = from + base::utf8OffsetForUtf16Index(rest, r.end());
    return std::make_pair(begin, end);
}

// Converts both ends rather than the length, because bytes and UTF-16 units differ outside ASCII.
// In "é __1__", byte 3 with length 5 gives {2, 5}, while byte 0 with length 2 gives {0, 1}.
base::Range utf16RangeOf(const std::string& text, size_t beginByte, size_t lengthBytes) {
    const size_t location = base::utf16IndexForUtf8Offset(text, beginByte);
    const size_t end = base::utf16IndexForUtf8Offset(text, beginByte + lengthBytes);
    return {location, end - location};
}

}  // namespace

const gfx::Color& ClozeTextReadingViewHelper::markerColor() {
    static const gfx::Color c = gfx::Color::fromRGB255(240, 184, 0);
    return c;
}
const gfx::Color& ClozeTextReadingViewHelper::rightColor() {
    static const gfx::Color c = gfx::Color::fromRGB255(102, 177, 50);
    return c;
}
const gfx::Color& ClozeTextReadingViewHelper::wrongColor() {
    static const gfx::Color c = gfx::Color::fromRGB255(255, 39, 18);
    return c;
}

std::shared_ptr<ClozeTextReadingViewHelper> ClozeTextReadingViewHelper::initWithTextView(
    const std::shared_ptr<ui::TextView>& textView) {
    return std::make_shared<ClozeTextReadingViewHelper>(textView);
}

ClozeTextReadingViewHelper::ClozeTextReadingViewHelper(
    const std::shared_ptr<ui::TextView>& textView)
    : targetTextView_(textView) {}

gfx::Font ClozeTextReadingViewHelper::viewFont() const {
    // The face the passage was captured in (what the view reports may follow the styled text),
    // at the view's current size: a pinch that enlarged the passage must outlast the next answer.
    auto view = targetTextView();
    if (attr_.font) return view ? attr_.font->withSize(view->font().pointSize()) : *attr_.font;
    if (view) return view->font();
    return gfx::Font();
}

void ClozeTextReadingViewHelper::setText() {
    auto view = targetTextView();
    if (!view) return;
    const std::string text = view->text();
    view->setText(text);
    // Without this stop a later call would take the filled passage as the original and drop the
    // lists that say what each blank holds.
    if (captured_) return;
    captured_ = true;
    originalText_ = text;
    originalTextForFullRight_ = text;
    indicatorList_.clear();
    rightIndicatorList_.clear();
    attr_ = {};
    attr_.foregroundColor = gfx::Color::black();
    attr_.backgroundColor = gfx::Color::clear();
    attr_.font = view->font();
}

gfx::AttributedString
ClozeTextReadingViewHelper::getAttributeStringWithIndicator_indicatorList_isForFullRight(
    const std::string& text, const std::vector<std::string>& list, bool isForFullRight) const {
    gfx::TextAttributes base = attr_;
    base.font = viewFont();
    gfx::AttributedString styled(text, base);
    gfx::TextAttributes mark;
    mark.foregroundColor = isForFullRight ? rightColor() : markerColor();
    mark.font = viewFont();
    // Since fillings carry their question number, two blanks answered with the same word stay
    // separate entries: "is(1)" and "is(2)" each find their own place.
    for (const auto& entry : list) {
        if (auto at = findAnyCase(text, entry))
            styled.addAttributes(mark, utf16RangeOf(text, at->first, at->second - at->first));
    }
    return styled;
}

std::optional<gfx::AttributedString>
ClozeTextReadingViewHelper::getAttrStringWithReplaceText_indicator_isForFullRight(
    const std::string& replaceText, const std::string& indicator, bool isForFullRight) {
    // A reference, so the move at the end of the replacement updates the member itself and the
    // next replacement builds on this one.
    std::string& passage = isForFullRight ? originalTextForFullRight_ : originalText_;
    const auto first = findAnyCase(passage, indicator);
    if (!first) return std::nullopt;

    std::string replaced;
    size_t at = 0;
    // Searches the unchanged passage and resumes after each match, so inserted text is not
    // searched again even if it contains the indicator. With "a __1__ b __1__" and "is(1)" the
    // matches are bytes 2 to 7 and 10 to 15, and the result is "a is(1) b is(1)".
    for (auto hit = first; hit; hit = findAnyCase(passage, indicator, at)) {
        replaced.append(passage, at, hit->first - at);
        replaced += replaceText;
        at = hit->second;
    }
    replaced.append(passage, at);
    passage = std::move(replaced);

    gfx::TextAttributes style;
    const std::vector<std::string>* list = &indicatorList_;
    if (isForFullRight) {
        // The all-right list grows here, without duplicates. The user's list is not changed in
        // this method: replaceText_withIndicator_indicatorIndex has already stored the new filling
        // by the time it calls.
        if (std::find(rightIndicatorList_.begin(), rightIndicatorList_.end(), replaceText) ==
            rightIndicatorList_.end())
            rightIndicatorList_.push_back(replaceText);
        style.foregroundColor = rightColor();
        style.font = viewFont();
        list = &rightIndicatorList_;
    } else {
        style.foregroundColor = markerColor();
        const gfx::Font font = viewFont();
        // Takes the face from the stress font but the size from the view, so the emphasised
        // filling matches the text around it after a zoom.
        style.font = stressFont_ ? gfx::Font(stressFont_->fontName(), font.pointSize()) : font;
    }
    gfx::AttributedString styled = getAttributeStringWithIndicator_indicatorList_isForFullRight(
        passage, *list, isForFullRight);
    // Applied after the list's styling so that the stress face replaces the ordinary font there.
    // The offset found in the old passage still holds, because nothing before the first match has
    // changed.
    styled.addAttributes(style, utf16RangeOf(passage, first->first, replaceText.size()));
    return styled;
}

void ClozeTextReadingViewHelper::show(const gfx::AttributedString& text, bool keepOffset) {
    auto view = targetTextView();
    if (!view) return;
    // Read before the text is set, so that the old position can be put back afterwards.
    const gfx::Point offset = view->contentOffset();
    view->setAttributedText(text);
    if (keepOffset) view->setContentOffset_animated(offset, false);
}

void ClozeTextReadingViewHelper::scrollToShowEndOf(const std::string& content) {
    auto view = targetTextView();
    const auto at = findAnyCase(originalText_, content);
    if (!view || !at) return;
    const base::Range r = utf16RangeOf(originalText_, at->first, at->second - at->first);
    view->scrollRangeToVisible({r.end(), 1});
}

void ClozeTextReadingViewHelper::replaceText_withIndicator_indicatorIndex(
    const std::string& replaceText, const std::string& indicator, size_t index) {
    if (index >= indicatorList_.size()) return;
    // Stored before styling, because the styling looks up every list entry in the new passage and
    // would otherwise search for the content just replaced.
    indicatorList_[index] = replaceText;
    auto styled =
        getAttrStringWithReplaceText_indicator_isForFullRight(replaceText, indicator, false);
    if (!styled) return;
    show(*styled, false);
    scrollToShowEndOf(replaceText);
}

void ClozeTextReadingViewHelper::stressIndicator() {
    show(getAttributeStringWithIndicator_indicatorList_isForFullRight(originalText_, indicatorList_,
                                                                      false),
         false);
}

void ClozeTextReadingViewHelper::showResult(const std::vector<std::int64_t>& answerResults) {
    gfx::TextAttributes base = attr_;
    base.font = viewFont();
    gfx::AttributedString styled(originalText_, base);
    // Results pair with blanks by index and stop at the shorter list. With {0, 2} and three blanks
    // the first is green, the second red and the third stays black.
    for (size_t i = 0; i < answerResults.size() && i < indicatorList_.size(); ++i) {
        const auto at = findAnyCase(originalText_, indicatorList_[i]);
        if (!at) continue;
        gfx::TextAttributes verdict;
        verdict.foregroundColor = answerResults[i] == 0 ? rightColor() : wrongColor();
        verdict.font = viewFont();
        styled.addAttributes(verdict,
                             utf16RangeOf(originalText_, at->first, at->second - at->first));
    }
    show(styled, false);
    // A finished snapshot: showing it again brings back the passage and font size of this moment,
    // whatever has changed since.
    answerResultText_ = styled;
}

void ClozeTextReadingViewHelper::showRightFullText() {
    // Keeps the scroll position, so a reader switching between this and the result passage stays
    // at the same place.
    if (rightFullText_) show(*rightFullText_, true);
}

void ClozeTextReadingViewHelper::showAnswerResultText() {
    if (answerResultText_) show(*answerResultText_, true);
}
