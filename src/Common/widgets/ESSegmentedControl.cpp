/*
 * Turns the multi-select row into a single choice by listening to the notification its items post
 * on a tap. The items answer it by selecting or unselecting themselves, while the row only reports
 * the tapped index to its block. Row and items must share one notification name, so setMsgId moves
 * them together. The row has to listen first, because setDidSelectItem compares the tap with the
 * choice still shown.
 */
#include "src/Common/widgets/ESSegmentedControl.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/widgets/ESSelectItem.h"

std::shared_ptr<ESSegmentedControl> ESSegmentedControl::create(
    const std::vector<std::string>& titles, double itemWidth, double height, double fontSize,
    int selected) {
    // Kept across calls, so successive rows get the ids "title-row-1", "title-row-2" and so on.
    static std::int64_t groups = 0;
    auto control = make<ESSegmentedControl>(
        gfx::Rect{0, 0, itemWidth * static_cast<double>(titles.size()), height});
    const gfx::Color tint = gfx::Color::fromRGB255(0, 122, 255);
    for (const std::string& title : titles) {
        auto item = ESSelectItem::initWithWidth_container_title_hasBorder(itemWidth, control.get(),
                                                                          title, true);
        item->setIsSegmentedControlItem(true);
        item->setFont(gfx::Font::systemFont(fontSize));
        item->setBorderColor(tint);
        item->setSelectedBackgroundColor(tint);
        item->setUnselectTextColor(gfx::Color::fromRGB255(77, 77, 77));
        // The colour setters above only store most of their values; this call applies the
        // unselected ones.
        item->unSelect();
        control->addItem(item);
    }
    // Runs after the loop because setMsgId reaches only items already added; one added later would
    // still listen under the default name.
    control->setMsgId(base::Value("title-row-" + std::to_string(++groups)));
    // Selects the item directly without posting, so the first choice is not reported as a tap.
    control->selectByIndex_unSelectByIndex(selected, -1);
    return control;
}

ESSegmentedControl::~ESSegmentedControl() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ESSegmentedControl::setUp() {
    ESMultiSelectControl::setUp();
    // Listening starts here and not in the constructor, since listen() needs a shared pointer to
    // the finished object.
    listen();
}

void ESSegmentedControl::listen() {
    std::weak_ptr<ESSegmentedControl> weak = sharedAs<ESSegmentedControl>();
    base::NotificationCenter::defaultCenter().addObserver(this, msg_,
                                                          [weak](const base::Notification& n) {
                                                              if (auto self = weak.lock())
                                                                  self->handleItemIsTapped(n);
                                                          });
}

void ESSegmentedControl::setMsgId(const base::Value& msgId) {
    // The row joins the new group before its items so that it keeps hearing a tap before they
    // change their looks (see setDidSelectItem).
    base::NotificationCenter::defaultCenter().removeObserver(this, msg_);
    // The id is appended to the name in use: ids "a" and then "b" give a name ending in "-a-b".
    // The old observer is removed first, while msg_ still holds its name.
    msg_ += "-" + msgId.stringValue();
    listen();
    ESMultiSelectControl::setMsgId(msgId);
}

void ESSegmentedControl::handleItemIsTapped(const base::Notification& n) {
    auto item = n.object.objectAs<ESSelectItem>();
    if (item && item->isSegmentedControlItem() && whenSelectSegment_)
        whenSelectSegment_(item->index());
}

void ESSegmentedControl::setDidSelectItem(std::function<void(int index)> cb) {
    // An empty callback clears the block; wrapped in the lambda below, it would throw when called.
    if (!cb) return setWhenSelectSegment({});
    std::weak_ptr<ESSegmentedControl> weak = sharedAs<ESSegmentedControl>();
    // The row hears a tap before its items do (it listened first), so the selection still
    // shows the earlier choice here.
    setWhenSelectSegment([weak, cb = std::move(cb)](std::int64_t index) {
        auto self = weak.lock();
        // With 1 chosen, a tap on 1 is dropped, while a tap on 2 calls cb(2) before the items
        // change. Code in cb that reads selectedSegmentIndex() therefore still gets 1.
        if (self && self->selectedSegmentIndex() != index) cb(static_cast<int>(index));
    });
}

std::optional<std::string> ESSegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
    if (index >= itemArray().size()) return std::nullopt;
    return itemArray()[index]->text();
}

int ESSegmentedControl::selectedSegmentIndex() const {
    for (const auto& item : itemArray())
        if (item->selected()) return static_cast<int>(item->index());
    return -1;
}
