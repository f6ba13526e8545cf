#pragma once
// CellariumCell: one cell of a Cellarium grid. The whole cell answers a tap: every subview added
// to it loses its own touch handling, so a button or picture inside still counts as the cell.
// In toggle mode a tap flips the selection and shows or removes a dark veil over the cell; in
// any mode the tap goes on to the cell's delegate (the grid), which tells the grid's delegate.
//
// Cells belong to whoever makes them (usually the grid's delegate); the grid only places them.
// Subclasses draw their content in createBackgroundView() or addFuncControls(), may set
// backgroundImage_ and call setBackgroundImage(), and may set isSelected and show the veil
// themselves to present a cell as already chosen.

#include <memory>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class TapGestureRecognizer;
}  // namespace ui

class CellariumCell;

class CellariumCellDelegate {
  public:
    virtual ~CellariumCellDelegate() = default;
    virtual void didCellIsPressed(CellariumCell& cell) = 0;
};

class CellariumCell : public ui::View {
  public:
    static constexpr double kVeilAlpha = 0.3;

    static std::shared_ptr<CellariumCell> create(const gfx::Rect& frame = {}) {
        return make<CellariumCell>(frame);
    }
    explicit CellariumCell(const gfx::Rect& frame = {}) : ui::View(frame) {}
    ~CellariumCell() override;
    std::string className() const override { return "CellariumCell"; }

    bool isToggle() const { return isToggle_; }
    void setIsToggle(bool on) { isToggle_ = on; }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool on) { isSelected_ = on; }
    // The grid position, set by the grid each time it places the cell.
    int rowIndex() const { return rowIndex_; }
    void setRowIndex(int row) { rowIndex_ = row; }
    int colIndex() const { return colIndex_; }
    void setColIndex(int col) { colIndex_ = col; }
    // A content view a subclass may keep here; the cell does not place it by itself.
    const std::shared_ptr<ui::View>& view() const { return view_; }
    void setView(std::shared_ptr<ui::View> view) { view_ = std::move(view); }
    std::shared_ptr<CellariumCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CellariumCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const gfx::ImagePtr& backgroundImage() const { return backgroundImage_; }
    // Shows backgroundImage_ in a picture the size of the cell, centred, behind everything else.
    void setBackgroundImage();
    // The selection veil, once a toggle made it (nullptr before).
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }

    // The tap: flips the selection in toggle mode, then tells the delegate.
    virtual void cellPressed(ui::GestureRecognizer& sender);
    // Called by the grid each time it newly puts the cell into a row; empty here.
    virtual void addFuncControls() {}

    // Puts the veil on top of the cell (made on first need) or takes it off.
    void showVeil();
    void hideVeil();

  protected:
    void setUp() override;
    // Called once while the cell is made; empty here.
    virtual void createBackgroundView() {}
    // Whatever way a subview arrives, it stops taking touches of its own.
    void didAddSubview(ui::View* subview) override;

    gfx::ImagePtr backgroundImage_;

  private:
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    bool isToggle_ = false;
    bool isSelected_ = false;
    int rowIndex_ = 0;
    int colIndex_ = 0;
    std::shared_ptr<ui::View> view_;
    std::weak_ptr<CellariumCellDelegate> delegate_;
};
