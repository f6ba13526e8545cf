/*
 * Shows an alert whose second button also records that the user wants no more of them. The show
 * call stores the caller's block and the alert, and the button callback later runs that block and
 * marks the key. The stored mark is not consulted here, so callers must check it before showing.
 */
#include "src/Common/state/PLENoMoreAlertManager.h"

#include "base/TestReset.h"
#include "src/Common/state/FirstTimeGuideManager.h"

namespace {
std::shared_ptr<PLENoMoreAlertManager>& slot() {
    static std::shared_ptr<PLENoMoreAlertManager> instance;
    return instance;
}
}  // namespace

std::shared_ptr<PLENoMoreAlertManager> PLENoMoreAlertManager::sharedInstance() {
    if (!slot()) slot() = std::make_shared<PLENoMoreAlertManager>();
    return slot();
}

void PLENoMoreAlertManager::resetForTesting() {
    slot().reset();
}
static const base::TestResetRegistration pLENoMoreAlertManagerReset(
    "PLENoMoreAlertManager", base::ResetLayer::App,
    [] { PLENoMoreAlertManager::resetForTesting(); });

void PLENoMoreAlertManager::showAlertViewWithTitle_msg_cancelTitle_noMoreAlertTitle_didCloseAlert(
    const std::string& title, const std::string& msg, const std::string& cancelTitle,
    const std::string& noMoreAlertTitle, std::function<void()> didCloseAlert) {
    didCloseAlert_ = std::move(didCloseAlert);
    // weak_from_this needs a shared_ptr that owns the object, which sharedInstance provides.
    alertView_ =
        ui::AlertView::create(title, msg, weak_from_this(), cancelTitle, {noMoreAlertTitle});
    alertView_->show();
}

void PLENoMoreAlertManager::alertView_clickedButtonAtIndex(ui::AlertView&, long buttonIndex) {
    // A copy: the block may show the next alert, which replaces the stored block.
    auto keep = shared_from_this();
    const std::function<void()> block = didCloseAlert_;
    if (block) block();
    // The block has already run, so a check of the key inside it still sees the old state.
    if (buttonIndex == kNoMoreButtonIndex) FirstTimeGuideManager::hasEnterd(kNoMoreAlertKey);
}
