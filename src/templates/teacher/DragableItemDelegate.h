#pragma once
// DragableItemDelegate: what a DragableItem tells the view that watches it (usually the page that
// shows the items and their slots). Both operations are optional: the defaults do nothing.

class DragableItem;

class DragableItemDelegate {
  public:
    virtual ~DragableItemDelegate() = default;
    // The item moved under the finger.
    virtual void didDragableItemDragging(DragableItem& item) { (void)item; }
    // The finger let go of the item (or the drag was called off).
    virtual void didDragableItemDragged(DragableItem& item) { (void)item; }
};
