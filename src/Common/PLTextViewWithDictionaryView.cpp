/*
 * Turns a double tap into a popover showing the tapped word. The tap's point goes to
 * lookUpWordAtPoint, which has wordRangeAtPoint find the word's range, cuts the word out of the
 * text and presents the popover at the rectangle from anchorRectForWordRange. Layout queries work
 * in text container coordinates, so the text inset is subtracted on the way in and added back on
 * the way out.
 */
#include "src/Common/PLTextViewWithDictionaryView.h"

#include "base/Strings.h"
#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/PopoverController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"

void PLTextViewWithDictionaryView::setUp() {
    ui::TextView::setUp();
    setEditable(false);
    setSelectable(true);
    setText(initialText_);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(nullptr);
    doubleTap->setNumberOfTapsRequired(2);
    std::weak_ptr<PLTextViewWithDictionaryView> weak = sharedAs<PLTextViewWithDictionaryView>();
    doubleTap->addTarget([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizerState::Ended) return;
        if (auto self = weak.lock()) self->lookUpWordAtPoint(g.locationInView(self.get()));
    });
    // The text view's own single tap (placing the selection) waits for the double tap to fail;
    // otherwise it takes the first tap and the look-up never sees the second.
    for (const auto& recognizer : gestureRecognizers()) {
        auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer);
        // This reaches just the recognisers present by now; a single tap added later would not
        // wait for the double tap.
        if (tap && tap->numberOfTapsRequired() == 1) tap->requireGestureRecognizerToFail(doubleTap);
    }
    addGestureRecognizer(doubleTap);
}

std::optional<base::Range> PLTextViewWithDictionaryView::wordRangeAtPoint(gfx::Point point) const {
    std::string content = text();
    if (content.empty()) return std::nullopt;
    gfx::EdgeInsets inset = textContainerInset();
    // With a left inset of 8 and a top inset of 10, the view point (50, 30) becomes (42, 20) in
    // the container.
    gfx::Point inContainer{point.x - inset.left, point.y - inset.top};
    double fraction = 0;
    size_t index =
        layoutManager()
            .characterIndexForPoint_inTextContainer_fractionOfDistanceBetweenInsertionPoints(
                inContainer, &fraction);
    for (const base::Range& word : base::wordRanges(content)) {
        // The end is exclusive: a word at location 4 with length 3 takes indexes 4 to 6, and 7 is
        // already outside it.
        if (index >= word.location && index < word.location + word.length) {
            // The index is the nearest character; a point well beyond the end of a line must
            // still lie on the word's own box.
            gfx::Rect box = layoutManager().boundingRectForGlyphRange_inTextContainer(word);
            if (!box.contains(inContainer)) return std::nullopt;
            return word;
        }
    }
    return std::nullopt;
}

gfx::Rect PLTextViewWithDictionaryView::anchorRectForWordRange(base::Range range) const {
    gfx::Rect rect = layoutManager().boundingRectForGlyphRange_inTextContainer(range);
    // Compared before the inset is added, so the picture's height counts from the container's top.
    // With an offset of 80 by 100, a word at y 90 moves 80 to the right and one at y 100 stays.
    if (layoutType_ == 1 && rect.origin.y < layoutOffsetSize_.height)
        rect.origin.x += layoutOffsetSize_.width;
    gfx::EdgeInsets inset = textContainerInset();
    rect.origin.x += inset.left;
    rect.origin.y += inset.top;
    return rect;
}

std::optional<std::string> PLTextViewWithDictionaryView::lookUpWordAtPoint(gfx::Point point) {
    auto range = wordRangeAtPoint(point);
    if (!range) return std::nullopt;
    // Set after the range check, so a tap that hits no word leaves the previous word and popover
    // as they were.
    lookedUpWord_ = base::substringUtf16(text(), *range);

    auto label = ui::Label::create();
    label->setFont(gfx::Font::systemFont(gfx::Font::systemFontSize()));
    label->setText(lookedUpWord_);
    label->sizeToFit();
    // The padding counts on both sides: a label of 60 by 20 gives a popover of 84 by 44, with the
    // label centred at (42, 22).
    gfx::Size size{label->frame().size.width + 2 * kPopoverPadding,
                   label->frame().size.height + 2 * kPopoverPadding};
    auto content = ui::ViewController::create();
    auto holder = ui::View::create({{0, 0}, size});
    holder->setBackgroundColor(gfx::Color::white());
    label->setCenter({size.width / 2, size.height / 2});
    holder->addSubview(label);
    content->setView(holder);

    if (popover_) popover_->dismissPopoverAnimated(false);
    popover_ = ui::PopoverController::create(content);
    popover_->setPopoverContentSize(size);
    popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        anchorRectForWordRange(*range), sharedAs<ui::View>(), ui::PopoverArrow::Any, true);
    return lookedUpWord_;
}
