/*
 * Delete mode is spread by notification: a long press on one view posts the show message, and each
 * listening view answers with a close button and a wobble until the hide message comes. Tapping
 * the button leads through a confirmation alert to the shrinking animation and then the removal
 * action. Blocks that may outlive the view hold it weakly, except the last completion, which has
 * to keep it.
 */
#include "src/Common/widgets/RemovableView.h"

#include "base/RunLoop.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "ui/Button.h"
#include "ui/LongPressGestureRecognizer.h"

RemovableView::~RemovableView() = default;

void RemovableView::setUp() {
    ui::View::setUp();
    // With another listener setting, the view neither observes the messages nor gets the long
    // press here.
    if (listener_ == DeleteStateListener::Self) {
        // A strong capture would let the notification centre keep the view alive through its own
        // observers. sharedAs() needs a shared owner.
        std::weak_ptr<RemovableView> weak = sharedAs<RemovableView>();
        auto& center = base::NotificationCenter::defaultCenter();
        showObserver_ =
            center.addObserver(kShowDeleteButtonMessage, [weak](const base::Notification& n) {
                if (auto self = weak.lock()) self->handleShowDeleteButton(n);
            });
        // Handled on the main run loop whoever posts it: the view tree is main-thread only.
        hideObserver_ =
            center.addObserver(kHideDeleteButtonMessage, [weak](const base::Notification&) {
                // The weak pointer is locked when the block runs, so a view destroyed while the
                // call waits in the queue is skipped.
                auto hide = [weak] {
                    if (auto self = weak.lock()) self->handleHideDeleteButton();
                };
                if (base::isMainThread()) {
                    hide();
                } else {
                    base::RunLoop::main().post(hide);
                }
            });
        addLongPress();
    }
    initVariables();
}

void RemovableView::addLongPress() {
    auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress->addTarget_action<RemovableView, ui::GestureRecognizer>(
        sharedAs<RemovableView>(), &RemovableView::handleLongPress);
    addGestureRecognizer(longPress);
}

void RemovableView::initVariables() {
    closeButtonImageName_ = "flat-red-close";
}

// Shows nothing directly; this view gets its button through its own observer, like the others. It
// sends itself as the object, which canShowDeleteButton() receives.
void RemovableView::handleLongPress(ui::GestureRecognizer&) {
    base::NotificationCenter::defaultCenter().post(
        kShowDeleteButtonMessage,
        base::Value(std::static_pointer_cast<base::Object>(sharedAs<RemovableView>())));
}

bool RemovableView::canShowDeleteButton(const base::Value&) {
    return true;
}

void RemovableView::handleShowDeleteButton(const base::Notification& notification) {
    if (!canShowDeleteButton(notification.object)) return;
    // A repeated show message would otherwise leave the earlier button in the view with no pointer
    // left to remove it.
    if (closeButton_) closeButton_->removeFromSuperview();
    std::weak_ptr<RemovableView> weak = sharedAs<RemovableView>();
    closeButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        closeButtonImageName_, "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->removeSelf();
        },
        true);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(closeButton_, sharedAs<RemovableView>(),
                                                          gfx::Size(0, 0));
    // This form of the shake repeats without end, so it lasts until handleHideDeleteButton()
    // removes the animations.
    PelinorAnimator::shakeView_withAngle_duration(sharedAs<RemovableView>(), kShakeAngle,
                                                  kShakeSeconds);
}

void RemovableView::handleHideDeleteButton() {
    if (closeButton_) {
        closeButton_->removeFromSuperview();
        closeButton_.reset();
    }
    // Runs even without a button, and stops whatever else is animating on this view as well as the
    // wobble.
    removeAllAnimations();
}

// Cancelling has no handler, so the button and the wobble stay. The index passed on dismissal is
// ignored because there is only one other button.
void RemovableView::removeSelf() {
    std::weak_ptr<RemovableView> weak = sharedAs<RemovableView>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "", "你确定要删除吗？", std::string("取消"), {"确定"},
            [weak](long) {
                // The view may have gone while the alert was open. Otherwise it shrinks towards
                // its own centre, so it vanishes where it stands.
                auto self = weak.lock();
                if (!self) return;
                // The completion keeps the view alive: once it has left its superview nothing else
                // may, and its removal action must still run.
                PelinorAnimator::disappearToPosition_withView_duration_completion(
                    self->center(), self, kRemoveSeconds, [self] { self->executeRemoveAction(); });
            },
            nullptr);
}
