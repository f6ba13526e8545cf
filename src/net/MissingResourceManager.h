#pragma once
// MissingResourceManager: fetches what a screen misses (the pictures and sounds of an exercise
// list) behind a small progress overlay in the screen's view instead of the full download screen.
// It drives a DownloadManager and follows its notifications: the count text "(stored/queued)"
// from "UpdateDownloadInfo", the current file's share from "UpdateDownloadSingleFileInfo" (the
// overlay follows whichever worker reported last). While the overlay is up the screen does not
// dim. At the end the overlay goes and didGetResource runs, or after a failed run the passing
// message "下载失败" shows in the view and getResourceFailed runs.
//
// Make it with initWithContainer() and keep it until one of the two blocks has run, or let
// downloadMissResourcesWithInfo_container_completion make and keep one for a course's items.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/net/DownloadManager.h"

namespace base {
class Value;
struct Notification;
}  // namespace base
namespace ui {
class ProgressHUD;
class View;
}  // namespace ui

class MissingResourceManager : public DownloadManagerDelegate,
                               public std::enable_shared_from_this<MissingResourceManager> {
  public:
    static constexpr const char* kOverlayTitle = "资源下载更新中";
    static constexpr const char* kFailureMessage = "下载失败";
    static constexpr const char* kResourceDownloadFailedMessage = "资源下载失败，请稍后再试。";

    // Runs the completion (when given) once the items' resources are all on disk: at once when
    // nothing is missing, else after a download of the missing ones (StudyResourceChecker)
    // behind a progress overlay in the container. A failed download also shows
    // kResourceDownloadFailedMessage there and skips the completion. The download lives until the
    // next call replaces it.
    static void downloadMissResourcesWithInfo_container_completion(
        const base::Value& items, const std::shared_ptr<ui::View>& container,
        std::function<void()> completion);
    // The download the last call started (null when nothing was missing).
    static const std::shared_ptr<MissingResourceManager>& missingResourceManager();

    static std::shared_ptr<MissingResourceManager> initWithContainer(
        const std::shared_ptr<ui::View>& view);
    ~MissingResourceManager() override;

    // Becomes the manager's delegate and has it make a fresh set of workers.
    void setDownloadManager(std::shared_ptr<DownloadManager> manager);
    const std::shared_ptr<DownloadManager>& downloadManager() const { return downloadManager_; }
    // Shows the overlay and starts the run.
    void downloadResource();
    void setDidGetResource(std::function<void()> block) { didGetResource_ = std::move(block); }
    void setGetResourceFailed(std::function<void()> block) {
        getResourceFailed_ = std::move(block);
    }

    void setProgressIndicator();
    // Takes the overlay away and lets the screen dim again.
    void clear();
    void checkDidGetResource();
    void checkDidGetResourceFailed();

    void didDownloadFinished() override;
    void didDownloadFailed() override;
    void updateDownloadInfo(const base::Notification& notification);
    void handleUpdateDownSingleFileloadInfo(const base::Notification& notification);

    const std::shared_ptr<ui::ProgressHUD>& progressOverlay() const { return progressOverlay_; }
    std::shared_ptr<ui::View> hudContainerView() const { return hudContainerView_.lock(); }
    const std::string& downloadProgressInfo() const { return downloadProgressInfo_; }

  protected:
    MissingResourceManager() = default;
    void initContainer(const std::shared_ptr<ui::View>& view);

    std::shared_ptr<ui::ProgressHUD> progressOverlay_;
    std::weak_ptr<ui::View> hudContainerView_;
    std::string downloadProgressInfo_;
    std::shared_ptr<DownloadManager> downloadManager_;
    std::function<void()> didGetResource_;
    std::function<void()> getResourceFailed_;
};
