/*
 * Builds the stopwatch face from two bundle pictures and turns the hand by changing its transform.
 * The hand is a subview of the face picture, so the two move together. Only create() builds the
 * pictures; stepping and marking pass over a missing hand.
 */
#include "src/Common/widgets/Clock.h"

#include <numbers>

#include "gfx/AffineTransform.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"

namespace {

// A full turn of 2 pi over 60 marks gives pi / 30 for each mark.
constexpr double kSecondAngle = std::numbers::pi / 30;  // 6 degrees

}  // namespace

std::shared_ptr<Clock> Clock::create() {
    auto clock = ui::View::make<Clock>();
    clock->buildFace();
    return clock;
}

std::shared_ptr<Clock> Clock::createWithFrame(const gfx::Rect& frame) {
    return ui::View::make<Clock>(frame);
}

void Clock::buildFace() {
    const bool pad = DeviceTools::isPad();
    clock_ = PLEUICreator::createImageViewFromImagename_use2X(
        pad ? "blankclock.png" : "blankclock_iphone.png", pad);
    secondhand_ = PLEUICreator::createImageViewFromImagename_use2X(
        pad ? "secondhand.png" : "secondhand_iphone.png", pad);
    const gfx::Rect face = clock_->frame();
    // The view takes the picture's size before the hand is placed, since the pivot's height is
    // worked out from bounds().
    setFrame(face);
    addSubview(clock_);
    clock_->setCenter(gfx::Point(face.width() / 2, face.height() / 2));
    // The dial's pivot lies a little below the picture's middle (the crown takes the top); the
    // hand's picture turns about its own centre, so that centre goes on the pivot.
    clock_->addSubview(secondhand_);
    secondhand_->setCenter(
        gfx::Point(clock_->bounds().width() / 2, bounds().height() / 2 + (pad ? 4.0 : 2.5)));
}

void Clock::stepForward() {
    // The turn is added to the present transform: a hand on mark 20 (120 degrees) goes to 126. The
    // click sounds even when there is no hand.
    if (secondhand_) secondhand_->setTransform(secondhand_->transform().rotated(kSecondAngle));
    if (auto* sounds = BundleSounds::current()) sounds->playEffect(kTickSoundName);
}

void Clock::setSecond(std::int32_t seconds) {
    if (!secondhand_) return;
    // Replaces the transform, so earlier steps do not count: 15 gives 90 degrees.
    secondhand_->setTransform(gfx::AffineTransform::makeRotation(seconds * kSecondAngle));
}

void Clock::playEndSound() {
    if (auto* sounds = BundleSounds::current()) sounds->playEffect(kEndSoundName);
}
