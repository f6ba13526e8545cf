#pragma once
// AuditItemCell: one row of the review popover, for one review item. The row shows the item's
// name, a four-way status control ("有问题", "初步OK", "初步审核", "确认OK") and who reviewed it
// last and when. Choosing a segment is checked twice before anything is sent: the reviewer's role
// decides which segments they may choose at all, and the item's stored status decides which
// status may follow it. A change that passes goes to the inner server; its answer becomes the
// item's stored status, which the control then shows. The popover's batch row reaches every live
// row through "MsgBatchAudit", and each row applies the same checks for itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableViewCell.h"

class AuditInfo;
class ServerCommunicator;
namespace ui {
class Label;
class SegmentedControl;
}  // namespace ui

class AuditItemCell : public ui::TableViewCell, public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kReuseIdentifier = "AuditCell";
    static constexpr const char* kRoleRefusedMessage = "您不能进行这个操作";
    static constexpr const char* kOrderRefusedMessage = "审核流程不对或没有相应的权限";
    static constexpr const char* kSubmitFailedMessage = "提交审核信息失败。";
    // The segments of the status control.
    static constexpr int kSegmentProblem = 0;
    static constexpr int kSegmentPreliminary = 1;
    static constexpr int kSegmentSubLeaderPreliminary = 2;
    static constexpr int kSegmentConfirmed = 3;

    // initWithStyle:reuseIdentifier:info:
    static std::shared_ptr<AuditItemCell> create(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier,
                                                 std::shared_ptr<AuditInfo> info);
    AuditItemCell(ui::TableViewCellStyle style, std::string reuseIdentifier,
                  std::shared_ptr<AuditInfo> info);
    ~AuditItemCell() override;
    std::string className() const override { return "AuditItemCell"; }

    const std::shared_ptr<AuditInfo>& info() const { return info_; }
    // A reused row takes the item of its new row and shows it.
    void setInfo(std::shared_ptr<AuditInfo> info);
    const std::shared_ptr<ui::SegmentedControl>& statusControl() const { return statusControl_; }
    const std::shared_ptr<ui::Label>& operatorInfoLabel() const { return operatorInfoLabel_; }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // "<reviewer> <date and time of the review>"; "" before the first review.
    std::string getOperatorInfo() const;
    // Shows the stored status on the control; a status outside -1...2 leaves it as it is.
    void setSegmentSelectStatus();
    // The control's change: checks the chosen segment and sends the new status when it passes.
    void audit(int segment);
    // The order check for the current user: whether the status of `segment` may follow the
    // stored one.
    bool verifySelection(int segment) const;
    // "MsgBatchAudit": selects the segment "BatchAuditKey" names and sends it where it changes
    // something.
    void handleBatchAudit(const base::Notification& notification);

    // The two checks, for a reviewer of the given role (leader, sub-leader or neither).
    enum class Decision { Send, RoleRefused, OrderRefused };
    static Decision decide(bool leader, bool subLeader, std::int32_t storedStatus, int segment);
    static bool isSegmentAllowedForRole(bool leader, bool subLeader, int segment);
    static bool isStatusChangeAllowed(bool leader, std::int32_t from, std::int32_t to);
    // Segment 0 gives -1, 1 and 2 give 1, 3 gives 2; nullopt for anything else.
    static std::optional<std::int32_t> statusForSegment(int segment);

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    void refreshOperatorInfo();
    void controlChanged();
    // The passing message in this row.
    void showMessage(const std::string& text);

    std::shared_ptr<AuditInfo> info_;
    std::shared_ptr<ui::SegmentedControl> statusControl_;
    std::shared_ptr<ui::Label> operatorInfoLabel_;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    base::ObserverToken batchObserver_;
};
