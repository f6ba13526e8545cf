/*
 * Stacks two face views in one card and flips between them with a view transition. setUp creates
 * the faces, so the methods that size or align them need it to have run. Aligning uses the sizes
 * the faces have at that moment, so it has to be repeated after a size changes. flipping_ bars a
 * second flip from the start of one until its completion, which also switches displayingPrimary_.
 */
#include "src/Common/widgets/TransitionTextView.h"

#include <algorithm>

#include "ui/TapGestureRecognizer.h"

void TransitionTextView::setUp() {
    ui::View::setUp();
    gfx::Rect faceFrame{{0, 0}, bounds().size};
    primaryView_ = ui::View::create(faceFrame);
    secondaryView_ = ui::View::create(faceFrame);
    // Both faces stay in the card; the hidden one waits underneath for the next flip.
    secondaryView_->setHidden(true);
    addSubview(secondaryView_);
    addSubview(primaryView_);
    setUserInteractionEnabled(true);
    primaryView_->setUserInteractionEnabled(true);
    secondaryView_->setUserInteractionEnabled(true);
    if (enableGesture_) {
        // The card holds the recogniser, so a strong capture here would keep both alive for good.
        std::weak_ptr<TransitionTextView> weak = sharedAs<TransitionTextView>();
        addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->horizontalFlip();
            }));
    }
}

bool TransitionTextView::horizontalFlipWithCompletion(std::function<void()> completion) {
    return horizontalFlipWithDuration_completion(kFlipDuration, std::move(completion));
}

bool TransitionTextView::horizontalFlipWithDuration_completion(double duration,
                                                               std::function<void()> completion) {
    // A refused flip changes nothing and drops its completion; callers learn of it from the result
    // alone.
    if (flipping_) return false;
    flipping_ = true;
    auto from = displayingPrimary_ ? primaryView_ : secondaryView_;
    auto to = displayingPrimary_ ? secondaryView_ : primaryView_;
    std::weak_ptr<TransitionTextView> weak = sharedAs<TransitionTextView>();
    // ShowHideTransitionViews hides the outgoing face instead of removing it from the card, which
    // the next flip relies on. A negative duration counts as 0.
    ui::View::transitionFromView(
        from, to, std::max(0.0, duration),
        (displayingPrimary_ ? ui::AnimationOption::TransitionFlipFromLeft
                            : ui::AnimationOption::TransitionFlipFromRight) |
            ui::AnimationOption::ShowHideTransitionViews,
        [weak, completion = std::move(completion)](bool) {
            // The faces were swapped when the flip began; whether it ran its course or was cut
            // short, the card now rests on the other face.
            if (auto self = weak.lock()) {
                // Both flags are settled before the caller's completion runs, so that it can read
                // the new side or start another flip.
                self->flipping_ = false;
                self->displayingPrimary_ = !self->displayingPrimary_;
            }
            // Runs even when the card itself has gone in the meantime.
            if (completion) completion();
        });
    return true;
}

void TransitionTextView::setSubViewAlignTop() {
    double width = bounds().size.width;
    // The hidden face is moved too, so it is in place when a flip shows it. A face 200 wide in a
    // card 300 wide gets x = 50.
    for (const auto& face : {primaryView_, secondaryView_}) {
        gfx::Rect f = face->frame();
        f.origin = {(width - f.size.width) / 2, 0};
        face->setFrame(f);
    }
}

void TransitionTextView::setPrimaryViewBounds(const gfx::Rect& b) {
    primaryView_->setBounds(b);
}
void TransitionTextView::setSecondViewBounds(const gfx::Rect& b) {
    secondaryView_->setBounds(b);
}

void TransitionTextView::setSubViewAlignTop(double offset) {
    // Places both faces first; then only the back one moves down, and the front one stays at 0.
    setSubViewAlignTop();
    gfx::Rect f = secondaryView_->frame();
    f.origin.y = offset;
    secondaryView_->setFrame(f);
}

void TransitionTextView::setSubViewAlignLeft() {
    double height = bounds().size.height;
    for (const auto& face : {primaryView_, secondaryView_}) {
        gfx::Rect f = face->frame();
        f.origin = {0, (height - f.size.height) / 2};
        face->setFrame(f);
    }
}

void TransitionTextView::setSubViewAlignRight() {
    gfx::Size size = bounds().size;
    for (const auto& face : {primaryView_, secondaryView_}) {
        gfx::Rect f = face->frame();
        // A face 120 wide in a card 300 wide gets x = 180, so its right side meets the card's.
        f.origin = {size.width - f.size.width, (size.height - f.size.height) / 2};
        face->setFrame(f);
    }
}

void TransitionTextView::setSubViewToCenter() {
    // The centre is set in the card's own coordinates, hence the bounds' origin in the sum; the
    // faces' sizes are not needed.
    gfx::Rect b = bounds();
    for (const auto& face : {primaryView_, secondaryView_})
        face->setCenter({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
}
