/*
 * Sizes a picture view from its image, gives it four gestures that share one handler, and can add
 * a button below the middle of the picture. The three factories build on one another, from the
 * plain halving choice to the reference width to the button. Gestures and button both end in
 * removeSelf, but the gestures pass through handleGesture, which checks needContinueButton_ first.
 */
#include "src/Common/widgets/HelperImageView.h"

#include "gfx/Image.h"
#include "src/Common/tools/PositionTools.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<HelperImageView> HelperImageView::createWithImage_use2X(gfx::ImagePtr image,
                                                                        bool use2X) {
    gfx::Size size = image ? image->size() : gfx::Size();
    // Halving affects the frame alone, so a 600 by 400 image gets a 300 by 200 view.
    if (use2X) size = gfx::Size(size.width / 2, size.height / 2);
    auto view = ui::View::make<HelperImageView>(gfx::Rect(0, 0, size.width, size.height));
    view->setImage(std::move(image));
    view->setUserInteractionEnabled(true);
    view->setExclusiveTouch(true);
    view->installGestures();
    return view;
}

std::shared_ptr<HelperImageView> HelperImageView::createWithImage_refWidth(gfx::ImagePtr image,
                                                                           double refWidth) {
    // Worked out before the image is moved away on the next line. A 768 wide image is halved for a
    // reference width of 768 but not for 800; a null image is never halved and gives an empty
    // frame.
    const bool use2X = image && refWidth <= image->size().width;
    return createWithImage_use2X(std::move(image), use2X);
}

std::shared_ptr<HelperImageView> HelperImageView::createWithImage_refWidth_needContinueButton(
    gfx::ImagePtr image, double refWidth, bool needContinueButton) {
    auto view = createWithImage_refWidth(std::move(image), refWidth);
    // The gestures are already installed by now. Setting the flag this late still works because
    // handleGesture reads it when a gesture fires.
    view->needContinueButton_ = needContinueButton;
    if (needContinueButton) {
        auto button = ui::Button::create(gfx::Rect(0, 0, 100, 60), ui::ButtonType::System);
        button->setTitle_forState("继续", ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::fromRGB255(21, 125, 251, 1),
                                       ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(30));
        // The view holds the button and the button holds its action, so a strong pointer in the
        // action would keep the view alive for good.
        std::weak_ptr<HelperImageView> weak = view;
        button->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->removeSelf();
            },
            ui::ControlEvent::TouchUpInside);
        view->addSubview(button);
        PositionTools::placeView_atTheBottomMiddleOfTheView_offset(button, view, 15);
    }
    return view;
}

void HelperImageView::installGestures() {
    std::weak_ptr<HelperImageView> weak = sharedAs<HelperImageView>();
    auto handler = [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleGesture();
    };
    auto tap = std::make_shared<ui::TapGestureRecognizer>(handler);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(handler);
    doubleTap->setNumberOfTapsRequired(2);
    auto swipeLeft = std::make_shared<ui::SwipeGestureRecognizer>(handler);
    swipeLeft->setDirection(ui::SwipeDirection::Left);
    auto swipeRight = std::make_shared<ui::SwipeGestureRecognizer>(handler);
    swipeRight->setDirection(ui::SwipeDirection::Right);
    for (const auto& recognizer : std::initializer_list<std::shared_ptr<ui::GestureRecognizer>>{
             tap, doubleTap, swipeLeft, swipeRight})
        addGestureRecognizer(recognizer);
}

void HelperImageView::removeSelf() {
    // Both blocks hold the view strongly, so it lives until the fade has ended and it has left its
    // superview, even if its owner lets go earlier.
    auto self = sharedAs<HelperImageView>();
    ui::View::animate(
        0.5, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

void HelperImageView::handleGesture() {
    if (!needContinueButton_) removeSelf();
}
