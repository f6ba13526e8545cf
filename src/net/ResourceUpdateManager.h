#pragma once
// ResourceUpdateManager: keeps the downloaded copy of the updatable files (configuration,
// preferences, covers, pictures) in step with the asset server. It compares the server's
// "res/res.version" with the last version it completed, fetches "res/res.json" when they differ,
// and downloads the files that are missing or whose md5 changed (unless the bundle already
// carries that version): ordinary ones in the foreground with eight workers and a progress text,
// those under a prefix of "excludes.txt" one at a time in the background ("cover/" ones only on
// request). The new version is recorded only when every file arrived and was saved. While the
// foreground download runs, the shared overlay shows "资源更新中(n/total)" in the view of the
// check and the screen stays lit.
//
// Safety: a "file" entry becomes a path only when it is a relative path inside the updatable
// folder (no absolute path, no ".." or empty segment); other entries are skipped. The entry's
// md5 marks the file's version: it is recorded once the body is saved, never compared with it.
// One shared instance on the main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

class ServerCommunicator;
namespace ui {
class View;
}

class ResourceUpdateManager : public ServerCommunicatorDelegate,
                              public std::enable_shared_from_this<ResourceUpdateManager> {
  public:
    static constexpr int kWorkerCount = 8;
    static constexpr std::int64_t kVersionTag = -2, kListTag = -1, kBackgroundTag = -3,
                                  kPingTag = -4;
    static constexpr const char* kCoverDownloadFailedMessage =
        "未能下载成功本分类下的全部书籍封面资源，将会在下次进入书架的时候再次尝试下载";

    static std::shared_ptr<ResourceUpdateManager> sharedInstance();
    static void resetForTesting();
    ResourceUpdateManager() = default;  // use sharedInstance()

    void checkUpdateOnBackground();
    bool canUpdateOnBackground() const;
    void checkUpdate(std::shared_ptr<ui::View> view);
    void getResourceVersionInfo(std::shared_ptr<ui::View> view);
    // Fetches the listed covers ("cover/..." sub paths) that are missing or outdated: a ping of
    // the server first (its failure shows an alert and keeps them queued for the next try),
    // then the foreground download with its progress in `view`. Finishes at once when none
    // needs fetching.
    void downloadCoverResourceByPathArray_hud(const std::vector<std::string>& coverPaths,
                                              std::shared_ptr<ui::View> view);
    bool isCoverNeedDownloadByCoverPathArray_fileInfo(const std::vector<std::string>& coverPaths,
                                                      const base::Value& entry);

    base::Value getResourceInfoList() const;
    base::Value getResourceMapInfo() const;
    bool isNeedDownloadByFileInfo(const base::Value& entry);
    bool isExcludesDownloadResource(const std::string& subPath) const;
    bool checkIfResourceFileEmbeded(const base::Value& entry);
    bool checkIfResourceFileExist(const base::Value& entry) const;
    static std::optional<std::string> getBundleResourceSubPath(const std::string& subPath);
    // A "file" entry that may become a path below the updatable folder.
    static bool isSafeSubPath(const std::string& subPath);

    void setDidUpdateResourceFinished(std::function<void()> block) {
        didUpdateResourceFinished_ = std::move(block);
    }
    bool hasResourceFileDownloadFailed() const { return hasResourceFileDownloadFailed_; }
    // The progress text shown while the foreground download runs ("资源更新中(n/total)").
    const std::string& progressText() const { return progressText_; }
    const std::vector<std::string>& excludesDownloadSubPathArray() const { return excludes_; }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    bool respondsToRequestFail() const override { return true; }
    bool respondsToRequestFail_additionalInfo() const override { return true; }
    void handleRequestUnauthorized(net::HttpRequest& request) override;

  private:
    std::shared_ptr<ServerCommunicator> makeClient();
    void handleVersion(const std::string& version);
    void handleList(const std::vector<std::uint8_t>& body);
    void sortEntry(const base::Value& entry);
    void startForegroundDownload();
    void dispatch();
    void continueBackgroundChain();
    void recordVersionIfComplete();
    void finish();
    void setProgressText(const std::string& text);
    bool saveFile(const std::string& subPath, const std::vector<std::uint8_t>& body);
    std::optional<std::string> localVersion() const;
    const base::Value& embeddedResInfo();

    bool hasResourceFileDownloadFailed_ = false;
    std::int64_t totalNeedDownloadFileCount_ = 0;
    std::int64_t totalDownloadedFileCount_ = 0;
    std::deque<base::Value> resourceForUpdate_;  // both lists are taken from the front
    std::vector<std::string> excludes_;
    std::deque<base::Value> backgroundDownload_;
    std::vector<std::shared_ptr<ServerCommunicator>> workers_;
    std::string versionString_;
    base::Value versionInfo_;
    std::map<std::int64_t, base::Value> fileInfoIndex_;
    std::optional<base::Value> embeddedResInfo_;
    std::weak_ptr<ui::View> hudContainer_;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::function<void()> didUpdateResourceFinished_;
    std::string progressText_;
    bool overlayShown_ = false;  // this manager put the shared overlay up
};
