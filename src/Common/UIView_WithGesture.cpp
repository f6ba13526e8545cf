/*
 * Puts a pair of tap recognisers on a view, of which just the single tap carries the caller's
 * block. The double tap has no action and serves to hold the other back.
 */
#include "src/Common/UIView_WithGesture.h"

#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace UIView_WithGesture {

std::shared_ptr<ui::TapGestureRecognizer> whenTapped(const std::shared_ptr<ui::View>& view,
                                                     std::function<void()> block) {
    if (!view || !block) return nullptr;
    view->setUserInteractionEnabled(true);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = std::make_shared<ui::TapGestureRecognizer>(
        [block = std::move(block)](ui::GestureRecognizer&) { block(); });
    // The price is a short delay: the block runs once a second tap can no longer follow.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    view->addGestureRecognizer(doubleTap);
    view->addGestureRecognizer(singleTap);
    return singleTap;
}

}  // namespace UIView_WithGesture
