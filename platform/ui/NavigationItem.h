#pragma once
// ui::NavigationItem: what a navigation bar shows while a controller is on top: its title (or
// a title view), bar button items on the left and right, the item its back button shows on the
// next screen, and whether the back button is hidden. Each view controller has one; the bar
// listens to it for changes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;
class BarButtonItem;

class NavigationItem {
  public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    NavigationItem() = default;
    explicit NavigationItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt);

    // The first of the left (right) items, nullptr when none.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const Items& leftBarButtonItems() const { return left_; }
    // Left to right, from the leading edge.
    void setLeftBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const Items& rightBarButtonItems() const { return right_; }
    // Right to left, from the trailing edge (the first is outermost).
    void setRightBarButtonItems(Items items, bool animated = false);

    // The item the back button shows when this item is below the top one.
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);
    // Whether left items sit beside the back button instead of replacing it.
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool on);

    // Installed by the bar showing the item.
    void setChangeObserver(std::function<void()> observer) { changed_ = std::move(observer); }

  private:
    void notifyChanged() {
        if (changed_) changed_();
    }

    std::string title_;
    std::string prompt_;
    std::shared_ptr<View> titleView_;
    Items left_;
    Items right_;
    std::shared_ptr<BarButtonItem> backItem_;
    std::function<void()> changed_;
    bool hidesBackButton_ = false;
    bool supplementBack_ = false;
};

}  // namespace ui
