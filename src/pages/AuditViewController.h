#pragma once
// AuditViewController: the review popover of one course page. It fetches the review items of the
// page's review id from the inner server and either shows them in a table (one row per item with a
// four-way status control, and a last row that sets all items at once) or, when a summary callback
// is set, only reduces them to the summary a page shows as its review sign.
//
// A page template keeps one popover per page and sets the summary callback before every fetch of
// its sign; the course screen presents the same popover. The fetch the popover starts itself when
// it appears without a table therefore builds the table even with a callback set (and still
// reports the summary): otherwise a page whose sign was loaded first would open an empty popover.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/tools/Notifications.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class AuditInfo;
class ServerCommunicator;
namespace ui {
class SegmentedControl;
class View;
}  // namespace ui

class AuditViewController : public ui::ViewController,
                            public ServerCommunicatorDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    // (summary state code, number of items, whether an item is not yet reviewed)
    using DidAuditInfoGotten = std::function<void(int state, int count, bool hasUntreated)>;

    static constexpr const char* kBatchAuditNotification = notify::kMsgBatchAudit;
    static constexpr const char* kBatchAuditKey = "BatchAuditKey";
    static constexpr const char* kBatchCellIdentifier = "BatchAuditCell";
    static constexpr const char* kFetchFailedMessage = "获取审核信息失败。";
    static constexpr double kRowHeight = 44;
    static constexpr double kWidth = 900;
    static constexpr double kHeightWithoutItems = 700;
    // Summary codes of pages the review sub-leader has seen (see summarize()).
    static constexpr int kSubLeaderWithOthers = 1000;
    static constexpr int kSubLeaderOnly = 1001;
    static constexpr int kSubLeaderAndLeader = 1002;

    static std::shared_ptr<AuditViewController> create(const std::string& auditId);
    explicit AuditViewController(std::string auditId) : auditId_(std::move(auditId)) {}
    ~AuditViewController() override;
    std::string className() const override { return "AuditViewController"; }

    const std::string& auditId() const { return auditId_; }
    // Fetches the items; `loadingView` shows the loading indicator meanwhile.
    void getInfoFromServer(const std::shared_ptr<ui::View>& loadingView);
    // With a callback a fetch ends in the summary only; with none it fills the table.
    void setDidAuditInfoGotten(DidAuditInfoGotten callback) {
        didAuditInfoGotten_ = std::move(callback);
    }

    const std::vector<std::shared_ptr<AuditInfo>>& auditItemArray() const {
        return auditItemArray_;
    }
    void setAuditItemArray(std::vector<std::shared_ptr<AuditInfo>> items) {
        auditItemArray_ = std::move(items);
    }
    const std::shared_ptr<ui::TableView>& auditTable() const { return auditTable_; }
    const std::shared_ptr<ServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    // The "全部OK" control of the last row, once that row exists.
    std::shared_ptr<ui::SegmentedControl> batchControl() const { return batchControl_.lock(); }

    // The page's summary of its items. total: the sum of the statuses, -1 from the first item
    // with status -1 on. Whose reviews were seen: a leader, the sub-leader (among the items a
    // leader did not review), or anyone else (an unreviewed item counts here). With the
    // sub-leader seen and a positive total: 1000 when anyone else was seen, else 1002 when a
    // leader was, else 1001; otherwise the total.
    struct Summary {
        int state = 0;
        int count = 0;
        bool hasUntreated = false;
    };
    static Summary summarize(const std::vector<std::shared_ptr<AuditInfo>>& items);

    // The batch row with the chosen segment: a leader may press segments 0 and 2, the sub-leader
    // 1, anyone else 0.
    static bool isBatchAllowed(bool leader, bool subLeader, int index);
    void batch(int index);

    // The communicator of the review requests (popover and rows): the installed
    // EditionCommunicators'; without one, or when it makes none, the base communicator, which
    // serves both review requests.
    static std::shared_ptr<ServerCommunicator> makeServerCommunicator();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // Table
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void createTable();
    std::shared_ptr<ui::TableViewCell> makeBatchCell(ui::TableView& tableView);

    std::string auditId_;
    DidAuditInfoGotten didAuditInfoGotten_;
    std::vector<std::shared_ptr<AuditInfo>> auditItemArray_;
    std::shared_ptr<ui::TableView> auditTable_;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::weak_ptr<ui::SegmentedControl> batchControl_;
    // Set while the fetch the popover started on appearance runs: that one builds the table.
    bool fetchForTable_ = false;
};
