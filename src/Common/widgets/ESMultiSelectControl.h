#pragma once
// ESMultiSelectControl: a row of ESSelectItem. Bordered items sit edge to edge in the row's
// frame; plain items each take their text width plus 5 points on either side and the row grows
// to hold them. The look setters pass a value to every item already added; later items keep
// their defaults.

#include <memory>
#include <vector>

#include "base/Value.h"
#include "ui/View.h"

namespace gfx {
class Font;
struct Color;
}  // namespace gfx

class ESSelectItem;

class ESMultiSelectControl : public ui::View {
  public:
    static std::shared_ptr<ESMultiSelectControl> create(const gfx::Rect& frame) {
        return make<ESMultiSelectControl>(frame);
    }
    explicit ESMultiSelectControl(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "ESMultiSelectControl"; }

    void addItem(const std::shared_ptr<ESSelectItem>& item);
    const std::vector<std::shared_ptr<ESSelectItem>>& itemArray() const { return itemArray_; }
    double lastItemRightBorderX() const { return lastItemRightBorderX_; }

    void unselectAll();
    // The property objects of the selected items, in item order; items without one are left out.
    base::Value getSelectedProperties() const;
    // Either index outside the items is ignored. No notification, no block.
    void selectByIndex_unSelectByIndex(int selectIndex, int unselectIndex);

    void setFont(const gfx::Font& font);
    void setBorderColor(const gfx::Color& c);
    void setSelectedBackgroundColor(const gfx::Color& c);
    void setUnSelectedBackgroundColor(const gfx::Color& c);
    void setSelectedTextColor(const gfx::Color& c);
    void setUnSelectedTextColor(const gfx::Color& c);
    virtual void setMsgId(const base::Value& msgId);

  private:
    std::vector<std::shared_ptr<ESSelectItem>> itemArray_;
    double lastItemRightBorderX_ = 0;
};
