#include "src/pages/WordSlider.h"

#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

// Placeholder bodies so the engine links; the slide show's own work replaces them.
WordSlider::WordSlider(const std::shared_ptr<ui::View>& parentView) : parentView_(parentView) {}
WordSlider::~WordSlider() = default;
bool WordSlider::initSliderInfo(const base::Value&) {
    return false;
}
void WordSlider::initView() {}
void WordSlider::playPause(bool) {}
void WordSlider::playPauseWithIsShowOptions(bool) {}
void WordSlider::setCurrentIndex(std::int32_t index) {
    currentIndex_ = index;
}
std::int32_t WordSlider::getTotalCount() const {
    return static_cast<std::int32_t>(sliderInfoArray_.size());
}
void WordSlider::clear() {}
