/*
 * Lays selection items out from left to right and passes looks and group changes on to them.
 * addItem numbers each item and places it from lastItemRightBorderX_, the running right edge that
 * both kinds of item share and move on. The selected state lives in the items themselves, so the
 * row collects it from them on request.
 */
#include "src/Common/widgets/ESMultiSelectControl.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/widgets/ESSelectItem.h"

void ESMultiSelectControl::addItem(const std::shared_ptr<ESSelectItem>& item) {
    if (!item) return;
    // Taken before the push, so the index equals the item's position in itemArray_; index lookups
    // in the row depend on that.
    item->setIndex(static_cast<std::int64_t>(itemArray_.size()));
    itemArray_.push_back(item);
    addSubview(item);
    const double midY = frame().height() / 2;
    if (item->hasBorder()) {
        // With widths of 80, the first item is centred at 40 and the edge moves to 80; the second
        // is centred at 120 and the edge moves to 160. The row's own width is left alone.
        item->setCenter({lastItemRightBorderX_ + item->frame().width() / 2, midY});
        lastItemRightBorderX_ = item->frame().maxX();
        return;
    }
    // The text must be measured before the edge moves. A 40-point text added at edge 0 is centred
    // at 25, covering 5 to 45, and the edge moves to 50.
    item->sizeToFit();
    const double previous = lastItemRightBorderX_;
    lastItemRightBorderX_ = previous + item->frame().width() + 10;
    gfx::Rect f = frame();
    f.size.width = lastItemRightBorderX_;
    setFrame(f);
    item->setCenter({previous + 5 + item->frame().width() / 2, midY});
}

void ESMultiSelectControl::unselectAll() {
    for (const auto& item : itemArray_) item->unSelect();
}

base::Value ESMultiSelectControl::getSelectedProperties() const {
    // With nothing selected the result is an empty array.
    base::Value list = base::Value::array();
    for (const auto& item : itemArray_)
        if (item->selected() && !item->propertyObject().isNilOrNull())
            list.append(item->propertyObject());
    return list;
}

void ESMultiSelectControl::selectByIndex_unSelectByIndex(int selectIndex, int unselectIndex) {
    const int count = static_cast<int>(itemArray_.size());
    if (selectIndex >= 0 && selectIndex < count) itemArray_[selectIndex]->select();
    // Unselecting runs last, so an index given for both ends up unselected.
    if (unselectIndex >= 0 && unselectIndex < count) itemArray_[unselectIndex]->unSelect();
}

void ESMultiSelectControl::setFont(const gfx::Font& font) {
    for (const auto& item : itemArray_) item->ui::Label::setFont(font);
}
void ESMultiSelectControl::setBorderColor(const gfx::Color& c) {
    for (const auto& item : itemArray_) item->setBorderColor(c);
}
void ESMultiSelectControl::setSelectedBackgroundColor(const gfx::Color& c) {
    for (const auto& item : itemArray_) item->setSelectedBackgroundColor(c);
}
void ESMultiSelectControl::setUnSelectedBackgroundColor(const gfx::Color& c) {
    for (const auto& item : itemArray_) item->setUnselectBackgroundColor(c);
}
void ESMultiSelectControl::setSelectedTextColor(const gfx::Color& c) {
    for (const auto& item : itemArray_) item->setSelectedTextColor(c);
}
void ESMultiSelectControl::setUnSelectedTextColor(const gfx::Color& c) {
    for (const auto& item : itemArray_) item->setUnselectTextColor(c);
}
void ESMultiSelectControl::setMsgId(const base::Value& msgId) {
    for (const auto& item : itemArray_) item->setMsgId(msgId);
}
