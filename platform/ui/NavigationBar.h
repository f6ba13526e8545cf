#pragma once
// ui::NavigationBar: the bar along the top of a navigation controller. It keeps a stack of
// navigation items and shows the top one: its title (or title view) in the middle, its left
// items (or a back button) on the left and its right items on the right. The back button is
// titled with the item below's back bar button item, else that item's title, else "返回" (the
// system's word for it in the app's language).
// Looks: tint (item colours), bar tint, translucency, bar style, background and shadow images
// and title text attributes.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class NavigationItem;
class NavigationBar;
class BarButtonView;

enum class BarStyle { Default = 0, Black = 1 };
enum class BarMetrics { Default = 0, Compact = 1 };

class NavigationBarDelegate {
  public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBar_shouldPopItem(NavigationBar&, NavigationItem&) { return true; }
    virtual void navigationBar_didPopItem(NavigationBar&, NavigationItem&) {}
};

class NavigationBar : public View {
  public:
    static constexpr double kHeight = 44;
    // Space between the bar's edges and between items.
    static constexpr double kEdgeMargin = 8;

    static std::shared_ptr<NavigationBar> create(const gfx::Rect& frame = {});
    explicit NavigationBar(const gfx::Rect& frame = {});
    ~NavigationBar() override;
    std::string className() const override { return "NavigationBar"; }

    // ---- Items ----
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    // The item below the top one.
    std::shared_ptr<NavigationItem> backItem() const;

    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationBarDelegate> d) { delegate_ = std::move(d); }
    // What the back button does instead of popping the top item (a navigation controller pops
    // its top controller).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // The shown back button and title view (nullptr when none), for tests and drivers.
    std::shared_ptr<BarButtonView> backButtonView() const { return backButton_; }
    std::shared_ptr<View> titleContentView() const { return titleView_; }
    // The text of the back button that would show now; empty when there is none.
    std::string backButtonTitle() const;
    // Taps the back button from code (as a user would).
    void pressBackButton();

    // ---- Looks ----
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    std::optional<gfx::Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    bool isTranslucent() const { return translucent_; }
    bool translucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    gfx::ImagePtr backgroundImageForBarMetrics(BarMetrics metrics = BarMetrics::Default) const;
    void setBackgroundImage_forBarMetrics(gfx::ImagePtr image,
                                          BarMetrics metrics = BarMetrics::Default);
    // The hairline under the bar; an image with no pixels (or a clear one) removes it. Unset:
    // the default grey line.
    gfx::ImagePtr shadowImage() const { return shadowImage_; }
    bool hasCustomShadowImage() const { return customShadow_; }
    void setShadowImage(gfx::ImagePtr image);
    const gfx::TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const gfx::TextAttributes& attributes);

    // Rebuilds the shown content from the top item (after any item change).
    void reloadContent();

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void tintColorDidChange() override;

  protected:
    void setUp() override;

  private:
    void observe(const std::shared_ptr<NavigationItem>& item);
    void backTapped();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::weak_ptr<NavigationBarDelegate> delegate_;
    std::function<void()> backAction_;
    std::shared_ptr<BarButtonView> backButton_;
    std::shared_ptr<View> titleView_;
    double titleViewWidth_ = 0;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
    std::vector<double> leftWidths_;  // fixed widths (0: natural) of the left views
    std::vector<double> rightWidths_;
    std::optional<gfx::Color> barTintColor_;
    gfx::ImagePtr backgroundImage_;
    gfx::ImagePtr shadowImage_;
    gfx::TextAttributes titleAttributes_;
    BarStyle barStyle_ = BarStyle::Default;
    bool customShadow_ = false;
    bool translucent_ = true;
};

}  // namespace ui
