/*
 * Attaches ready-made gestures to views and holds their handlers. A swipe becomes a page-swiped
 * notification without a sender, so the view needs no code of its own to turn pages. A finished
 * pinch animates the view either to a size that fits the screen or back to its untransformed size.
 * The handlers keep no state between gestures.
 */
#include "src/pages/GestureManager.h"

#include "base/NotificationCenter.h"
#include "gfx/AffineTransform.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/FreePanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/View.h"

namespace gesture_manager {

// The landscape tablet screen a pinched-in picture is fitted to.
constexpr double kScreenWidth = 1024;
constexpr double kScreenHeight = 768;
constexpr double kPinchAnimationSeconds = 0.5;

void handleSwipe(ui::GestureRecognizer& recognizer) {
    // The cast holds because addSwipe installs this handler on swipe recognizers only.
    auto& swipe = static_cast<ui::SwipeGestureRecognizer&>(recognizer);
    // A left swipe turns forward (0); every other direction turns back (1).
    const std::int64_t direction = swipe.direction() == ui::SwipeDirection::Left ? 0 : 1;
    base::NotificationCenter::defaultCenter().post(
        notify::kDidPageSwiped, base::Value(),
        base::Value::dictionary({{"SwipeDirectionKey", direction}}));
}

// Adds one recognizer for one direction; a null view is ignored. Calling it twice for the same
// direction adds a second recognizer, and a swipe could then post twice.
void addSwipe(const std::shared_ptr<ui::View>& view, ui::SwipeGestureRecognizerDirection dir) {
    if (!view) return;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(&handleSwipe);
    swipe->setDirection(dir);
    // A page that arbitrates its own gestures keeps doing so for the swipes.
    if (auto delegate = std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(view)) {
        swipe->setDelegate(delegate);
    }
    // A view with interaction off gets no touches, so its recognizers would never fire.
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(swipe);
}

void pinchImage(ui::GestureRecognizer& recognizer) {
    // Acts only when the fingers lift; the picture does not follow the pinch while it is going on.
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    auto view = recognizer.view();
    if (!view) return;
    const double scale = static_cast<ui::PinchGestureRecognizer&>(recognizer).scale();
    // A scale of 1 or more keeps the identity, which undoes an earlier fit.
    gfx::AffineTransform target = gfx::AffineTransform::identity();
    if (scale < 1) {
        // The untransformed size, so a second pinch-in on a fitted picture keeps it fitted.
        const double factor = GestureManager::fitFactorForSize(view->bounds().size);
        target = gfx::AffineTransform::makeScale(factor, factor);
    }
    // The block captures target and view by reference, so it has to run before animate returns.
    ui::View::animate(kPinchAnimationSeconds, [&] { view->setTransform(target); });
}

}  // namespace gesture_manager

// Never enlarges: a picture within 1024 by 768 gives 1. A 2048 by 1536 picture gives 768 / 1536 =
// 0.5, and one of 1280 by 720, whose height already fits, gives 1024 / 1280 = 0.8.
double GestureManager::fitFactorForSize(gfx::Size size) {
    if (size.height > gesture_manager::kScreenHeight) {
        return gesture_manager::kScreenHeight / size.height;
    }
    if (size.width > gesture_manager::kScreenWidth)
        return gesture_manager::kScreenWidth / size.width;
    return 1;
}

void GestureManager::addSwipeLeftGesture(const std::shared_ptr<ui::View>& view) {
    gesture_manager::addSwipe(view, ui::SwipeDirection::Left);
}

void GestureManager::addSwipeRightGesture(const std::shared_ptr<ui::View>& view) {
    gesture_manager::addSwipe(view, ui::SwipeDirection::Right);
}

void GestureManager::addSwipeGesture(const std::shared_ptr<ui::View>& view) {
    addSwipeLeftGesture(view);
    addSwipeRightGesture(view);
}

// Unlike the swipes, the pinch is given no delegate, even when the view is a gesture delegate
// itself.
void GestureManager::addPinchGesture(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(
        std::make_shared<ui::PinchGestureRecognizer>(&gesture_manager::pinchImage));
}

void GestureManager::addFreePanGesture(const std::shared_ptr<ui::View>& view) {
    FreePanGestureRecognizer::addToView(view);
}
