/*
 * Shows a progress overlay on a given view while a DownloadManager runs, and passes the outcome to
 * one of two blocks. Control goes out through downloadResource() and comes back through the
 * delegate methods, while the overlay's text is fed by notifications. The screen is kept from
 * dimming from the moment the overlay is set up until clear(), which runs before either block.
 */
#include "src/net/MissingResourceManager.h"

#include <cstdio>

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/View.h"

// Set-up is a separate step because shared_from_this() works only once a shared_ptr owns the
// object.
std::shared_ptr<MissingResourceManager> MissingResourceManager::initWithContainer(
    const std::shared_ptr<ui::View>& view) {
    std::shared_ptr<MissingResourceManager> manager(new MissingResourceManager());
    manager->initContainer(view);
    return manager;
}

void MissingResourceManager::initContainer(const std::shared_ptr<ui::View>& view) {
    hudContainerView_ = view;
    auto& center = base::NotificationCenter::defaultCenter();
    auto self = shared_from_this();
    center.addObserver(self, notify::kUpdateDownloadInfo,
                       &MissingResourceManager::updateDownloadInfo);
    center.addObserver(self, notify::kUpdateDownloadSingleFileInfo,
                       &MissingResourceManager::handleUpdateDownSingleFileloadInfo);
}

MissingResourceManager::~MissingResourceManager() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The owner let go while the overlay was up: the screen may dim again.
    if (progressOverlay_) ui::Application::sharedApplication().setIdleTimerDisabled(false);
}

// Must come before downloadResource(), which otherwise shows the overlay with nothing to end it.
// The delegate link is weak, so the two managers do not keep each other alive. A null argument
// just lets go of the current manager.
void MissingResourceManager::setDownloadManager(std::shared_ptr<DownloadManager> manager) {
    downloadManager_ = std::move(manager);
    if (!downloadManager_) return;
    downloadManager_->setDelegate(weak_from_this());
    // Replaces the workers with a new set sized by the manager's present worker count.
    downloadManager_->initServerCommunicatorArray();
}

void MissingResourceManager::downloadResource() {
    // The overlay goes up first, because download() may report the end before it returns, and
    // clear() must find the overlay to hide it.
    setProgressIndicator();
    if (downloadManager_) downloadManager_->download();
}

void MissingResourceManager::setProgressIndicator() {
    ui::Application::sharedApplication().setIdleTimerDisabled(true);
    const auto container = hudContainerView_.lock();
    if (!container) return;
    // An overlay still up from an earlier call is reused, so a second one is not stacked on it.
    if (!progressOverlay_) {
        progressOverlay_ = ui::ProgressHUD::createWithView(container);
        // The overlay leaves its parent view by itself once hidden, so clear() only has to hide it
        // and drop the pointer.
        progressOverlay_->setRemoveFromSuperViewOnHide(true);
        container->addSubview(progressOverlay_);
    }
    progressOverlay_->setCenter(container->bounds().center());
    progressOverlay_->setMode(ui::ProgressHUDMode::Determinate);
    progressOverlay_->setLabelText(kOverlayTitle);
    progressOverlay_->show(true);
}

void MissingResourceManager::clear() {
    if (progressOverlay_) progressOverlay_->hide(true);
    progressOverlay_.reset();
    ui::Application::sharedApplication().setIdleTimerDisabled(false);
}

void MissingResourceManager::checkDidGetResource() {
    auto keep = shared_from_this();  // the block may let the owner drop this manager
    clear();
    if (didGetResource_) didGetResource_();
}

void MissingResourceManager::checkDidGetResourceFailed() {
    auto keep = shared_from_this();
    clear();
    if (getResourceFailed_) getResourceFailed_();
}

void MissingResourceManager::didDownloadFinished() {
    checkDidGetResource();
}

void MissingResourceManager::didDownloadFailed() {
    // Put on the container before the block runs, since the block may let the owner take the
    // screen down.
    AutoRemoveMessageView::show_withContainerView_completion(kFailureMessage,
                                                             hudContainerView_.lock(), nullptr);
    checkDidGetResourceFailed();
}

// Keeps the file count as text such as "(3/12)". The overlay shows it with the next single-file
// update.
void MissingResourceManager::updateDownloadInfo(const base::Notification& notification) {
    const base::Value& info = notification.userInfo;
    if (!info.isDictionary()) return;
    downloadProgressInfo_ =
        "(" + std::to_string(info.get("DownloadedResourceNumber").longLongValue()) + "/" +
        std::to_string(info.get("TotalDownloadResourceNumber").longLongValue()) + ")";
}

// A progress of 0.256 gives the title followed by "25.6%", and the file count after that once one
// has arrived. Updates that come after clear() find no overlay and are ignored.
void MissingResourceManager::handleUpdateDownSingleFileloadInfo(
    const base::Notification& notification) {
    if (!progressOverlay_) return;
    const double progress = notification.userInfo.get("SingleFileDownloadProgress").doubleValue();
    progressOverlay_->setProgress(progress);
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f%%", progress * 100);
    std::string title = std::string(kOverlayTitle) + " " + percent;
    if (!downloadProgressInfo_.empty()) title += " " + downloadProgressInfo_;
    progressOverlay_->setLabelText(title);
}
