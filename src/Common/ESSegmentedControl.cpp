/*
 * Builds a row of equally wide items, styles it for the normal and selected states, and links its
 * value-changed event to the stored choice callback. The callback is looked up when the event
 * fires, so it can be set or replaced after creation.
 */
#include "src/Common/ESSegmentedControl.h"

#include "gfx/Color.h"
#include "gfx/Font.h"

std::shared_ptr<ESSegmentedControl> ESSegmentedControl::create(
    const std::vector<std::string>& titles, double itemWidth, double height, double fontSize,
    int selected) {
    // Three titles of 80 points give a width of 240; no titles give 0.
    const double width = itemWidth * static_cast<double>(titles.size());
    auto control = ui::View::make<ESSegmentedControl>(gfx::Rect{0, 0, width, height});
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The segment has to exist before its width can be set by index.
        control->insertSegmentWithTitle_atIndex_animated(titles[i], i);
        control->setWidth_forSegmentAtIndex(itemWidth, i);
    }
    gfx::TextAttributes normal;
    normal.font = gfx::Font::systemFont(fontSize);
    normal.foregroundColor = gfx::Color::fromRGB255(77, 77, 77);
    control->setTitleTextAttributes_forState(normal, ui::ControlState::Normal);
    gfx::TextAttributes chosen;
    chosen.font = gfx::Font::systemFont(fontSize);
    chosen.foregroundColor = gfx::Color::white();
    control->setTitleTextAttributes_forState(chosen, ui::ControlState::Selected);
    control->setSelectedSegmentIndex(selected);
    // The control keeps this action, so a strong pointer captured in it would form a cycle and the
    // control would never be freed.
    std::weak_ptr<ESSegmentedControl> weak = control;
    control->addAction(
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (self && self->didSelectItem_) self->didSelectItem_(self->selectedSegmentIndex());
        },
        ui::ControlEvent::ValueChanged);
    return control;
}
