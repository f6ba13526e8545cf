/*
 * Draws the content of a navigation bar button or title and routes its taps. Three factories fill
 * in the text, image and attributes, and setUp, which relies on the kind fixed at construction,
 * installs one tap handler for every kind. Measuring and drawing both go through
 * effectiveAttributes and share the padding and chevron constants, so the two must be changed
 * together or text gets cut off. The setters for text, image and attributes store the value and
 * ask for a repaint.
 */
#include "ui/BarButtonView.h"

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/BarButtonItem.h"

namespace ui {

namespace {
constexpr double kFontSize = 17;
// Room kept for the back arrow: the arrow spans 8 of it, which leaves 6 before the text.
constexpr double kBackChevronWidth = 14;
}  // namespace

BarButtonView::BarButtonView(Kind kind, const gfx::Rect& frame) : Control(frame), kind_(kind) {}

void BarButtonView::setUp() {
    Control::setUp();
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    if (kind_ == Kind::Title) setUserInteractionEnabled(false);
    // The handler is stored in this view, so a strong capture would make the view keep itself
    // alive.
    std::weak_ptr<BarButtonView> weak = sharedAs<BarButtonView>();
    addAction(
        [weak](Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto item = self->item())
                item->performAction();
            else if (self->tap_) {
                // Run through a copy, because the action may call setTapAction, which would
                // destroy the function while it is executing.
                auto tap = self->tap_;
                tap();
            }
        },
        ControlEvent::TouchUpInside);
}

std::string BarButtonView::className() const {
    switch (kind_) {
        case Kind::Back:
            return "NavigationBackButton";
        case Kind::Title:
            return "NavigationBarTitle";
        default:
            return "BarButton";
    }
}

std::shared_ptr<BarButtonView> BarButtonView::createForItem(
    const std::shared_ptr<BarButtonItem>& item) {
    auto v = View::make<BarButtonView>(Kind::Item);
    // Held weakly, so once the item is gone a tap falls through to tap_. The other values are
    // copied here, and later edits to the item do not reach them by themselves.
    v->item_ = item;
    v->text_ = item->displayTitle();
    v->image_ = item->image();
    v->bold_ = item->style() == BarButtonItemStyle::Done;
    v->attributes_ = item->titleTextAttributesForState(0);
    v->setEnabled(item->isEnabled());
    if (item->tintColor()) v->setTintColor(item->tintColor());
    v->setTag(item->tag());
    return v;
}

std::shared_ptr<BarButtonView> BarButtonView::createBackButton(const std::string& title,
                                                               std::function<void()> action) {
    auto v = View::make<BarButtonView>(Kind::Back);
    v->text_ = title;
    v->tap_ = std::move(action);
    return v;
}

std::shared_ptr<BarButtonView> BarButtonView::createTitle(const std::string& title,
                                                          const gfx::TextAttributes& attributes) {
    auto v = View::make<BarButtonView>(Kind::Title);
    v->text_ = title;
    v->bold_ = true;
    v->attributes_ = attributes;
    return v;
}

void BarButtonView::setText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
}

void BarButtonView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void BarButtonView::setTextAttributes(const gfx::TextAttributes& attributes) {
    attributes_ = attributes;
    setNeedsDisplay();
}

gfx::TextAttributes BarButtonView::effectiveAttributes() const {
    gfx::TextAttributes a;
    a.font = bold_ ? gfx::Font::systemFont(kFontSize, gfx::FontWeight::Semibold)
                   : gfx::Font::systemFont(kFontSize);
    if (kind_ == Kind::Title)
        a.foregroundColor = gfx::Color::black();
    else if (!isEnabled())
        a.foregroundColor = gfx::Color::fromWhite(0.6);
    else
        a.foregroundColor = tintColor();
    a.merge(attributes_);
    // Applied again after the merge, since a custom colour in attributes_ would otherwise hide
    // that the button is disabled.
    if (kind_ != Kind::Title && !isEnabled()) a.foregroundColor = gfx::Color::fromWhite(0.6);
    return a;
}

gfx::Size BarButtonView::sizeThatFits(gfx::Size) const {
    // The height never goes below 30. Text 40 wide and 20 high gives 40 + 2 * 8 = 56 by 30 for an
    // item, and 70 by 30 for a back button.
    double w = 0, h = 30;
    // An image counts only when there is no text; draw makes the same choice.
    if (image_ && text_.empty()) {
        gfx::Size s = image_->size();
        w = s.width;
        h = std::max(h, s.height);
    } else {
        gfx::Size s = gfx::sizeWithAttributes(text_, effectiveAttributes());
        w = s.width;
        h = std::max(h, s.height);
    }
    if (kind_ == Kind::Back) w += kBackChevronWidth;
    return {std::ceil(w + 2 * kPadding), h};
}

void BarButtonView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    auto attrs = effectiveAttributes();
    gfx::Color color = attrs.foregroundColor.value_or(tintColor());
    if (isHighlighted()) color = color.withAlpha(color.a * 0.3);
    attrs.foregroundColor = color;
    double x = b.minX() + kPadding;
    if (kind_ == Kind::Back) {
        // The chevron.
        canvas.save();
        canvas.setStrokeColor(color);
        canvas.setLineWidth(3);
        canvas.setLineCap(gfx::LineCap::Round);
        canvas.setLineJoin(gfx::LineJoin::Round);
        double cy = b.midY();
        canvas.beginPath();
        canvas.moveTo({x + 8, cy - 10});
        canvas.lineTo({x, cy});
        canvas.lineTo({x + 8, cy + 10});
        canvas.strokePath();
        canvas.restore();
        x += kBackChevronWidth;
    }
    if (image_ && text_.empty()) {
        gfx::Size s = image_->size();
        gfx::Rect r{b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height};
        bool original = image_->renderingMode() == gfx::ImageRenderingMode::AlwaysOriginal;
        // Without a colour the image keeps its own pixels; other rendering modes are painted in
        // the button's colour, dimming included.
        canvas.drawImage(*image_, r, 1, original ? std::nullopt : std::optional<gfx::Color>(color));
        return;
    }
    gfx::Size s = gfx::sizeWithAttributes(text_, attrs);
    // An item keeps its right padding, a back title may run to the edge: 56 - 8 - 8 = 40 for the
    // item above, 70 - 22 = 48 for the back button.
    double w = b.maxX() - x - (kind_ == Kind::Back ? 0 : kPadding);
    if (kind_ == Kind::Title) {
        // Titles are centred on the bounds and ignore the padding; the extra point gives the
        // measured text some slack before it truncates.
        w = std::min(s.width + 1, b.width());
        x = b.midX() - w / 2;
    }
    canvas.drawText(text_, {x, b.midY() - s.height / 2, std::max(w, 0.0), s.height + 1}, attrs,
                    gfx::LineBreakMode::TruncateTail);
}

}  // namespace ui
