/*
 * Shows one selectable label and decides what a tap on it means. An item that allows
 * multi-selection and is not in a segmented control toggles itself at once. Any other item posts
 * itself under msg_, and the items listening to that name select themselves if they are the posted
 * one and unselect themselves if not. The tapped item also changes through this notification, so
 * it must listen under the name it posts.
 */
#include "src/Common/widgets/ESSelectItem.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<ESSelectItem> ESSelectItem::initWithWidth_container_title_hasBorder(
    double width, const ui::View* container, const std::string& title, bool hasBorder) {
    // Without a container the item starts with height 0.
    double height = container ? container->frame().height() : 0;
    // The border flag goes in through the constructor because setUp() already reads it.
    auto item = make<ESSelectItem>(gfx::Rect(0, 0, width, height), hasBorder);
    item->setText(title);
    item->propertyObject_ = base::Value(title);
    return item;
}

ESSelectItem::ESSelectItem(const gfx::Rect& frame, bool hasBorder)
    : ui::Label(frame), hasBorder_(hasBorder) {
    if (hasBorder_) {
        borderWidth_ = 1;
    } else {
        // An item without border gets no background fill, so its text colour alone has to show
        // that it is selected.
        selectedTextColor_ = gfx::Color::fromRGB255(0, 68, 254);
    }
}

ESSelectItem::~ESSelectItem() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ESSelectItem::setUp() {
    ui::Label::setUp();
    if (hasBorder_) {
        layerRef().setBorderWidth(borderWidth_);
        layerRef().setBorderColor(borderColor_);
    }
    setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 20 : 14));
    setTextAlignment(gfx::TextAlignment::Center);
    setUserInteractionEnabled(true);
    setUnselectStatus();
    // The item holds its recogniser, so a strong capture here would form a cycle and keep the item
    // from being freed.
    std::weak_ptr<ESSelectItem> weak = sharedAs<ESSelectItem>();
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->whenTap();
    }));
    listen();
}

void ESSelectItem::listen() {
    std::weak_ptr<ESSelectItem> weak = sharedAs<ESSelectItem>();
    base::NotificationCenter::defaultCenter().addObserver(this, msg_,
                                                          [weak](const base::Notification& n) {
                                                              if (auto self = weak.lock())
                                                                  self->handleItemIsTapped(n);
                                                          });
}

void ESSelectItem::setBorderColor(const gfx::Color& c) {
    borderColor_ = c;
    layerRef().setBorderColor(c);
}

// Changes this item alone and posts nothing, so others in the group keep their state.
void ESSelectItem::select() {
    selected_ = true;
    setSelectedStatus();
}

void ESSelectItem::unSelect() {
    selected_ = false;
    setUnselectStatus();
}

void ESSelectItem::setSelectedStatus() {
    setTextColor(selectedTextColor_);
    if (hasBorder_) setBackgroundColor(selectedBackgroundColor_);
}

void ESSelectItem::setUnselectStatus() {
    setTextColor(unselectTextColor_);
    if (hasBorder_) setBackgroundColor(unselectBackgroundColor_);
}

void ESSelectItem::setMsgId(const base::Value& msgId) {
    // Must run while msg_ still holds the old name; otherwise the item would go on hearing its
    // former group as well.
    base::NotificationCenter::defaultCenter().removeObserver(this, msg_);
    msg_ += "-" + msgId.stringValue();
    listen();
}

void ESSelectItem::whenTap() {
    // canMultiSelect_ starts out true, so an item outside a segmented control toggles unless that
    // is switched off. In a segmented control the flag has no effect.
    if (!isSegmentedControlItem_ && canMultiSelect_) {
        selected_ ? unSelect() : select();
        return;
    }
    // Keep this item alive through the post: a listener may drop the row that owns it.
    auto self = sharedAs<ESSelectItem>();
    base::NotificationCenter::defaultCenter().post(msg_, base::Value(self));
}

void ESSelectItem::handleItemIsTapped(const base::Notification& n) {
    // Compares addresses, not titles, so two items with the same text stay distinct. Tapping the
    // chosen item selects it again, so a tap never leaves such a group without a choice.
    if (n.object.objectAs<ESSelectItem>().get() == this)
        select();
    else
        unSelect();
}
