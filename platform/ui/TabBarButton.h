#pragma once
// ui::TabBarButton: one tab of a tab bar: the item's image (or selected image) above its title,
// and its badge. Template images take the tint when selected and the bar's unselected colour
// otherwise; images in the original rendering mode keep their colours.

#include <memory>

#include "ui/Control.h"

namespace ui {

class TabBarItem;
class TabBar;

class TabBarButton : public Control {
  public:
    TabBarButton(std::shared_ptr<TabBarItem> item, std::weak_ptr<TabBar> bar);
    std::string className() const override { return "TabBarButton"; }
    std::string accessibilityText() const override;

    std::shared_ptr<TabBarItem> item() const { return item_; }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

  private:
    std::shared_ptr<TabBarItem> item_;
    std::weak_ptr<TabBar> bar_;
};

}  // namespace ui
