/*
 * Decides whether an offered item may enter the slot, moves it in, and keeps the slots agreed on
 * who holds it. An offer passes through capture_animated, checkCanCapture and capture; once the
 * item has settled, the slot posts a notice and another slot still holding that item drops it. The
 * offered and the held item are tracked separately, and their comparison drives the decisions.
 */
#include "src/templates/teacher/DragableItemHolder.h"

#include "base/NotificationCenter.h"
#include "gfx/Layer.h"
#include "src/templates/teacher/DragableItem.h"

std::shared_ptr<DragableItemHolder> DragableItemHolder::create(const gfx::Rect& frame) {
    return make<DragableItemHolder>(frame);
}

DragableItemHolder::~DragableItemHolder() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void DragableItemHolder::setUp() {
    ui::View::setUp();
    setBackgroundColor(originalBackgroundColor_);
    matched_ = false;
    layer()->setBorderColor(gfx::Color::white());
    layer()->setBorderWidth(2);
    layer()->setCornerRadius(4);
    base::NotificationCenter::defaultCenter().addObserver(sharedAs<DragableItemHolder>(),
                                                          kCapturedItemNotification,
                                                          &DragableItemHolder::handleCapturedItem);
}

bool DragableItemHolder::canShowCapturableColor() const {
    const auto target = targetItem();
    const auto occupied = occupiedItem();
    // The slot's own item is tested first, so it can be dragged about and dropped back although
    // the slot counts as occupied.
    if (target && target == occupied) return true;
    return target && !occupied;
}

bool DragableItemHolder::checkCanCapture() {
    const auto target = targetItem();
    if (!target) return false;
    // The item's frame is compared with this slot's centre directly, so both must lie in the same
    // superview or share its coordinates.
    const bool covers = target->frame().contains(center());
    if (canShowCapturableColor()) {
        if (covers) {
            setBackgroundColor(colorShownForCapturedItem_);
            return true;
        }
        setBackgroundColor(originalBackgroundColor_);
        // Reached when the slot's own item has been dragged off its centre. Letting go makes the
        // slot free for the next offer.
        if (target == occupiedItem()) letGo();
        return false;
    }
    if (covers) {
        // Taken by another item: the offered one is pushed off, out of the way of the slot.
        const double push = bounds().width() / 2;
        std::weak_ptr<DragableItem> weak = target;
        ui::View::animate(kMoveDuration, [weak, push] {
            if (auto item = weak.lock()) {
                const gfx::Point c = item->center();
                item->setCenter({c.x + push, c.y});
            }
        });
    }
    return false;
}

void DragableItemHolder::capture_animated(const std::shared_ptr<DragableItem>& item,
                                          bool animated) {
    targetItem_ = item;
    // Even a refused offer has effects, because the check may reset the colour, release the held
    // item or push the offered one aside.
    if (checkCanCapture()) capture(animated);
}

void DragableItemHolder::capture(bool animated) {
    const auto item = targetItem();
    if (!item) return;
    // The item is recorded before it moves, so the slot already counts as taken during the
    // half-second animation. Calling capture directly skips the checks and replaces whatever item
    // was held.
    occupiedItem_ = item;
    matched_ = item->identity() == identity_;
    const gfx::Point to = getTargetPosition();
    std::weak_ptr<DragableItemHolder> weak = sharedAs<DragableItemHolder>();
    std::weak_ptr<DragableItem> weakItem = item;
    auto place = [weakItem, to] {
        if (auto i = weakItem.lock()) i->setCenter(to);
    };
    if (!animated) {
        place();
        actionAfterCaptured();
        return;
    }
    // The notice waits for the end of the move. The slot is held weakly, so if it goes away
    // meanwhile, nothing is posted.
    ui::View::animate(kMoveDuration, place, [weak](bool) {
        if (auto self = weak.lock()) self->actionAfterCaptured();
    });
}

void DragableItemHolder::actionAfterCaptured() {
    setBackgroundColor(originalBackgroundColor_);
    base::NotificationCenter::defaultCenter().post(
        kCapturedItemNotification, base::Value(sharedAs<base::Object>()),
        base::Value::dictionary({{kItemHolderKey, base::Value(sharedAs<base::Object>())}}));
}

void DragableItemHolder::handleCapturedItem(const base::Notification& notification) {
    const auto poster = notification.userInfo.get(kItemHolderKey).objectAs<DragableItemHolder>();
    // The poster observes this notification as well. Without the comparison with itself it would
    // find its own item and release what it had just captured.
    if (!poster || poster.get() == this) return;
    // The poster's captured item, not the item last offered to it: the notice comes after the
    // item has settled, and by then another drag may already have offered the slots a new item.
    const auto occupied = occupiedItem();
    if (occupied && poster->occupiedItem() == occupied) letGo();
}

void DragableItemHolder::letGo() {
    // Only the slot's record is cleared; the item stays where it is on the page.
    occupiedItem_.reset();
    matched_ = false;
}
