#include "src/templates/teacher/WordExplanationView.h"

#include "src/templates/teacher/TransitionInfo.h"

std::shared_ptr<WordExplanationView> WordExplanationView::create(
    std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame) {
    return ui::View::make<WordExplanationView>(frame, std::move(info));
}

WordExplanationView::~WordExplanationView() = default;

void WordExplanationView::setUp() {
    ui::View::setUp();
}
void WordExplanationView::setLayoutMode(int mode) {
    layoutMode_ = mode;
}
void WordExplanationView::setOriginalCenter(gfx::Point center) {
    originalCenter_ = center;
    originalFrame_.origin = {center.x - originalFrame_.size.width / 2,
                             center.y - originalFrame_.size.height / 2};
}
void WordExplanationView::setImageEffect() {}
void WordExplanationView::alter() {}
void WordExplanationView::playSound() {}
std::shared_ptr<TransitionInfo> WordExplanationView::getTransitionInfo(const std::string&) {
    return nullptr;
}
std::shared_ptr<ui::ImageView> WordExplanationView::getImageView(const std::string&) {
    return nullptr;
}
double WordExplanationView::getTransformScale() const {
    return 0;
}
void WordExplanationView::transition(const TransitionInfo&, const std::string&) {}
void WordExplanationView::handleImageIsTaped() {}
void WordExplanationView::handleImageIsDoubleTaped() {}
