#include "src/templates/teacher/SingleWordExplanationView.h"

std::shared_ptr<SingleWordExplanationView> SingleWordExplanationView::create(
    std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame,
    std::weak_ptr<SingleWordExplanationViewDelegate> delegate) {
    auto view = ui::View::make<SingleWordExplanationView>(frame, std::move(info));
    view->delegate_ = std::move(delegate);
    return view;
}

void SingleWordExplanationView::alterInfo() {
    alterInfo(didAlterInfo_);
}
void SingleWordExplanationView::alterInfo(std::function<void()> completion) {
    showExplanation_ = !showExplanation_;
    if (completion) completion();
}
void SingleWordExplanationView::showSentenceWithAnimation(std::function<void()> completion) {
    if (completion) completion();
}
void SingleWordExplanationView::hideSentenceWithAnimation(std::function<void()> completion) {
    if (completion) completion();
}
void SingleWordExplanationView::plus() {}
void SingleWordExplanationView::minus() {}
void SingleWordExplanationView::showAll() {}
