#pragma once
// DragableItem: a coloured label the teacher drags with one finger, for pages that let items be
// dropped into slots (DragableItemHolder). Every move of the finger moves the item with it and is
// reported to the delegate; the end of the drag is reported once more, so the delegate can let
// the slots take the item. An item that is not movable (a fixed answer) ignores drags.
//
// The item holds its delegate weakly; the page that shows the items is usually the delegate.

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "ui/Label.h"

#include "src/templates/teacher/DragableItemDelegate.h"

namespace ui {
class PanGestureRecognizer;
}

class DragableItem : public ui::Label {
  public:
    static std::shared_ptr<DragableItem> create(const gfx::Rect& frame);
    // A colour of random hue at full saturation and brightness (items, headings of choices).
    static gfx::Color randomHueColor();

    using ui::Label::Label;
    std::string className() const override { return "DragableItem"; }

    const std::string& identity() const { return identity_; }
    // Also shows the identity as the item's text.
    void setIdentity(const std::string& identity);
    bool movable() const { return movable_; }
    void setMovable(bool movable) { movable_ = movable; }
    std::shared_ptr<DragableItemDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DragableItemDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void handlePan(ui::PanGestureRecognizer& pan);
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

  protected:
    void setUp() override;

  private:
    std::string identity_;
    bool movable_ = true;
    std::weak_ptr<DragableItemDelegate> delegate_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
};
