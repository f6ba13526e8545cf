#include "src/pages/PageProgressView.h"

// Placeholder bodies so the engine links; the slider's own work replaces them.
std::shared_ptr<PageProgressView> PageProgressView::create(
    const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::make<PageProgressView>();
    if (parent) parent->addSubview(view);
    return view;
}
void PageProgressView::setTemplateTypeArray(const base::Value& types) {
    templateTypeArray_ = types;
}
void PageProgressView::setMinValue_maxValue_currentValue(float, float, float) {}
void PageProgressView::show() {}
void PageProgressView::hide() {}
void PageProgressView::showPopover() {}
void PageProgressView::hidePopover() {}
void PageProgressView::showColorIndicator() {}
void PageProgressView::hideColorIndicator() {}
