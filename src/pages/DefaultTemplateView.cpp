#include "src/pages/DefaultTemplateView.h"

// Placeholder bodies so the creators link; the page's own work replaces them.
std::shared_ptr<DefaultTemplateView> DefaultTemplateView::create(const gfx::Rect& frame) {
    return ui::View::make<DefaultTemplateView>(frame);
}
void DefaultTemplateView::nextBtnTouched() {}
