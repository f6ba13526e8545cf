#pragma once
// ui::BarButtonItem: a button on a navigation bar or toolbar: a title or an image in a style,
// a system item (Done, Cancel, Add, ... and the fixed and flexible spaces), or a custom view.
// Tapping the view the bar made for it runs its action (target-action: the target is held
// weakly). The bar records that view, so popovers can point at the item.

#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "ui/BarItem.h"

namespace ui {

class View;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

enum class BarButtonSystemItem {
    Done = 0,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
    PageCurl,
};

class BarButtonItem : public BarItem, public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::shared_ptr<BarButtonItem> create(
        const std::string& title, BarButtonItemStyle style = BarButtonItemStyle::Plain,
        Action action = {});
    static std::shared_ptr<BarButtonItem> createWithImage(
        gfx::ImagePtr image, BarButtonItemStyle style = BarButtonItemStyle::Plain,
        Action action = {});
    static std::shared_ptr<BarButtonItem> createWithBarButtonSystemItem(BarButtonSystemItem item,
                                                                        Action action = {});
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);

    BarButtonItem();
    ~BarButtonItem() override;

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    // The width of a fixed space (and a minimum width for others); 0: natural.
    double width() const { return width_; }
    void setWidth(double width);
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isSpace() const {
        return systemItem_ == BarButtonSystemItem::FixedSpace ||
               systemItem_ == BarButtonSystemItem::FlexibleSpace;
    }
    // The text a system item shows ("Done", "Cancel", "+", ...); the title for others.
    std::string displayTitle() const;
    std::optional<gfx::Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);

    void setAction(Action action) { action_ = std::move(action); }
    template <class T>
    void setTarget_action(const std::shared_ptr<T>& target, void (T::*method)(BarButtonItem&)) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, method](BarButtonItem& item) {
            if (auto t = weak.lock()) ((*t).*method)(item);
        };
    }
    template <class T>
    void setTarget_action(const std::shared_ptr<T>& target, void (T::*method)()) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, method](BarButtonItem&) {
            if (auto t = weak.lock()) ((*t).*method)();
        };
    }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Runs the action when the item is enabled; true when it ran.
    bool performAction();

    // The view showing the item (its custom view or the bar's button), when it is on a bar.
    std::shared_ptr<View> view() const { return view_.lock(); }
    void setView(std::weak_ptr<View> view) { view_ = std::move(view); }

  private:
    Action action_;
    std::shared_ptr<View> customView_;
    std::weak_ptr<View> view_;
    std::optional<BarButtonSystemItem> systemItem_;
    std::optional<gfx::Color> tintColor_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    double width_ = 0;
};

}  // namespace ui
