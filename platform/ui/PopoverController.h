#pragma once
// ui::PopoverController: shows a content controller in a bubble that points at a rect in a view
// or at a bar button item, above the rest of the window. A tap outside the bubble asks the
// delegate whether to dismiss (popoverControllerShouldDismissPopover), dismisses and then tells
// it (popoverControllerDidDismissPopover); a tap on one of the passthrough views goes through
// to that view and leaves the popover up. Dismissing from code never calls the delegate.
//
// The same object holds the settings of a controller presented with the popover presentation
// style (ViewController::popoverPresentationController(): source view and rect or bar button
// item, arrows, passthrough views, delegate); then presentation and dismissal go through the
// presenting controller and an outside tap dismisses through it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class View;
class Window;
class ViewController;
class BarButtonItem;
class PopoverController;

using PopoverArrowDirection = std::uint32_t;
namespace PopoverArrow {
inline constexpr PopoverArrowDirection None = 0;
inline constexpr PopoverArrowDirection Up = 1u << 0;
inline constexpr PopoverArrowDirection Down = 1u << 1;
inline constexpr PopoverArrowDirection Left = 1u << 2;
inline constexpr PopoverArrowDirection Right = 1u << 3;
inline constexpr PopoverArrowDirection Any = Up | Down | Left | Right;
inline constexpr PopoverArrowDirection Unknown = 0xFFFFFFFFu;
}  // namespace PopoverArrow

class PopoverControllerDelegate {
  public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController& popover) {
        (void)popover;
        return true;
    }
    virtual void popoverControllerDidDismissPopover(PopoverController& popover) { (void)popover; }
};

class PopoverController : public std::enable_shared_from_this<PopoverController> {
  public:
    // Height of the arrow and the margin kept to the window's edges.
    static constexpr double kArrowHeight = 13;
    static constexpr double kScreenMargin = 10;
    static constexpr double kAnimationDuration = 0.2;

    static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content);
    PopoverController();
    ~PopoverController();

    std::shared_ptr<ViewController> contentViewController() const;
    void setContentViewController(std::shared_ptr<ViewController> content, bool animated = false);

    // The explicit size, else the content's preferred size, else 320 x 480.
    gfx::Size popoverContentSize() const;
    void setPopoverContentSize(gfx::Size size, bool animated = false);

    std::vector<std::shared_ptr<View>> passthroughViews() const;
    void setPassthroughViews(const std::vector<std::shared_ptr<View>>& views);

    std::shared_ptr<PopoverControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> d) { delegate_ = std::move(d); }

    // ---- Standalone use ----
    void presentPopoverFromRect_inView_permittedArrowDirections_animated(
        const gfx::Rect& rect, const std::shared_ptr<View>& view, PopoverArrowDirection arrows,
        bool animated);
    void presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
        const std::shared_ptr<BarButtonItem>& item, PopoverArrowDirection arrows, bool animated);
    // No delegate call.
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return visible_; }
    // The arrow's direction once shown; Unknown before.
    PopoverArrowDirection popoverArrowDirection() const { return arrowDirection_; }

    // ---- Settings of a popover presentation ----
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }
    gfx::Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const gfx::Rect& rect) { sourceRect_ = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { barItem_ = item; }
    PopoverArrowDirection permittedArrowDirections() const { return permittedArrows_; }
    void setPermittedArrowDirections(PopoverArrowDirection arrows) { permittedArrows_ = arrows; }

    // The bubble (the content's view sits inside it) and the anchor it points at, in window
    // coordinates. nullptr / empty while not shown.
    std::shared_ptr<View> popoverView() const;
    gfx::Rect anchorRectInWindow() const { return anchor_; }

    // ---- Used by ViewController for the popover presentation style ----
    void attachPresentedController(const std::weak_ptr<ViewController>& vc);
    void showForPresentation(const std::shared_ptr<Window>& window, bool animated,
                             std::function<void()> done);
    void hideForPresentation(bool animated, std::function<void()> done);
    // The catcher view reports a tap outside the bubble.
    void handleOutsideTap();

  private:
    void show(const std::shared_ptr<Window>& window, const gfx::Rect& anchor,
              PopoverArrowDirection arrows, bool animated, std::function<void()> done);
    void hide(bool animated, std::function<void()> done);
    void place();
    std::shared_ptr<ViewController> content() const;

    std::shared_ptr<ViewController> content_;         // standalone: owned
    std::weak_ptr<ViewController> presentedContent_;  // presentation style: the presented one
    std::vector<std::weak_ptr<View>> passthrough_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    std::weak_ptr<View> sourceView_;
    std::weak_ptr<BarButtonItem> barItem_;
    std::shared_ptr<View> bubble_;
    std::shared_ptr<View> catcher_;
    std::weak_ptr<Window> window_;
    gfx::Rect sourceRect_;
    gfx::Rect anchor_;
    gfx::Size contentSize_;
    PopoverArrowDirection permittedArrows_ = PopoverArrow::Any;
    PopoverArrowDirection arrows_ = PopoverArrow::Any;
    PopoverArrowDirection arrowDirection_ = PopoverArrow::Unknown;
    std::uint64_t generation_ = 0;
    bool visible_ = false;
    bool standaloneShowing_ = false;
};

}  // namespace ui
