#pragma once
// ui::ActionSheet: a list of choices about the thing the user just touched, with an optional
// title, a destructive choice (red) and a cancel choice. Shown from a view it rises at the
// bottom of the screen with the cancel button set apart; shown from a rectangle or a bar item
// it sits next to that place like a popover. A tap outside the sheet chooses the cancel button
// (index -1 when there is none).
//
// Button indices: the destructive button given at creation is 0, the other titles follow, then
// the cancel button; addButtonWithTitle appends after them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertPanel.h"

namespace ui {

class ActionSheet;
class BarButtonItem;
class Label;

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

// The sheet's delegate. Every method is optional.
class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(ActionSheet&, long buttonIndex) {
        (void)buttonIndex;
    }
    // The system takes the sheet away. Return true when handled here; otherwise the sheet acts
    // as if its cancel button was tapped.
    virtual bool actionSheetCancel(ActionSheet&) { return false; }
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheet_willDismissWithButtonIndex(ActionSheet&, long buttonIndex) {
        (void)buttonIndex;
    }
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet&, long buttonIndex) {
        (void)buttonIndex;
    }
};

class ActionSheet : public AlertPanel {
  public:
    static constexpr double kButtonHeight = 50;

    static std::shared_ptr<ActionSheet> create(
        std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
        std::optional<std::string> cancelButtonTitle = std::nullopt,
        std::optional<std::string> destructiveButtonTitle = std::nullopt,
        std::vector<std::string> otherButtonTitles = {});
    ActionSheet();
    ~ActionSheet() override;
    std::string className() const override { return "ActionSheet"; }

    // Sheets on screen, front first.
    static std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets();

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // -1 when there is none; an index out of range sets -1.
    long destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(long index);
    // The first button given as an other title at creation; -1 when none was given.
    long firstOtherButtonIndex() const { return firstOtherButtonIndex_; }

    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style, setNeedsDisplay(); }

    // ---- Showing ----
    void showInView(const std::shared_ptr<View>& view);
    // Next to `rect` (in `view`'s coordinates).
    void showFromRect_inView_animated(const gfx::Rect& rect, const std::shared_ptr<View>& view,
                                      bool animated);
    // Next to the view showing the item (bottom of the screen when it is on no bar).
    void showFromBarButtonItem_animated(const std::shared_ptr<BarButtonItem>& item, bool animated);
    // Where the sheet points, in window coordinates (nullopt: at the bottom of the screen).
    std::optional<gfx::Rect> anchorRect() const { return anchor_; }

    void tapOutside() override;
    void placeInWindow(const gfx::Rect& windowBounds) override;
    double dimAlpha() const override { return anchor_ ? 0.1 : 0.4; }
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  protected:
    void setUp() override;
    void reportClicked(long index) override;
    void reportWillPresent() override;
    void reportDidPresent() override;
    void reportWillDismiss(long index) override;
    void reportDidDismiss(long index) override;
    bool reportCancelledBySystem() override;
    std::shared_ptr<Button> makeButton(const std::string& title) override;
    void styleButtons() override;
    std::vector<long> displayOrder() const override;

  private:
    // The cancel button is drawn apart below the others when the sheet rises from the bottom.
    bool cancelSetApart() const { return !anchor_ && cancelButtonIndex() >= 0; }
    double headerHeight(double width) const;
    double contentHeight(double width) const;

    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::optional<gfx::Rect> anchor_;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    long destructiveButtonIndex_ = -1;
    long firstOtherButtonIndex_ = -1;
};

}  // namespace ui
