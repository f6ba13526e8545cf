#pragma once
// PLENoMoreAlertManager: shows an alert with a second, "don't remind me again" button. Either
// button runs the caller's block; the second one also marks kNoMoreAlertKey seen in the user's
// first-time file, so callers that ask FirstTimeGuideManager::isFirstTimeByKey(kNoMoreAlertKey)
// before showing such an alert never show it again to that user. One key serves all such alerts.
// One shared object for the process; each alert replaces the previous one and its block.

#include <functional>
#include <memory>
#include <string>

#include "ui/AlertView.h"

class PLENoMoreAlertManager : public ui::AlertViewDelegate,
                              public std::enable_shared_from_this<PLENoMoreAlertManager> {
  public:
    static constexpr const char* kNoMoreAlertKey = "kFirstEnterNoMoreAlert";
    static constexpr long kNoMoreButtonIndex = 1;  // the cancel button is 0

    static std::shared_ptr<PLENoMoreAlertManager> sharedInstance();
    static void resetForTesting();

    void showAlertViewWithTitle_msg_cancelTitle_noMoreAlertTitle_didCloseAlert(
        const std::string& title, const std::string& msg, const std::string& cancelTitle,
        const std::string& noMoreAlertTitle, std::function<void()> didCloseAlert);
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

    // The alert shown last (kept until the next one replaces it).
    const std::shared_ptr<ui::AlertView>& alertView() const { return alertView_; }
    const std::function<void()>& didCloseAlert() const { return didCloseAlert_; }
    void setDidCloseAlert(std::function<void()> block) { didCloseAlert_ = std::move(block); }

  private:
    std::shared_ptr<ui::AlertView> alertView_;
    std::function<void()> didCloseAlert_;
};
