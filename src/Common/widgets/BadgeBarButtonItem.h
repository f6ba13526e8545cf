#pragma once
// BadgeBarButtonItem: a navigation-bar item that carries a button and a small text badge at the
// button's top right corner ("new" on the bookshelf's refresh button). The badge sits at an
// offset from that corner and is as wide as its text plus an inner margin on each side, at least
// as wide as it is high. No badge is shown for an empty or absent value.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "ui/BarButtonItem.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

class BadgeBarButtonItem : public ui::BarButtonItem {
  public:
    static constexpr double kBadgeHeight = 18;
    static constexpr double kBadgeFontSize = 12;
    static constexpr double kAnimationDuration = 0.2;

    // The item shows `button` as its custom view (inside a holder the badge may stand out of).
    static std::shared_ptr<BadgeBarButtonItem> createWithCustomUIButton(
        const std::shared_ptr<ui::Button>& button);

    const std::shared_ptr<ui::Button>& button() const { return button_; }
    const std::shared_ptr<ui::Label>& badge() const { return badge_; }

    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    // nullopt or "" removes the badge; a removal is animated when shouldAnimateBadge is set.
    void setBadgeValue(std::optional<std::string> value);
    bool isBadgeShown() const;

    // Where the badge's centre lies relative to the button's top right corner.
    gfx::Point badgeOffset() const { return badgeOffset_; }
    void setBadgeOffset(gfx::Point offset);
    // The space between the badge's text and its left and right edges.
    double badgePadding() const { return badgePadding_; }
    void setBadgePadding(double padding);
    bool shouldAnimateBadge() const { return shouldAnimateBadge_; }
    void setShouldAnimateBadge(bool animate) { shouldAnimateBadge_ = animate; }

  private:
    void updateBadgeFrame();

    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::View> holder_;
    std::shared_ptr<ui::Label> badge_;
    std::optional<std::string> badgeValue_;
    gfx::Point badgeOffset_{0, 0};
    double badgePadding_ = 4;
    bool shouldAnimateBadge_ = true;
};
