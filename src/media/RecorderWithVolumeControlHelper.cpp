/*
 * Polls the level of a recorder on a repeating timer and turns each reading into an index into the
 * picture list, which becomes the button's background. Ticks and the return to rest both go
 * through showImageAt, so its bounds check covers short lists and a button not yet made.
 */
#include "src/media/RecorderWithVolumeControlHelper.h"

#include "base/Timer.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/PLEAudioManager.h"
#include "ui/Button.h"

std::shared_ptr<RecorderWithVolumeControlHelper>
RecorderWithVolumeControlHelper::initWithVolumeImages_defaultIndex_recorder(
    std::vector<std::string> images, std::int64_t defaultIndex,
    const std::shared_ptr<PLEAudioManager>& recorder) {
    auto helper =
        std::shared_ptr<RecorderWithVolumeControlHelper>(new RecorderWithVolumeControlHelper());
    helper->animationImages_ = std::move(images);
    helper->defaultImageIndex_ = defaultIndex;
    // Kept as a weak reference, so this helper does not keep the recorder alive.
    helper->audioManager_ = recorder ? recorder : PLEAudioManager::sharedInstance();
    return helper;
}

RecorderWithVolumeControlHelper::~RecorderWithVolumeControlHelper() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<ui::Button> RecorderWithVolumeControlHelper::createRecorderButtonWithTarget_action(
    ui::Control::Action action) {
    if (defaultImageIndex_ < 0 || defaultImageIndex_ >= std::int64_t(animationImages_.size()))
        return recorderButton_;
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        animationImages_[std::size_t(defaultImageIndex_)], {}, std::move(action),
        DeviceTools::isPad());
    button->setExclusiveTouch(true);
    recorderButton_ = button;
    return button;
}

void RecorderWithVolumeControlHelper::startAnimation() {
    // A running timer is kept, so repeated starts do not stack ticks.
    if (timer_) return;
    // The helper owns the timer, so a strong capture here could keep the helper from being
    // destroyed.
    std::weak_ptr<RecorderWithVolumeControlHelper> weak = weak_from_this();
    timer_ = base::Timer::scheduledTimer(kUpdateInterval, true, [weak](base::Timer&) {
        if (auto self = weak.lock()) self->updateRecorderButtonImage();
    });
}

std::int64_t RecorderWithVolumeControlHelper::imageIndexForLevel(double level) {
    // Upper bounds of the level bands for the entries 7 to 17; above the last is 18.
    static constexpr double kBands[] = {0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.8};
    // Written as a negation so that NaN also lands on entry 6.
    if (!(level > 0)) return 6;
    std::int64_t index = 7;
    // Bounds are inclusive: 0.27 passes 0.15, 0.2 and 0.25 and stops at 0.3, giving 10, while 0.85
    // passes them all.
    for (double upper : kBands) {
        if (level <= upper) return index;
        ++index;
    }
    return 18;
}

void RecorderWithVolumeControlHelper::updateRecorderButtonImage() {
    auto manager = audioManager_.lock();
    // A recorder that is gone counts as silence.
    showImageAt(imageIndexForLevel(manager ? manager->getRecordPower() : 0.0));
}

void RecorderWithVolumeControlHelper::stopAnimation() {
    if (timer_) timer_->invalidate();
    // startAnimation tests this pointer, so without the reset the animation could not start again.
    timer_.reset();
    showImageAt(defaultImageIndex_);
}

void RecorderWithVolumeControlHelper::showImageAt(std::int64_t index) {
    if (!recorderButton_ || index < 0 || index >= std::int64_t(animationImages_.size())) return;
    recorderButton_->setBackgroundImage_forState(
        gfx::Image::imageNamed(animationImages_[std::size_t(index)]), ui::ControlState::Normal);
}
