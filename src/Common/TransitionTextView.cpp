#include "src/Common/TransitionTextView.h"

void TransitionTextView::setUp() {
    ui::View::setUp();
    gfx::Rect faceFrame{{0, 0}, bounds().size};
    primaryView_ = ui::View::create(faceFrame);
    secondaryView_ = ui::View::create(faceFrame);
    // Both faces stay in the card; the hidden one waits underneath for the next flip.
    secondaryView_->setHidden(true);
    addSubview(secondaryView_);
    addSubview(primaryView_);
}

bool TransitionTextView::horizontalFlipWithCompletion(std::function<void()> completion) {
    if (flipping_) return false;
    flipping_ = true;
    auto from = displayingPrimary_ ? primaryView_ : secondaryView_;
    auto to = displayingPrimary_ ? secondaryView_ : primaryView_;
    std::weak_ptr<TransitionTextView> weak = sharedAs<TransitionTextView>();
    ui::View::transitionFromView(
        from, to, kFlipDuration,
        ui::AnimationOption::TransitionFlipFromLeft | ui::AnimationOption::ShowHideTransitionViews,
        [weak, completion = std::move(completion)](bool) {
            // The faces were swapped when the flip began; whether it ran its course or was cut
            // short, the card now rests on the other face.
            if (auto self = weak.lock()) {
                self->flipping_ = false;
                self->displayingPrimary_ = !self->displayingPrimary_;
            }
            if (completion) completion();
        });
    return true;
}

void TransitionTextView::setSubViewAlignTop() {
    double width = bounds().size.width;
    for (const auto& face : {primaryView_, secondaryView_}) {
        gfx::Rect f = face->frame();
        f.origin = {(width - f.size.width) / 2, 0};
        face->setFrame(f);
    }
}

void TransitionTextView::setSubViewToCenter() {
    gfx::Rect b = bounds();
    for (const auto& face : {primaryView_, secondaryView_})
        face->setCenter({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
}
