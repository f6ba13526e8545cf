/*
 * Turns the relationship records into cards and keeps them in a grid. The records are filtered
 * once they arrive, each remaining one becomes a card in messageViews_, and the cards are then
 * numbered, added to the scroll area and placed. The rule that holds it together is that a card's
 * index equals its position in messageViews_, as its place on screen is computed from that index
 * alone. When a card reports that it is done, it is taken out and the later ones are renumbered
 * and moved.
 */
#include "src/classes/ApplyMessageViewController.h"

#include <algorithm>

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/classes/ApplyMessage.h"
#include "src/classes/ApplyMessageView.h"
#include "src/classes/RelationshipInfoManager.h"
#include "ui/ScrollView.h"

ApplyMessageViewController::~ApplyMessageViewController() = default;

// The scroll area and both callbacks are in place before the request starts, since the answer is
// turned into cards inside that scroll area.
void ApplyMessageViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::fromRGB255(242, 242, 242));
    const gfx::Rect b = view()->bounds();
    scrollView_ = ui::ScrollView::create(gfx::Rect{0, 0, b.width(), b.height()});
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(scrollView_, view(), 10);

    std::weak_ptr<ApplyMessageViewController> weak = sharedAs<ApplyMessageViewController>();
    doneObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ApplyMessageView::kDoneMessage, [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->handleApplyMessageDone(n);
        });
    relationshipManager_ = std::make_shared<RelationshipInfoManager>(view());
    relationshipManager_->setDidGetInfoFailed([weak] {
        if (auto self = weak.lock())
            AutoRemoveMessageView::show_withContainerView_completion("未能成功获取到申请信息",
                                                                     self->view(), nullptr);
    });
    relationshipManager_->setDidGetInfoSucceed([weak](const base::Value& records) {
        if (auto self = weak.lock()) self->handleGetRelationship(records);
    });
    relationshipManager_->requestRelationshipInfo();
}

void ApplyMessageViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Runs at each disappearance, whether or not an application was answered; an opener that set
    // no block is skipped.
    if (updateStudents_) updateStudents_();
}

void ApplyMessageViewController::handleGetRelationship(const base::Value& records) {
    // Looks at the raw list, before the filter below.
    if (records.count() == 0)
        AutoRemoveMessageView::show_withContainerView_completion("暂时没有收到申请", view(),
                                                                 nullptr);
    const auto& me = CommonGlobal::sharedInstance().currentUsername();
    for (const base::Value& record : records.items()) {
        // The type test comes first, so entries that are not dictionaries are dropped before their
        // fields are read. Only "invite" marks an application still waiting.
        if (!record.isDictionary() || record.get("status").stringValue() != "invite") continue;
        const base::Value& source = record.get("source");
        // The teacher's own applications to others are not for this screen.
        if (me && source.get("username").isString() && source.get("username").stringValue() == *me)
            continue;
        messageViews_.push_back(
            ApplyMessageView::initWithApplyMessage(ApplyMessage::fromRecord(record)));
    }
    createApplyMessageViews();
}

void ApplyMessageViewController::createApplyMessageViews() {
    for (std::size_t i = 0; i < messageViews_.size(); ++i) {
        // The index must be set before the placement, which derives the centre from it.
        ApplyMessageView& card = *messageViews_[i];
        card.setIndex(static_cast<std::int64_t>(i));
        scrollView_->addSubview(messageViews_[i]);
        setMessageViewPosition(card);
    }
}

// Column is index % 3 and row is index / 3, an integer division that must happen before the cast
// to double. A 200 × 120 card with index 4 is in column 1, row 1: x = 60 + 250 + 100 = 410, y = 80
// + 150 + 60 = 290. The gaps are 50 across and 30 down.
gfx::Point ApplyMessageViewController::messageViewCenter(std::int64_t index, gfx::Size cardSize) {
    const double w = cardSize.width, h = cardSize.height;
    return gfx::Point{60 + static_cast<double>(index % 3) * (w + 50) + w / 2,
                      80 + static_cast<double>(index / 3) * (h + 30) + h / 2};
}

void ApplyMessageViewController::setMessageViewPosition(ApplyMessageView& card) {
    card.setCenter(messageViewCenter(card.index(), card.frame().size));
    const double bottom = card.frame().maxY();
    // Callers place cards in ascending index order, so in a list taller than the scroll area the
    // last card placed decides the content height.
    if (scrollView_ && bottom > scrollView_->frame().height())
        scrollView_->setContentSize(gfx::Size{scrollView_->contentSize().width, bottom});
}

void ApplyMessageViewController::handleApplyMessageDone(const base::Notification& notification) {
    auto card = notification.object.objectAs<ApplyMessageView>();
    const auto it = std::find(messageViews_.begin(), messageViews_.end(), card);
    // The notification centre is shared, so a card that is not in this list is ignored.
    if (!card || it == messageViews_.end()) return;
    // The iterator after the erased card gives the first index to correct. With five cards and
    // card 1 done, cards 2, 3 and 4 become 1, 2 and 3, and the old card 3 moves from the start of
    // the second row to the end of the first.
    const auto from = messageViews_.erase(it) - messageViews_.begin();
    for (auto i = static_cast<std::size_t>(from); i < messageViews_.size(); ++i) {
        auto later = messageViews_[i];
        later->setIndex(later->index() - 1);
        ui::View::animate(kMoveSeconds, [this, later] { setMessageViewPosition(*later); });
    }
}
