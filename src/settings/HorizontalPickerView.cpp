/*
 * Turns taps and ended drags into whole item steps from the selection, clamped to the list, and
 * passes them to choose, which ignores the current item and otherwise calls selectItem and then
 * onSelect. layoutSubviews works out every frame and font afresh from selected_ and peekInset_, so
 * changing either only has to ask for a new layout.
 */
#include "src/settings/HorizontalPickerView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<HorizontalPickerView> HorizontalPickerView::create(
    const gfx::Rect& frame, std::vector<std::string> titles) {
    return ui::View::make<HorizontalPickerView>(frame, std::move(titles));
}

void HorizontalPickerView::setUp() {
    ui::View::setUp();
    setClipsToBounds(true);
    // The ring is added before the labels so that its filled background lies behind the titles.
    ring_ = ui::View::create();
    ring_->setUserInteractionEnabled(false);
    ring_->layer()->setBorderWidth(1);
    ring_->layer()->setBorderColor(gfx::Color::fromRGB255(50, 50, 50));
    ring_->setBackgroundColor(gfx::Color::fromRGB255(242, 242, 242));
    addSubview(ring_);
    for (const std::string& title : titles_) {
        auto label = ui::Label::create();
        label->setText(title);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTextColor(gfx::Color::fromRGB255(50, 50, 50));
        addSubview(label);
        labels_.push_back(label);
    }
    std::weak_ptr<HorizontalPickerView> weak = sharedAs<HorizontalPickerView>();
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            if (!self || self->titles_.empty()) return;
            const double x = g.locationInView(self.get()).x;
            // With a width of 320 and an inset of 35 an item is 250 wide: a tap at x 300 gives
            // (300 - 160) / 250 = 0.56, rounded to 1, the next item.
            const double steps = std::round((x - self->bounds().width() / 2) / self->itemWidth());
            // In doubles a step left of item 0 goes negative and clamps to 0; an unsigned index
            // would wrap.
            const double target =
                std::clamp(double(self->selected_) + steps, 0.0, double(self->titles_.size() - 1));
            self->choose(std::size_t(target));
        }));
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->addTarget([weak](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self || self->titles_.empty() || g.state() != ui::GestureRecognizerState::Ended)
            return;
        auto& drag = static_cast<ui::PanGestureRecognizer&>(g);
        // Dragging left brings in later items, hence the minus sign.
        const double steps = std::round(-drag.translationInView(self.get()).x / self->itemWidth());
        const double target =
            std::clamp(double(self->selected_) + steps, 0.0, double(self->titles_.size() - 1));
        self->choose(std::size_t(target));
    });
    addGestureRecognizer(pan);
}

void HorizontalPickerView::setPeekInset(double inset) {
    peekInset_ = std::max(0.0, inset);
    setNeedsLayout();
}

double HorizontalPickerView::itemWidth() const {
    // The floor of 1 keeps the gesture handlers from dividing by zero when the insets use up the
    // width.
    return std::max(1.0, bounds().width() - 2 * peekInset_);
}

void HorizontalPickerView::selectItem(std::size_t index) {
    if (index >= titles_.size()) return;
    selected_ = index;
    setNeedsLayout();
}

void HorizontalPickerView::choose(std::size_t index) {
    if (index == selected_) return;
    selectItem(index);
    if (onSelect) onSelect(index);
}

void HorizontalPickerView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    const double width = itemWidth();
    const double side = std::min(width, b.height());
    ring_->setFrame(gfx::Rect{(b.width() - side) / 2, (b.height() - side) / 2, side, side});
    ring_->layer()->setCornerRadius(side / 2);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        // At width 320 and item width 250 with item 1 selected, label 0 runs from 35 - 250 = -215
        // to 35, so a 35-wide strip of it is in view.
        const double offset = (double(i) - double(selected_)) * width;
        labels_[i]->setFrame(gfx::Rect{(b.width() - width) / 2 + offset, 0, width, b.height()});
        const bool chosen = i == selected_;
        labels_[i]->setFont(chosen ? gfx::Font::boldSystemFont(18) : gfx::Font::systemFont(14));
    }
}
