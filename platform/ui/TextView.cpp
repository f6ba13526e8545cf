/*
 * Runs a scrollable, multi-line text editor on one attributed string, a selection, an optional
 * marked range and a cached layout. Typing, deletion and composition go through
 * replaceRange_withText, which asks the delegate, and then apply, which changes the string,
 * refreshes the layout, moves the caret and announces the edit. Setters that affect the layout end
 * in textDidChange, because the cached layout notices a new width by itself but no other change.
 * The layout manager at the end answers glyph and line queries from that same layout, converting
 * between container and view coordinates.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"

namespace ui {

namespace {
constexpr double kTextViewCaretWidth = 2;
}

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {}
TextView::~TextView() = default;

void TextView::setUp() {
    ScrollView::setUp();
    auto tap = std::make_shared<TapGestureRecognizer>(nullptr);
    // The handler holds the view weakly, so the recogniser does not keep alive the view it is
    // attached to.
    std::weak_ptr<TextView> weak = sharedAs<TextView>();
    tap->addTarget([weak](GestureRecognizer& g) {
        if (auto self = weak.lock()) self->tapped(static_cast<TapGestureRecognizer&>(g));
    });
    addGestureRecognizer(tap);
    textDidChange();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    // One object serves as both text and scroll delegate. Both are kept weakly, and an empty or
    // expired pointer clears the scroll delegate as well.
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

// ---- Text ----

std::string TextView::text() const {
    return storage_.string();
}

// The style for plain text set in code, also the starting point for typing attributes and the
// default handed to the layout.
gfx::TextAttributes TextView::baseAttributes() const {
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    a.paragraphStyle = p;
    return a;
}

void TextView::setText(std::string_view text) {
    // Setting text in code discards the old runs and any composition and puts the caret at the
    // end. The selection is written directly, so neither the delegate nor the notification centre
    // hears of it.
    storage_ = gfx::AttributedString(text, baseAttributes());
    marked_ = base::Range::notFound();
    selection_ = {storage_.length(), 0};
    typingAttributes_.reset();
    textDidChange();
}

void TextView::setAttributedText(gfx::AttributedString text) {
    storage_ = std::move(text);
    marked_ = base::Range::notFound();
    selection_ = {storage_.length(), 0};
    typingAttributes_.reset();
    textDidChange();
}

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    gfx::TextAttributes a;
    a.font = font;
    storage_.addAttributes(a, {0, storage_.length()});
    // A stored typing style overrides the text's own style, so it must follow the new font or the
    // next typed characters would still use the old one.
    if (typingAttributes_) typingAttributes_->font = font;
    textDidChange();
}

void TextView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    gfx::TextAttributes a;
    a.foregroundColor = color;
    storage_.addAttributes(a, {0, storage_.length()});
    if (typingAttributes_) typingAttributes_->foregroundColor = color;
    textDidChange();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    // Alignment belongs to the paragraph style: keep each run's other paragraph settings.
    auto runs = storage_.runs();
    // Loops over a copy of the runs, since addAttributes changes the storage during the loop.
    for (const auto& run : runs) {
        gfx::TextAttributes a;
        gfx::ParagraphStyle p = run.attributes.paragraphStyle.value_or(gfx::ParagraphStyle());
        p.alignment = alignment;
        a.paragraphStyle = p;
        storage_.addAttributes(a, run.range);
    }
    textDidChange();
}

gfx::TextAttributes TextView::typingAttributes() const {
    // A stored style wins. Otherwise new text takes after the character before the caret: with the
    // caret at 5 that is index 4, and with the caret at 0 it is the first character. Empty text
    // gives the base style alone.
    if (typingAttributes_) return *typingAttributes_;
    gfx::TextAttributes a = baseAttributes();
    if (storage_.length() > 0) {
        size_t at = selection_.location > 0 ? selection_.location - 1 : 0;
        a.merge(storage_.attributesAt(std::min(at, storage_.length() - 1)));
    }
    a.link.reset();  // typing after a link does not extend it
    return a;
}

// ---- Behaviour ----

void TextView::setEditable(bool on) {
    editable_ = on;
    // Ending editing still asks the delegate, which may refuse; edits are rejected even then,
    // because replaceRange_withText checks the flag itself.
    if (!on && isFirstResponder()) resignFirstResponder();
}

bool TextView::interactWithLinkAtCharacterIndex(size_t index) {
    // False means there is no link at the index or the delegate declined it. With no delegate, a
    // link is allowed. `range` receives the extent of the attributes found there.
    if (index >= storage_.length()) return false;
    base::Range range;
    auto attrs = storage_.attributesAt(index, &range);
    if (!attrs.link) return false;
    if (auto d = delegate())
        return d->textView_shouldInteractWithURL_inRange(*this, *attrs.link, range);
    return true;
}

// ---- Text container ----

void TextView::setTextContainerInset(gfx::EdgeInsets inset) {
    inset_ = inset, textDidChange();
}
void TextView::setLineFragmentPadding(double padding) {
    padding_ = padding, textDidChange();
}
void TextView::setExclusionPaths(std::vector<gfx::Rect> rects) {
    exclusions_ = std::move(rects);
    textDidChange();
}
void TextView::setMaximumNumberOfLines(size_t lines) {
    maxLines_ = lines, textDidChange();
}

// ---- Layout ----

const gfx::TextLayout& TextView::textLayout() const {
    double width = bounds().width();
    // Builds the layout on first use and again when the width differs. The returned reference dies
    // at the next rebuild or textDidChange, so do not hold it across an edit. A width of 320 with
    // side insets of 8 leaves 304 for the container; exclusion rects are given in container
    // coordinates and shifted by the inset.
    if (!layout_ || layoutWidth_ != width) {
        gfx::TextContainer c;
        c.size = {std::max(0.0, width - inset_.left - inset_.right), 0};
        c.insets = inset_;
        c.lineFragmentPadding = padding_;
        c.maximumNumberOfLines = maxLines_;
        for (const auto& r : exclusions_)
            c.exclusionRects.push_back(r.offsetBy(inset_.left, inset_.top));
        layout_ = std::make_unique<gfx::TextLayout>(storage_, c, baseAttributes());
        layoutWidth_ = width;
    }
    return *layout_;
}

void TextView::textDidChange() {
    // The old layout must go first, or textLayout() would return it and the content size would be
    // that of the previous text.
    layout_.reset();
    setContentSize(textLayout().contentSize());
    setNeedsDisplay();
}

void TextView::resizeSubviewsWithOldSize(gfx::Size oldSize) {
    ScrollView::resizeSubviewsWithOldSize(oldSize);
    // textLayout() would notice the new width by itself, but the content size would stay stale
    // until someone set it. A change of height alone does not rewrap the text.
    if (oldSize.width != bounds().width()) textDidChange();
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    // A width of zero or less means the current width. The measurement uses a layout of its own,
    // leaving the cached one alone, and rounds the height up, so 40.2 gives 41.
    double width = size.width > 0 ? size.width : bounds().width();
    gfx::TextContainer c;
    c.size = {std::max(0.0, width - inset_.left - inset_.right), 0};
    c.insets = inset_;
    c.lineFragmentPadding = padding_;
    c.maximumNumberOfLines = maxLines_;
    for (const auto& r : exclusions_)
        c.exclusionRects.push_back(r.offsetBy(inset_.left, inset_.top));
    gfx::TextLayout layout(storage_, c, baseAttributes());
    return {width, std::ceil(layout.contentSize().height)};
}

gfx::Rect TextView::caretRectForPosition(size_t position) const {
    gfx::Rect r = textLayout().caretRect(std::min(position, storage_.length()));
    return {r.minX(), r.minY(), kTextViewCaretWidth, r.height()};
}

void TextView::scrollRangeToVisible(base::Range range) {
    // An empty range has no area, so its caret stands in for it. With top and bottom insets of 8,
    // a rect at y 8 and height 20 grows to y 0 and height 36.
    gfx::Rect r = range.length == 0 ? caretRectForPosition(range.location)
                                    : textLayout().boundingRectForRange(range);
    if (r.isNull()) return;
    // Keep the inset's margin around the range, so the first line scrolls back to the top.
    r = {r.minX(), r.minY() - inset_.top, r.width(), r.height() + inset_.top + inset_.bottom};
    scrollRectToVisible_animated(r, false);
}

// ---- Editing ----

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    // Holds the view through the callbacks below, which may drop the last other reference to it,
    // and is also the notification's object.
    auto keep = sharedAs<TextView>();
    Keyboard::Handover handover;  // the keyboard stays up when another input hands over to us
    if (!Responder::becomeFirstResponder()) return false;
    editing_ = true;
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    base::NotificationCenter::defaultCenter().post(TextViewTextDidBeginEditingNotification,
                                                   base::Value(keep));
    setNeedsDisplay();
    // The delegate or an observer may have ended editing again during the calls above, so the
    // keyboard is told only if the view still has focus, and the result reports that final state.
    if (isFirstResponder()) Keyboard::sharedInstance().inputDidBeginEditing(*this, traits_);
    return isFirstResponder();
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return Responder::resignFirstResponder();
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    if (!Responder::resignFirstResponder()) return false;
    auto keep = sharedAs<TextView>();
    // State is settled before the callbacks, so they see a view that is no longer editing.
    // Composed text stays in the storage; just its mark is dropped.
    editing_ = false;
    marked_ = base::Range::notFound();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    base::NotificationCenter::defaultCenter().post(TextViewTextDidEndEditingNotification,
                                                   base::Value(keep));
    setNeedsDisplay();
    Keyboard::sharedInstance().inputDidEndEditing(*this);
    return true;
}

bool TextView::insertText(std::string_view text) {
    // Typing during a composition replaces the marked text and commits the result. A refused edit
    // leaves the mark as it was.
    base::Range range = marked_.found() ? marked_ : selection_;
    if (!replaceRange_withText(range, text)) return false;
    marked_ = base::Range::notFound();
    return true;
}

bool TextView::deleteBackward() {
    auto r = textinput::rangeForDeleteBackward(storage_.utf16(), selection_);
    if (!r.found()) return false;
    if (!replaceRange_withText(r, "")) return false;
    if (marked_.found()) {
        // The deleted text was part of the composition: shrink it.
        size_t end = std::max(marked_.location, marked_.end() - std::min(marked_.length, r.length));
        // With {4, 3} marked and one unit deleted, end is 6 and the mark becomes {4, 2}; deleting
        // all three units leaves nothing marked.
        marked_ = end > marked_.location ? base::Range{marked_.location, end - marked_.location}
                                         : base::Range::notFound();
    }
    return true;
}

bool TextView::replaceRange_withText(base::Range range, std::string_view text) {
    if (!editable_) return false;
    // Snapped before the delegate is asked, so the range it judges is the one that will be
    // replaced.
    range = textinput::snappedToComposedCharacters(storage_.utf16(), range);
    if (auto d = delegate();
        d && !d->textView_shouldChangeTextInRange_replacementText(*this, range, std::string(text)))
        return false;
    apply(range, text);
    return true;
}

void TextView::apply(base::Range range, std::string_view text) {
    auto keep = sharedAs<TextView>();
    // Read before the replacement, which may remove the very character the style is taken from.
    gfx::TextAttributes attrs = typingAttributes();
    storage_.replaceCharacters(range, text);
    // Ranges count UTF-16 units, not bytes: a precomposed "é" is two bytes of UTF-8 but moves the
    // caret by one. Replacing {2, 3} with "ab" puts the caret at 4.
    size_t inserted = base::utf16Length(text);
    if (inserted > 0) storage_.setAttributes(attrs, {range.location, inserted});
    textDidChange();
    changeSelection({range.location + inserted, 0}, true);
    typingAttributes_ = attrs;  // keeps typing in the same style after a style was chosen
    if (auto d = delegate()) d->textViewDidChange(*this);
    base::NotificationCenter::defaultCenter().post(TextViewTextDidChangeNotification,
                                                   base::Value(keep));
    if (editing_) scrollRangeToVisible(selection_);
}

void TextView::changeSelection(base::Range range, bool tell) {
    range = textinput::snappedToComposedCharacters(storage_.utf16(), range);
    // An unchanged selection ends here, keeping the stored typing style and telling nobody. A real
    // move drops that style, so the next typed text matches its new surroundings; apply therefore
    // restores it after calling this.
    if (range == selection_) return;
    selection_ = range;
    typingAttributes_.reset();
    setNeedsDisplay();
    if (auto d = delegate(); d && tell) d->textViewDidChangeSelection(*this);
}

void TextView::setSelectedRange(base::Range range) {
    changeSelection(range, true);
}

void TextView::setMarkedText_selectedRange(std::string_view text, base::Range selectedRange) {
    base::Range range = marked_.found() ? marked_ : selection_;
    if (!replaceRange_withText(range, text)) return;
    size_t len = base::utf16Length(text);
    // The edit left the caret just after the new text, so its start lies `len` units back.
    // Replacing a mark of {4, 2} with "nih" puts the caret at 7 and marks {4, 3}.
    size_t start = selection_.location - len;
    marked_ = len == 0 ? base::Range::notFound() : base::Range{start, len};
    size_t loc = std::min(selectedRange.location, len);
    // `selectedRange` counts from the start of the marked text and is clamped to it: {1, 9} within
    // three units at 4 selects {5, 2}. Written directly, it brings no second selection callback.
    selection_ = {start + loc, std::min(selectedRange.length, len - loc)};
}

void TextView::unmarkText() {
    // The text is already in the storage, so committing it just means forgetting the range.
    marked_ = base::Range::notFound();
}

void TextView::tapped(TapGestureRecognizer& tap) {
    if (!editable_ && !selectable_) return;
    gfx::Point p = tap.locationInView(this);
    // The index is found before focusing, whose callbacks may scroll or change the text;
    // changeSelection clamps it to whatever text is there afterwards. If focus is refused, the
    // selection stays put. A view that is selectable but not editable moves its caret without
    // taking focus.
    size_t index = textLayout().caretIndexAtPoint(p);
    if (editable_ && !isFirstResponder() && !becomeFirstResponder()) return;
    changeSelection({index, 0}, true);
}

// ---- Drawing ----

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    // Drawn at the origin because the container's insets are already part of the layout's
    // coordinates.
    canvas.drawTextLayout(textLayout(), {0, 0});
    if (editing_ && selection_.length == 0) {
        canvas.setFillColor(tintColor());
        canvas.fillRect(caretRectForPosition(selection_.location));
    }
}

// ---- Layout manager ----

const gfx::TextLayout& TextViewLayoutManager::layout() const {
    // Borrows the text view's cached layout, so answers follow the latest edit and width.
    return textView_.textLayout();
}

gfx::Point TextViewLayoutManager::toLayout(gfx::Point p) const {
    auto in = textView_.textContainerInset();
    // Container coordinates start inside the inset, the layout's at the view's content origin.
    // With a left inset of 4 and a top inset of 8, {10, 0} becomes {14, 8}.
    return {p.x + in.left, p.y + in.top};
}

gfx::Rect TextViewLayoutManager::toContainer(const gfx::Rect& r) const {
    // A null rect passes through unshifted, so callers can still test for it.
    if (r.isNull()) return r;
    auto in = textView_.textContainerInset();
    return r.offsetBy(-in.left, -in.top);
}

size_t TextViewLayoutManager::numberOfGlyphs() const {
    // Glyphs and characters are treated as one to one, in UTF-16 units, which is why the range
    // conversions below return their input.
    return textView_.storage_.length();
}
size_t TextViewLayoutManager::numberOfLines() const {
    return layout().numberOfLines();
}

size_t TextViewLayoutManager::glyphIndexForPoint_inTextContainer(gfx::Point point) const {
    return layout().characterIndexAtPoint(toLayout(point));
}

size_t TextViewLayoutManager::
    characterIndexForPoint_inTextContainer_fractionOfDistanceBetweenInsertionPoints(
        gfx::Point point, double* fraction) const {
    return layout().characterIndexAtPoint(toLayout(point), fraction);
}

base::Range TextViewLayoutManager::glyphRangeForCharacterRange_actualCharacterRange(
    base::Range charRange, base::Range* actual) const {
    if (actual) *actual = charRange;
    return charRange;
}

base::Range TextViewLayoutManager::characterRangeForGlyphRange_actualGlyphRange(
    base::Range glyphRange, base::Range* actual) const {
    if (actual) *actual = glyphRange;
    return glyphRange;
}

gfx::Rect TextViewLayoutManager::lineFragmentRectForGlyphAtIndex_effectiveRange(
    size_t glyphIndex, base::Range* effectiveRange) const {
    return toContainer(layout().lineFragmentRectForCharacter(glyphIndex, effectiveRange));
}

gfx::Rect TextViewLayoutManager::lineFragmentUsedRectForGlyphAtIndex_effectiveRange(
    size_t glyphIndex, base::Range* effectiveRange) const {
    // The used-rect query reports no range, so the range comes from the full line fragment.
    if (effectiveRange) layout().lineFragmentRectForCharacter(glyphIndex, effectiveRange);
    return toContainer(layout().lineFragmentUsedRectForCharacter(glyphIndex));
}

gfx::Rect TextViewLayoutManager::boundingRectForGlyphRange_inTextContainer(
    base::Range range) const {
    return toContainer(layout().boundingRectForRange(range));
}

gfx::Point TextViewLayoutManager::locationForGlyphAtIndex(size_t glyphIndex) const {
    gfx::Point at = layout().locationForCharacter(glyphIndex);
    gfx::Rect line = layout().lineFragmentRectForCharacter(glyphIndex);
    // The result is relative to the line's own origin: a character at {28, 40} in a line at {8,
    // 30} gives {20, 10}. The inset cancels out in the subtraction, so toContainer is not needed.
    // With no line, the layout's point is returned as it is.
    if (line.isNull()) return at;
    return {at.x - line.minX(), at.y - line.minY()};
}

gfx::Rect TextViewLayoutManager::usedRectForTextContainer() const {
    return toContainer(layout().usedRect());
}

gfx::Rect TextViewLayoutManager::extraLineFragmentRect() const {
    return toContainer(layout().extraLineFragmentRect());
}

}  // namespace ui
