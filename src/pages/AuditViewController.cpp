/*
 * Fetches the review items of a page, reduces them to a summary code for a callback and shows them
 * in a table that is built once and then reloaded. Summary fetches and the popover's own fetch end
 * in the same handleRequestCompletion(), and fetchForTable_, set in viewWillAppear(), tells them
 * apart. The row count, the rows and the summary all read auditItemArray_, and the rows hold the
 * same AuditInfo objects as the array. A press in the last row goes through batch(), which checks
 * the role and posts a notification that the rows act on themselves.
 */
#include "src/pages/AuditViewController.h"

#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/account/EditionCommunicators.h"
#include "src/net/ServerCommunicator.h"
#include "src/pages/AuditInfo.h"
#include "src/pages/AuditItemCell.h"
#include "ui/SegmentedControl.h"

namespace {
namespace audit_popover {

// The control spans x 300 to 600, the right three quarters of the rows' status control at 200 to
// 600. With segments of equal width, batch index n therefore stands below row segment n + 1.
constexpr double kBatchControlWidth = 300;
constexpr double kBatchControlHeight = 44;
constexpr double kBatchControlCenterX = 450;

// A reset removes the installed communicators, so those installed by one test do not serve the
// next; makeServerCommunicator() then falls back to the base one.
const base::TestResetRegistration communicatorsReset("AuditViewController", base::ResetLayer::App,
                                                     [] {
                                                         EditionCommunicators::install(nullptr);
                                                     });

}  // namespace audit_popover
}  // namespace

std::shared_ptr<AuditViewController> AuditViewController::create(const std::string& auditId) {
    return ui::ViewController::make<AuditViewController>(auditId);
}

AuditViewController::~AuditViewController() {
    // A running request or the view tree may hold the communicator or the table longer than the
    // popover lives, so both lose their link to it here.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (auditTable_) {
        auditTable_->setDataSource({});
        auditTable_->setDelegate({});
    }
}

std::shared_ptr<ServerCommunicator> AuditViewController::makeServerCommunicator() {
    if (auto* edition = EditionCommunicators::current()) {
        // An empty result falls through to the base communicator, so callers get a non-null
        // pointer; getInfoFromServer() uses it without a test.
        if (auto made = edition->makeServerCommunicator()) return made;
    }
    return std::make_shared<ServerCommunicator>();
}

// ---- Fetch and summary ----

void AuditViewController::getInfoFromServer(const std::shared_ptr<ui::View>& loadingView) {
    if (!serverCommunicator_) serverCommunicator_ = makeServerCommunicator();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<AuditViewController>()),
        loadingView);
    serverCommunicator_->getAuditStatus(auditId_);
}

AuditViewController::Summary AuditViewController::summarize(
    const std::vector<std::shared_ptr<AuditInfo>>& items) {
    const CommonGlobal& global = CommonGlobal::sharedInstance();
    int total = 0;
    bool hasUntreated = false;
    bool leaderSeen = false;
    bool subLeaderSeen = false;
    bool otherSeen = false;
    for (const auto& item : items) {
        if (!item) continue;
        // The value -1 also serves as a marker that stops the sum. Statuses 1, -1, 2 give 1, then
        // -1, and stay at -1, while an unreviewed item after the problem is still noted.
        if (item->status == AuditInfo::kStatusProblem) {
            total = -1;
        } else {
            if (total != -1) total += item->status;
            if (item->status == AuditInfo::kStatusUnreviewed) hasUntreated = true;
        }
        // Reviewers are noted for problem items too, outside the status branch. One item at 1 by
        // the sub-leader and one at 2 by a leader give total 3 and state 1002; a third, unreviewed
        // item turns that into 1000.
        if (global.isAuditLeader(item->auditOperator)) {
            leaderSeen = true;
        } else if (global.isAuditSubLeader(item->auditOperator)) {
            subLeaderSeen = true;
        } else {
            otherSeen = true;
        }
    }
    Summary summary;
    // Counts the array as it is, including null entries that the loop passes over.
    summary.count = static_cast<int>(items.size());
    summary.hasUntreated = hasUntreated;
    summary.state = total;
    // A total of -1 keeps its meaning here, so a problem is not hidden behind a sub-leader code.
    // With statuses up to 2, plain sums stay below 1000 for fewer than 500 items.
    if (subLeaderSeen && total > 0) {
        summary.state = otherSeen    ? kSubLeaderWithOthers
                        : leaderSeen ? kSubLeaderAndLeader
                                     : kSubLeaderOnly;
    }
    return summary;
}

void AuditViewController::handleRequestCompletion(net::HttpRequest& request) {
    // The flag is read and cleared before the early returns. If it stayed set after an unusable
    // reply, the next summary fetch would be taken for the table's.
    const bool forTable = fetchForTable_;
    fetchForTable_ = false;
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Leaves the items of the last good reply in place.
    if (!reply.isArray()) return;
    auditItemArray_.clear();
    for (const auto& element : reply.items()) {
        auditItemArray_.push_back(std::make_shared<AuditInfo>(AuditInfo::fromJson(element)));
    }
    if (didAuditInfoGotten_) {
        const Summary summary = summarize(auditItemArray_);
        // The callback may drop the last reference to this popover; keep it for the table step.
        const auto keep = sharedAs<AuditViewController>();
        // Calls a copy, because the callback may set another callback on this popover and would
        // then destroy the function while it runs.
        auto callback = didAuditInfoGotten_;
        callback(summary.state, summary.count, summary.hasUntreated);
        if (!forTable) return;
    }
    // With no items no table is made, so the next appearance fetches again.
    if (auditItemArray_.empty()) return;
    if (auditTable_) {
        auditTable_->reloadData();
    } else {
        createTable();
    }
}

void AuditViewController::handleRequestFail(net::HttpRequest&) {
    // Cleared here as well, so that a later summary fetch does not inherit the table step.
    fetchForTable_ = false;
    UIAlertView_Blocks::showMsgBox_title_completion(kFetchFailedMessage, "提示", nullptr);
}

// ---- View ----

void AuditViewController::viewDidLoad() {
    // The extra row is the batch row: three items give 44 * 4 = 176. Items can already be here
    // from an earlier summary fetch or from setAuditItemArray().
    const double height = auditItemArray_.empty()
                              ? kHeightWithoutItems
                              : kRowHeight * static_cast<double>(auditItemArray_.size() + 1);
    const gfx::Size size{kWidth, height};
    view()->setFrame({0, 0, size.width, size.height});
    setPreferredContentSize(size);
}

void AuditViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // An existing table is only reloaded from the items in memory, with no new request.
    if (auditTable_) {
        auditTable_->reloadData();
        return;
    }
    // Set before the request starts, since the completion reads it.
    fetchForTable_ = true;
    getInfoFromServer(view());
}

void AuditViewController::createTable() {
    // Uses the size viewDidLoad() chose. If there were no items then, the table is 900 by 700,
    // however many rows the reply brings.
    const gfx::Size size = preferredContentSize();
    auditTable_ = ui::TableView::create({0, 0, size.width, size.height}, ui::TableViewStyle::Plain);
    auditTable_->setRowHeight(kRowHeight);
    const auto self = sharedAs<AuditViewController>();
    auditTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    auditTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(auditTable_);
    auditTable_->reloadData();
}

std::size_t AuditViewController::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return auditItemArray_.size() + 1;
}

std::shared_ptr<ui::TableViewCell> AuditViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // With three items, rows 0 to 2 are items and row 3 is the batch row.
    if (indexPath.row >= auditItemArray_.size()) return makeBatchCell(tableView);
    const auto& info = auditItemArray_[indexPath.row];
    auto reused = std::dynamic_pointer_cast<AuditItemCell>(
        tableView.dequeueReusableCellWithIdentifier(AuditItemCell::kReuseIdentifier));
    if (reused) {
        reused->setInfo(info);
        return reused;
    }
    return AuditItemCell::create(ui::TableViewCellStyle::Default, AuditItemCell::kReuseIdentifier,
                                 info);
}

std::shared_ptr<ui::TableViewCell> AuditViewController::makeBatchCell(ui::TableView& tableView) {
    // A reused batch row still carries its control and action, so nothing is wired a second time.
    if (auto reused = tableView.dequeueReusableCellWithIdentifier(kBatchCellIdentifier)) {
        return reused;
    }
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kBatchCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The three titles are alike; the index alone tells which status is asked for.
    auto control = ui::SegmentedControl::createWithItems({"全部OK", "全部OK", "全部OK"});
    control->setFrame({audit_popover::kBatchControlCenterX - audit_popover::kBatchControlWidth / 2,
                       (kRowHeight - audit_popover::kBatchControlHeight) / 2,
                       audit_popover::kBatchControlWidth, audit_popover::kBatchControlHeight});
    // The popover holds the table and through it this row, so a strong capture here would keep the
    // popover alive for good.
    const std::weak_ptr<AuditViewController> weakSelf = sharedAs<AuditViewController>();
    control->addAction(
        [weakSelf](ui::Control& sender) {
            auto self = weakSelf.lock();
            auto* segments = dynamic_cast<ui::SegmentedControl*>(&sender);
            if (self && segments) self->batch(segments->selectedSegmentIndex());
        },
        ui::ControlEvent::ValueChanged);
    cell->contentView()->addSubview(control);
    batchControl_ = control;
    return cell;
}

// ---- Batch ----

bool AuditViewController::isBatchAllowed(bool leader, bool subLeader, int index) {
    // In terms of row segments, a leader's 0 and 2 are segments 1 and 3, the sub-leader's 1 is
    // segment 2 and anyone else's 0 is segment 1, in line with
    // AuditItemCell::isSegmentAllowedForRole().
    if (leader) return index == 0 || index == 2;
    if (subLeader) return index == 1;
    return index == 0;
}

void AuditViewController::batch(int index) {
    const CommonGlobal& global = CommonGlobal::sharedInstance();
    if (isBatchAllowed(global.isAuditLeader(), global.isAuditSubLeader(), index)) {
        // The posted number is a row segment: index 2 becomes 3, confirmed. Segment 0, the problem
        // status, cannot be posted from here. The post is not addressed to one popover, so each
        // row decides whether it takes part.
        base::NotificationCenter::defaultCenter().post(
            kBatchAuditNotification, {}, base::Value::dictionary({{kBatchAuditKey, index + 1}}));
    } else {
        AutoRemoveMessageView::show_withContainerView_completion(AuditItemCell::kRoleRefusedMessage,
                                                                 view(), nullptr);
    }
    // The selection is cleared after an accepted and a refused press alike, so the control acts as
    // a set of buttons and shows no lasting state.
    if (auto control = batchControl_.lock()) {
        control->setSelectedSegmentIndex(ui::SegmentedControl::NoSegment);
    }
}
