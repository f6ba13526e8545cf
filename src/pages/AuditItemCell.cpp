/*
 * Turns a tap on the status control or a batch post into a checked request for one review item,
 * then shows the server's answer. setUp() wires both inputs, and both end in audit(), which lets
 * decide() judge role and order before a communicator, made on first use and then kept, sends the
 * status. The shared AuditInfo is not touched at that point: handleRequestCompletion() writes the
 * reply into it. Until then the control may show a choice that is not stored, so refusals and
 * failures put it back through setSegmentSelectStatus().
 */
#include "src/pages/AuditItemCell.h"

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/net/ServerCommunicator.h"
#include "src/pages/AuditInfo.h"
#include "src/pages/AuditViewController.h"
#include "ui/Label.h"
#include "ui/SegmentedControl.h"

namespace {
namespace audit_item_cell {

// Centred at 400 with a width of 400, the control spans x 200 to 600, so the reviewer label starts
// at 620.
constexpr double kControlWidth = 400;
constexpr double kControlCenterX = 400;
constexpr double kOperatorGap = 20;
constexpr double kOperatorFontSize = 20;

}  // namespace audit_item_cell
}  // namespace

std::shared_ptr<AuditItemCell> AuditItemCell::create(ui::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier,
                                                     std::shared_ptr<AuditInfo> info) {
    return make<AuditItemCell>(style, reuseIdentifier, std::move(info));
}

AuditItemCell::AuditItemCell(ui::TableViewCellStyle style, std::string reuseIdentifier,
                             std::shared_ptr<AuditInfo> info)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), info_(std::move(info)) {}

AuditItemCell::~AuditItemCell() {
    // The communicator may outlive the row in a running request: it must not call back.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void AuditItemCell::setUp() {
    ui::TableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    statusControl_ =
        ui::SegmentedControl::createWithItems({"有问题", "初步OK", "初步审核", "确认OK"});
    // The row owns the control and the control owns this action, so a strong capture would close a
    // cycle and the destructor would never run. The batch observer below shares the weak pointer
    // for the same reason: a registration must not keep a row alive.
    const std::weak_ptr<AuditItemCell> weakSelf = sharedAs<AuditItemCell>();
    statusControl_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->controlChanged();
        },
        ui::ControlEvent::ValueChanged);
    contentView()->addSubview(statusControl_);

    operatorInfoLabel_ = ui::Label::create();
    operatorInfoLabel_->setFont(gfx::Font::systemFont(audit_item_cell::kOperatorFontSize));
    operatorInfoLabel_->setTextColor(gfx::Color::black());
    contentView()->addSubview(operatorInfoLabel_);

    batchObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        AuditViewController::kBatchAuditNotification, [weakSelf](const base::Notification& n) {
            if (auto self = weakSelf.lock()) self->handleBatchAudit(n);
        });
    // Has to come last, because setInfo() writes to the control and the label created above.
    // Passing the member to itself works since the parameter is a copy.
    setInfo(info_);
}

void AuditItemCell::setInfo(std::shared_ptr<AuditInfo> info) {
    info_ = std::move(info);
    textLabel()->setText(info_ ? info_->key : std::string());
    // setSegmentSelectStatus() leaves the control alone for a missing item or an unknown status.
    // Without this clearing, a reused row that last showed segment 3 would still show it for an
    // item with status 7.
    statusControl_->setSelectedSegmentIndex(ui::SegmentedControl::NoSegment);
    setSegmentSelectStatus();
    refreshOperatorInfo();
}

void AuditItemCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double height = bounds().height();
    statusControl_->setFrame({audit_item_cell::kControlCenterX - audit_item_cell::kControlWidth / 2,
                              0, audit_item_cell::kControlWidth, height});
    const gfx::Rect control = statusControl_->frame();
    // The label keeps the size sizeToFit() gave it in refreshOperatorInfo(); only its position is
    // worked out here, which is why that method asks for a new layout after each text change.
    const gfx::Size label = operatorInfoLabel_->frame().size;
    operatorInfoLabel_->setFrame({control.maxX() + audit_item_cell::kOperatorGap,
                                  control.midY() - label.height / 2, label.width, label.height});
}

std::string AuditItemCell::getOperatorInfo() const {
    // A reviewer's name that arrives empty is stored as nullopt, so this test also prevents a line
    // with a date and no name.
    if (!info_ || !info_->auditOperator) return {};
    return *info_->auditOperator + " " +
           StringTools::getDateTimeString(static_cast<double>(info_->lastModified));
}

void AuditItemCell::refreshOperatorInfo() {
    operatorInfoLabel_->setText(getOperatorInfo());
    operatorInfoLabel_->sizeToFit();
    setNeedsLayout();
}

void AuditItemCell::setSegmentSelectStatus() {
    if (!info_) return;
    switch (info_->status) {
        case AuditInfo::kStatusProblem:
            statusControl_->setSelectedSegmentIndex(kSegmentProblem);
            break;
        case AuditInfo::kStatusUnreviewed:
            statusControl_->setSelectedSegmentIndex(ui::SegmentedControl::NoSegment);
            break;
        // Status 1 is shown by two segments, and the stored reviewer's name picks between them,
        // not the role of the user looking at the row.
        case AuditInfo::kStatusPreliminary:
            // The sub-leader's preliminary review has a segment of its own.
            statusControl_->setSelectedSegmentIndex(
                CommonGlobal::sharedInstance().isAuditSubLeader(info_->auditOperator)
                    ? kSegmentSubLeaderPreliminary
                    : kSegmentPreliminary);
            break;
        case AuditInfo::kStatusConfirmed:
            statusControl_->setSelectedSegmentIndex(kSegmentConfirmed);
            break;
        default:
            break;  // an unknown status: the control keeps what it shows
    }
}

std::optional<std::int32_t> AuditItemCell::statusForSegment(int segment) {
    switch (segment) {
        case kSegmentProblem:
            return AuditInfo::kStatusProblem;
        // Both segments send the same 1, so the request does not say which one was pressed. After
        // the reply, the control finds the segment again from the reviewer's name.
        case kSegmentPreliminary:
        case kSegmentSubLeaderPreliminary:
            return AuditInfo::kStatusPreliminary;
        case kSegmentConfirmed:
            return AuditInfo::kStatusConfirmed;
        default:
            return std::nullopt;
    }
}

bool AuditItemCell::isSegmentAllowedForRole(bool leader, bool subLeader, int segment) {
    // The leader test comes first, so a user holding both roles is treated as a leader and cannot
    // press segment 2. Segment 3 is open to leaders alone.
    if (leader) {
        return segment == kSegmentProblem || segment == kSegmentPreliminary ||
               segment == kSegmentConfirmed;
    }
    if (subLeader) return segment == kSegmentProblem || segment == kSegmentSubLeaderPreliminary;
    return segment == kSegmentProblem || segment == kSegmentPreliminary;
}

bool AuditItemCell::isStatusChangeAllowed(bool leader, std::int32_t from, std::int32_t to) {
    // Confirmation is reached in steps: even a leader cannot go from 0 to 2, but goes 0 to 1, then
    // 1 to 2. A confirmed item goes back through -1 and 1 before it can be confirmed again.
    switch (from) {
        case AuditInfo::kStatusUnreviewed:
            return to == AuditInfo::kStatusProblem || to == AuditInfo::kStatusPreliminary;
        // For a leader 1 to 2 passes and 1 to 1 is refused; for other reviewers it is the other
        // way round.
        case AuditInfo::kStatusPreliminary:
            // Only a leader confirms; anyone else may review a preliminary item again.
            return to == AuditInfo::kStatusProblem ||
                   to == (leader ? AuditInfo::kStatusConfirmed : AuditInfo::kStatusPreliminary);
        case AuditInfo::kStatusProblem:
            return to == AuditInfo::kStatusPreliminary;
        case AuditInfo::kStatusConfirmed:
            return to == AuditInfo::kStatusProblem;
        // An unknown stored status accepts no successor, so such an item cannot be changed from
        // this row.
        default:
            return false;
    }
}

AuditItemCell::Decision AuditItemCell::decide(bool leader, bool subLeader,
                                              std::int32_t storedStatus, int segment) {
    // The role is judged first and so determines the message. With stored status 0 and segment 3,
    // a leader gets OrderRefused, while a sub-leader gets RoleRefused.
    if (!isSegmentAllowedForRole(leader, subLeader, segment)) return Decision::RoleRefused;
    const auto to = statusForSegment(segment);
    // Numbers outside 0...3 have already failed the role check; the test for an empty status
    // guards the dereference beside it.
    if (!to || !isStatusChangeAllowed(leader, storedStatus, *to)) return Decision::OrderRefused;
    return Decision::Send;
}

// Leaves the role's choice of segments out. For a leader and stored status 0, segment 2 gives true
// here although audit() refuses it.
bool AuditItemCell::verifySelection(int segment) const {
    const auto to = statusForSegment(segment);
    return info_ && to &&
           isStatusChangeAllowed(CommonGlobal::sharedInstance().isAuditLeader(), info_->status,
                                 *to);
}

void AuditItemCell::controlChanged() {
    audit(statusControl_->selectedSegmentIndex());
}

void AuditItemCell::audit(int segment) {
    if (!info_) return;
    const CommonGlobal& global = CommonGlobal::sharedInstance();
    switch (decide(global.isAuditLeader(), global.isAuditSubLeader(), info_->status, segment)) {
        case Decision::RoleRefused:
            showMessage(kRoleRefusedMessage);
            setSegmentSelectStatus();
            return;
        case Decision::OrderRefused:
            showMessage(kOrderRefusedMessage);
            setSegmentSelectStatus();
            return;
        case Decision::Send:
            break;
    }
    if (!serverCommunicator_) serverCommunicator_ = AuditViewController::makeServerCommunicator();
    if (!serverCommunicator_) {
        setSegmentSelectStatus();
        return;
    }
    // The delegate and the loading view are set before the submit call, so that the answer to this
    // request has a row to come back to.
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<AuditItemCell>()),
        sharedAs<ui::View>());
    // The id sent is the item's own, not the review id of the page. The optional holds a value
    // here because decide() returns Send only for a segment that has a status.
    serverCommunicator_->submitAuditStatusWithId_andStatus(info_->auditNumberId,
                                                           *statusForSegment(segment));
}

void AuditItemCell::handleBatchAudit(const base::Notification& notification) {
    // Only rows on screen take part: a row waiting in the table's reuse pool still holds the item
    // it showed last, which may no longer be one of the page's items.
    if (!info_ || !window()) return;
    const int segment = notification.userInfo.get(AuditViewController::kBatchAuditKey).intValue();
    // audit() does not select a segment itself, so the batch choice is shown here, as a tap would
    // have done.
    statusControl_->setSelectedSegmentIndex(segment);
    const std::int32_t stored = info_->status;
    bool send = true;
    // Items already at 1 or 2 are left out quietly. Sent on to audit(), a confirmed item would
    // bring up the order message, and an item at 1 would be submitted again or, for a leader,
    // refused.
    if (segment == kSegmentPreliminary) {
        send = stored != AuditInfo::kStatusPreliminary && stored != AuditInfo::kStatusConfirmed;
    } else if (segment == kSegmentSubLeaderPreliminary || segment == kSegmentConfirmed) {
        // An item at 1 goes on: a leader confirms it, and a sub-leader reviews it again under
        // their own name. An item at 0 goes on too, and for a leader's segment 3 audit() answers
        // with the order message.
        send = stored != AuditInfo::kStatusConfirmed;
    }
    if (send) {
        audit(segment);
    } else {
        setSegmentSelectStatus();
    }
}

void AuditItemCell::handleRequestCompletion(net::HttpRequest& request) {
    // A reply that is not a dictionary changes nothing in the item, so the reviewer text is
    // refreshed only after a real update.
    if (info_ && info_->updateWithReply(ServerCommunicator::parseObjectFromRequest(request))) {
        refreshOperatorInfo();
    }
    // Runs for either outcome: after an update it shows the status the server returned, even if it
    // differs from the one chosen, and otherwise it returns to the old one.
    setSegmentSelectStatus();
}

void AuditItemCell::handleRequestFail(net::HttpRequest&) {
    UIAlertView_Blocks::showMsgBox_title_completion(kSubmitFailedMessage, "提示", nullptr);
    // The item still holds its former status, so this takes back the segment the reviewer chose.
    setSegmentSelectStatus();
}

void AuditItemCell::showMessage(const std::string& text) {
    AutoRemoveMessageView::show_withContainerView_completion(text, sharedAs<ui::View>(), nullptr);
}
