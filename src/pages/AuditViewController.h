#pragma once
// AuditViewController: the review popover of one course page. It fetches the review items of the
// page's review id from the inner server and either shows them in a table (one row per item with a
// four-way status control, and a last row that sets all items at once) or, when a summary callback
// is set, only reduces them to the summary a page shows as its review sign.

#include <functional>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class View;
}

class AuditViewController : public ui::ViewController {
  public:
    // (summary state code, number of items, whether an item is not yet reviewed)
    using DidAuditInfoGotten = std::function<void(int state, int count, bool hasUntreated)>;

    static std::shared_ptr<AuditViewController> create(const std::string& auditId);
    explicit AuditViewController(std::string auditId) : auditId_(std::move(auditId)) {}
    ~AuditViewController() override;

    const std::string& auditId() const { return auditId_; }
    // Fetches the items; `loadingView` shows the loading indicator meanwhile.
    void getInfoFromServer(const std::shared_ptr<ui::View>& loadingView);
    // With a callback a fetch ends in the summary only; with none it fills the table.
    void setDidAuditInfoGotten(DidAuditInfoGotten callback) {
        didAuditInfoGotten_ = std::move(callback);
    }

  private:
    std::string auditId_;
    DidAuditInfoGotten didAuditInfoGotten_;
};
