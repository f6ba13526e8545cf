/*
 * Draws one tab in layers from back to front: the selection indicator, the image, the title and
 * then the badge. The item and the bar are read again on each draw, so the button keeps no copy of
 * their state and needs just a redraw after a change. The image box also anchors the badge.
 */
#include "ui/TabBarButton.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"

namespace ui {

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item, std::weak_ptr<TabBar> bar)
    : Control({}), item_(std::move(item)), bar_(std::move(bar)) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
}

std::string TabBarButton::accessibilityText() const {
    return item_ ? item_->title() : std::string();
}

void TabBarButton::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (!item_) return;
    auto bar = bar_.lock();
    gfx::Rect b = bounds();
    bool sel = isSelected();
    // The button holds the bar weakly and so never keeps it alive; once the bar is gone,
    // unselected tabs use a fixed grey.
    gfx::Color color =
        sel ? tintColor() : (bar ? bar->unselectedItemTintColor() : gfx::Color::fromWhite(0.57));
    if (sel && bar && bar->selectionIndicatorImage())
        canvas.drawImage(*bar->selectionIndicatorImage(), b);

    const double imageBox = 30;
    gfx::Rect imageRect{b.midX() - imageBox / 2, b.minY() + 4, imageBox, imageBox};
    if (auto image = sel ? item_->selectedImage() : item_->image()) {
        gfx::Size s = image->size();
        // Scales down but never up: a 60 by 30 image gets k = min(1, 0.5, 1) = 0.5 and is drawn 30
        // by 15. The max with 1 avoids a division by zero for an empty image.
        double k =
            std::min({1.0, imageBox / std::max(s.width, 1.0), imageBox / std::max(s.height, 1.0)});
        gfx::Rect r{b.midX() - s.width * k / 2, imageRect.midY() - s.height * k / 2, s.width * k,
                    s.height * k};
        bool original = image->renderingMode() == gfx::ImageRenderingMode::AlwaysOriginal;
        canvas.drawImage(*image, r, 1, original ? std::nullopt : std::optional<gfx::Color>(color));
    }

    gfx::TextAttributes attrs;
    attrs.font = gfx::Font::systemFont(10);
    attrs.foregroundColor = color;
    // Merged before the title is measured, so the size matches the text as drawn.
    attrs.merge(
        item_->titleTextAttributesForState(sel ? ControlState::Selected : ControlState::Normal));
    const std::string& title = item_->title();
    if (!title.empty()) {
        gfx::Size s = gfx::sizeWithAttributes(title, attrs);
        gfx::Point off = item_->titlePositionAdjustment();
        double w = std::min(s.width + 1, b.width());
        canvas.drawText(
            title, {b.midX() - w / 2 + off.x, b.maxY() - s.height - 2 + off.y, w, s.height + 1},
            attrs, gfx::LineBreakMode::TruncateTail);
    }

    const std::string& badge = item_->badgeValue();
    if (!badge.empty()) {
        gfx::TextAttributes ba;
        ba.font = gfx::Font::systemFont(13);
        ba.foregroundColor = gfx::Color::white();
        gfx::Size s = gfx::sizeWithAttributes(badge, ba);
        // Short badges come out as circles: text 6 wide gives w = max(18, 16) = 18, equal to the
        // height, while text 20 wide gives a pill 30 wide.
        double h = 18, w = std::max(h, s.width + 10);
        gfx::Rect r{imageRect.maxX() - 6, imageRect.minY() - 2, w, h};
        canvas.setFillColor(gfx::Color::fromRGB255(255, 59, 48));
        canvas.beginPath();
        canvas.addRoundedRect(r, h / 2);
        canvas.fillPath();
        canvas.drawText(
            badge, {r.midX() - s.width / 2, r.midY() - s.height / 2, s.width + 1, s.height + 1},
            ba);
    }
}

}  // namespace ui
