#include "src/templates/teacher/WordExplanationWithMenuView.h"

std::shared_ptr<WordExplanationWithMenuView> WordExplanationWithMenuView::create(
    std::shared_ptr<WordExplanationInfo> info, const gfx::Rect& frame) {
    return ui::View::make<WordExplanationWithMenuView>(frame, std::move(info));
}
