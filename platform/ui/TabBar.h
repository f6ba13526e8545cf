#pragma once
// ui::TabBar: the bar of tabs along the bottom of a tab bar controller. One button per item,
// spread evenly; the selected one shows its selected image and the tint (template images) and
// its selected title attributes. A badge shows as a red bubble. Tapping a tab runs the
// selection handler the controller installed, else selects it and tells the delegate.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class TabBar;
class TabBarItem;
class TabBarButton;

class TabBarDelegate {
  public:
    virtual ~TabBarDelegate() = default;
    virtual void tabBar_didSelectItem(TabBar&, TabBarItem&) {}
};

class TabBar : public View {
  public:
    static constexpr double kHeight = 49;

    static std::shared_ptr<TabBar> create(const gfx::Rect& frame = {});
    explicit TabBar(const gfx::Rect& frame = {});
    ~TabBar() override;
    std::string className() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const;
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    // -1 when none is selected.
    int selectedIndex() const { return selected_; }

    std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarDelegate> d) { delegate_ = std::move(d); }
    // Installed by a tab bar controller: decides what a tap on tab i does.
    void setSelectionHandler(std::function<void(std::size_t)> handler) {
        handler_ = std::move(handler);
    }
    // A tap on tab i, as a user makes it.
    void tapItemAtIndex(std::size_t index);

    std::vector<std::shared_ptr<TabBarButton>> buttons() const { return buttons_; }

    // ---- Looks ----
    std::optional<gfx::Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    // The colour of unselected template images and titles.
    gfx::Color unselectedItemTintColor() const { return unselectedTint_; }
    void setUnselectedItemTintColor(gfx::Color color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t);
    gfx::ImagePtr backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::ImagePtr image);
    gfx::ImagePtr selectionIndicatorImage() const { return selectionImage_; }
    void setSelectionIndicatorImage(gfx::ImagePtr image);
    gfx::ImagePtr shadowImage() const { return shadowImage_; }
    void setShadowImage(gfx::ImagePtr image);

    void reloadButtons();
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void tintColorDidChange() override;

  protected:
    void setUp() override;

  private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::weak_ptr<TabBarDelegate> delegate_;
    std::function<void(std::size_t)> handler_;
    std::optional<gfx::Color> barTintColor_;
    gfx::Color unselectedTint_ = gfx::Color::fromWhite(0.57);
    gfx::ImagePtr backgroundImage_;
    gfx::ImagePtr selectionImage_;
    gfx::ImagePtr shadowImage_;
    int selected_ = -1;
    bool translucent_ = true;
    bool customShadow_ = false;
};

}  // namespace ui
