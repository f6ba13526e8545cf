#pragma once
// DragableItemHolder: a slot that one DragableItem can be dropped into. It knows the identity of
// the item that belongs there, lights up (white) while an item it could take hovers over its
// centre, takes an item dropped over its centre and moves it onto itself, and lets go of its item
// when that item is dragged off or taken by another slot. An item dragged over a slot that holds
// another item is pushed aside, half a slot's width to the right.
//
// Slots tell each other of a capture through the "CapturedItem" notification (user info
// "ItemHolderKey": the capturing slot), observed from creation until the slot goes away. The
// items are owned by the page; a slot refers to them weakly.

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "src/Common/tools/Notifications.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
class DragableItem;

class DragableItemHolder : public ui::View {
  public:
    static constexpr const char* kCapturedItemNotification = notify::kCapturedItem;
    static constexpr const char* kItemHolderKey = "ItemHolderKey";
    static constexpr double kMoveDuration = 0.5;

    static std::shared_ptr<DragableItemHolder> create(const gfx::Rect& frame);
    using ui::View::View;
    ~DragableItemHolder() override;
    std::string className() const override { return "DragableItemHolder"; }

    // The identity of the item that belongs into this slot.
    const std::string& identity() const { return identity_; }
    void setIdentity(const std::string& identity) { identity_ = identity; }
    // The item last offered to the slot.
    std::shared_ptr<DragableItem> targetItem() const { return targetItem_.lock(); }
    void setTargetItem(const std::shared_ptr<DragableItem>& item) { targetItem_ = item; }
    // The item in the slot, or none.
    std::shared_ptr<DragableItem> occupiedItem() const { return occupiedItem_.lock(); }
    void setOccupiedItem(const std::shared_ptr<DragableItem>& item) { occupiedItem_ = item; }
    // Whether the item in the slot is the one that belongs there.
    bool matched() const { return matched_; }
    void setMatched(bool matched) { matched_ = matched; }
    const gfx::Color& originalBackgroundColor() const { return originalBackgroundColor_; }
    void setOriginalBackgroundColor(const gfx::Color& c) { originalBackgroundColor_ = c; }
    const gfx::Color& colorShownForCapturedItem() const { return colorShownForCapturedItem_; }
    void setColorShownForCapturedItem(const gfx::Color& c) { colorShownForCapturedItem_ = c; }

    // Whether the offered item could go here: it is the slot's own item, or the slot is empty.
    bool canShowCapturableColor() const;
    // Looks at the offered item (targetItem): lights up and answers true when it could be taken
    // here and covers the centre; lets go of its own item once that no longer covers the centre;
    // pushes an item off a slot taken by another. False in every case but the first.
    bool checkCanCapture();
    // Offers the item and takes it when checkCanCapture says so.
    void capture_animated(const std::shared_ptr<DragableItem>& item, bool animated);
    // Takes the offered item: it becomes the slot's item and moves onto the slot's centre.
    void capture(bool animated);
    // Back to the resting colour, then tells the other slots (CapturedItem).
    void actionAfterCaptured();
    // Where a captured item's centre goes: the slot's centre.
    gfx::Point getTargetPosition() const { return center(); }
    // Another slot captured an item: when it is this slot's item too, this slot lets go of it.
    void handleCapturedItem(const base::Notification& notification);

  protected:
    void setUp() override;

  private:
    void letGo();

    std::string identity_;
    std::weak_ptr<DragableItem> targetItem_;
    std::weak_ptr<DragableItem> occupiedItem_;
    bool matched_ = false;
    gfx::Color originalBackgroundColor_ = gfx::Color::clear();
    gfx::Color colorShownForCapturedItem_ = gfx::Color::white();
};
