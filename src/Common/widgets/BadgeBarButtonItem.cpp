/*
 * Builds a bar item from a holder view with the button and, above it, a label used as badge. The
 * value decides whether the badge shows: setting one fills, reveals and places the label, clearing
 * it hides the label at once or after a fade. The badge's frame is worked out again whenever the
 * value, the offset or the padding changes.
 */
#include "src/Common/widgets/BadgeBarButtonItem.h"

#include <algorithm>
#include <cmath>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

std::shared_ptr<BadgeBarButtonItem> BadgeBarButtonItem::createWithCustomUIButton(
    const std::shared_ptr<ui::Button>& button) {
    auto item = std::make_shared<BadgeBarButtonItem>();
    item->button_ = button;
    const gfx::Rect frame = button ? button->frame() : gfx::Rect{};
    // The holder is the bar's custom view; the badge stands out of its corner, so it does not
    // clip.
    item->holder_ = ui::View::create(gfx::Rect{0, 0, frame.width(), frame.height()});
    item->holder_->setClipsToBounds(false);
    if (button) {
        // The origin becomes zero because the button now sits in the holder, which took over its
        // size.
        button->setFrame(gfx::Rect{0, 0, frame.width(), frame.height()});
        item->holder_->addSubview(button);
    }
    item->badge_ = ui::Label::create();
    item->badge_->setBackgroundColor(gfx::Color::red());
    item->badge_->setTextColor(gfx::Color::white());
    item->badge_->setFont(gfx::Font::systemFont(kBadgeFontSize));
    item->badge_->setTextAlignment(gfx::TextAlignment::Center);
    item->badge_->layer()->setCornerRadius(kBadgeHeight / 2);
    item->badge_->setClipsToBounds(true);
    // Touches on the badge go through to the button where the two overlap.
    item->badge_->setUserInteractionEnabled(false);
    item->badge_->setHidden(true);
    item->holder_->addSubview(item->badge_);
    item->setCustomView(item->holder_);
    return item;
}

bool BadgeBarButtonItem::isBadgeShown() const {
    // During a fade-out the value is already gone, so this answers false while the badge can still
    // be seen.
    return badge_ && !badge_->isHidden() && badgeValue_ && !badgeValue_->empty();
}

void BadgeBarButtonItem::setBadgeValue(std::optional<std::string> value) {
    // An empty text becomes nullopt here, so the code below has one case for "no badge".
    if (value && value->empty()) value.reset();
    badgeValue_ = std::move(value);
    if (!badge_) return;
    if (!badgeValue_) {
        if (badge_->isHidden()) return;
        auto badge = badge_;
        if (!shouldAnimateBadge_) {
            badge->setHidden(true);
            return;
        }
        // The badge fades out; a new value set meanwhile keeps it.
        std::weak_ptr<BadgeBarButtonItem> weakSelf =
            std::static_pointer_cast<BadgeBarButtonItem>(shared_from_this());
        ui::View::animate(
            kAnimationDuration, [badge] { badge->setAlpha(0); },
            [weakSelf](bool) {
                auto self = weakSelf.lock();
                if (!self || self->badgeValue_) return;
                self->badge_->setHidden(true);
                self->badge_->setAlpha(1);
            });
        return;
    }
    badge_->setText(*badgeValue_);
    // Undoes a fade that may have begun for an earlier removal.
    badge_->setAlpha(1);
    badge_->setHidden(false);
    updateBadgeFrame();
}

void BadgeBarButtonItem::setBadgeOffset(gfx::Point offset) {
    badgeOffset_ = offset;
    updateBadgeFrame();
}

void BadgeBarButtonItem::setBadgePadding(double padding) {
    badgePadding_ = padding;
    updateBadgeFrame();
}

void BadgeBarButtonItem::updateBadgeFrame() {
    if (!badge_ || !holder_) return;
    const gfx::Size text = badge_->sizeThatFits(gfx::Size{1000, kBadgeHeight});
    // With padding 4, a text 10.3 wide gives 11 + 8 = 19; one 5 wide gives 13, which is raised to
    // 18, and the badge is a circle.
    const double width = std::max(kBadgeHeight, std::ceil(text.width) + 2 * badgePadding_);
    const gfx::Point centre{holder_->bounds().width() + badgeOffset_.x, badgeOffset_.y};
    // For a holder at 276 in a bar 320 wide, a badge 30 wide may start at 320 - 276 - 30 = 14 at
    // most. Without a superview no limit applies.
    double x = centre.x - width / 2;
    // An item at the bar's far end would push the badge off the screen: it stays inside the bar.
    if (auto bar = holder_->superview())
        x = std::min(x, bar->bounds().maxX() - holder_->frame().minX() - width);
    badge_->setFrame(gfx::Rect{x, centre.y - kBadgeHeight / 2, width, kBadgeHeight});
}
