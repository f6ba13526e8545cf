#pragma once
// ESSelectItem: one tappable text item of a selection row. A bordered item is a fixed-width box
// filled when selected; an item without border is plain text that sizes itself. Items of one
// single-choice group hear each other's taps through one notification name
// ("MsgESSelectItemIsTapped", made unique per group by setMsgId), so the tapped item becomes
// selected and all others not.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "src/Common/tools/Notifications.h"
#include "ui/Label.h"

namespace base {
struct Notification;
}

class ESSelectItem : public ui::Label {
  public:
    static constexpr const char* kMsgESSelectItemIsTapped = notify::kMsgESSelectItemIsTapped;

    // A (width x the container's height) item showing `title`; the title is also its property
    // object. Not selected, multi-select allowed.
    static std::shared_ptr<ESSelectItem> initWithWidth_container_title_hasBorder(
        double width, const ui::View* container, const std::string& title, bool hasBorder);
    ESSelectItem(const gfx::Rect& frame, bool hasBorder);
    ~ESSelectItem() override;
    std::string className() const override { return "ESSelectItem"; }

    bool selected() const { return selected_; }
    bool hasBorder() const { return hasBorder_; }
    bool isSegmentedControlItem() const { return isSegmentedControlItem_; }
    void setIsSegmentedControlItem(bool on) { isSegmentedControlItem_ = on; }
    bool canMultiSelect() const { return canMultiSelect_; }
    void setCanMultiSelect(bool on) { canMultiSelect_ = on; }
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int width) { borderWidth_ = width; }
    const base::Value& propertyObject() const { return propertyObject_; }
    void setPropertyObject(base::Value v) { propertyObject_ = std::move(v); }
    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t i) { index_ = i; }
    const std::string& identity() const { return identity_; }
    void setIdentity(std::string s) { identity_ = std::move(s); }
    const std::string& msg() const { return msg_; }

    const gfx::Color& borderColor() const { return borderColor_; }
    // Also the layer's border colour at once.
    void setBorderColor(const gfx::Color& c);
    // The other colours show at the item's next change of look.
    void setUnselectBackgroundColor(const gfx::Color& c) { unselectBackgroundColor_ = c; }
    void setSelectedBackgroundColor(const gfx::Color& c) { selectedBackgroundColor_ = c; }
    void setUnselectTextColor(const gfx::Color& c) { unselectTextColor_ = c; }
    void setSelectedTextColor(const gfx::Color& c) { selectedTextColor_ = c; }
    const gfx::Color& selectedBackgroundColor() const { return selectedBackgroundColor_; }
    const gfx::Color& unselectTextColor() const { return unselectTextColor_; }
    const gfx::Color& selectedTextColor() const { return selectedTextColor_; }

    void select();
    void unSelect();
    // Apply a look without changing `selected`.
    void setSelectedStatus();
    void setUnselectStatus();

    // Joins the group `msgId` (its text form): the notification name gains "-<id>".
    void setMsgId(const base::Value& msgId);
    void whenTap();
    void handleItemIsTapped(const base::Notification& n);

  protected:
    void setUp() override;

  private:
    void listen();

    std::string msg_ = kMsgESSelectItemIsTapped;
    bool selected_ = false;
    bool hasBorder_ = false;
    bool isSegmentedControlItem_ = false;
    bool canMultiSelect_ = true;
    int borderWidth_ = 0;
    base::Value propertyObject_;
    gfx::Color borderColor_ = gfx::Color::fromRGB255(50, 50, 50);
    gfx::Color unselectBackgroundColor_ = gfx::Color::clear();
    gfx::Color selectedBackgroundColor_ = gfx::Color::fromRGB255(50, 50, 50);
    gfx::Color unselectTextColor_ = gfx::Color::fromRGB255(50, 50, 50);
    gfx::Color selectedTextColor_ = gfx::Color::white();
    std::int64_t index_ = 0;
    std::string identity_;
};
