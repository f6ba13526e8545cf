#pragma once
// PLECatalogViewController: the catalog screen, the entry to the course library. One tile per
// catalog of the service's catalog list, placed by the layout file (CatalogLayoutInfoParsor),
// each with the number of courses finished in it. The edition screens (teacher, student) add how
// the list is first asked for, which caches keep it and what a tile opens.
//
// The archived list is on screen at once and refreshed quietly with its ETag; without one the
// list is fetched under the progress overlay, and only that fetch reports a failure
// ("未能连接到服务器"). The ETag is kept only together with the catalog list it belongs to:
// headers of other requests, and of an answer whose body is refused, leave it alone, so a
// later 304 cannot hold a list the app never accepted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"

struct CatalogChooseModel;
class CatalogLayoutInfoParsor;
class CatalogTileView;
class PLECourseInfoCacheManager;
class ServerCommunicator;
class StorageWrapperBase;
namespace ui {
class ScrollView;
}

class PLECatalogViewController : public ui::ViewController, public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kTagCatalog = 0;
    static constexpr std::int64_t kTagLearnedCount = 1;
    static constexpr const char* kCatalogEtagInfoId = "CourseCatalogEtag";

    PLECatalogViewController();
    ~PLECatalogViewController() override;
    std::string className() const override { return "PLECatalogViewController"; }
    void viewDidLoad() override;

    // Shows the archived list at once and refreshes quietly; without one, fetches under the
    // progress overlay.
    void loadCatalogData();
    // With the overlay: the whole list without an ETag; without: "If-None-Match" with the
    // stored ETag. The counts are asked for as well.
    void updateCourseDataWithHUD(bool withHUD);
    // Asks for the finished-course count of every catalog (a running count request is
    // cancelled first).
    void getCatalogCourseCount();
    // Lays the models out and builds their tiles (the editions also note the catalog ids).
    virtual void createCatalogTiles();
    // The first tile of the catalog gets the picture as its background.
    void updateCover_withCatalogId(const std::string& coverPath, const std::string& catalogId);

    std::optional<std::string> getCatalogEtag();
    void setCatalogEtag(const std::string& etag);
    base::Value getCachedCatalogInfo();

    const std::vector<std::shared_ptr<CatalogChooseModel>>& courseModelsArray() const {
        return courseModelsArray_;
    }
    void setCourseModelsArray(std::vector<std::shared_ptr<CatalogChooseModel>> models) {
        courseModelsArray_ = std::move(models);
    }
    const std::vector<std::shared_ptr<CatalogTileView>>& catalogTileViewArray() const {
        return catalogTileViewArray_;
    }
    const std::shared_ptr<ui::ScrollView>& tileContainer() const { return tileContainer_; }
    CatalogLayoutInfoParsor* layoutParsor() const { return layoutParsor_.get(); }
    // True while the catalog list or the counts are being asked for.
    bool isLoading() const;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    // The edition's steps, in the order they run; the base does nothing where noted.
    virtual void initVaribles();
    virtual void getCatalogInfo() {}  // nothing
    virtual void showCourseByCatalog(const std::shared_ptr<CatalogChooseModel>& model) {
        (void)model;
    }
    virtual void didGetAllCatalogs(const base::Value& catalogs);
    virtual void handleDidGetUnUpdatedCatalogInfo() {}  // nothing
    virtual void actionsAfterGetLearnedCount(const base::Value& counts);

    // The edition's caches and store.
    virtual std::shared_ptr<PLECourseInfoCacheManager> courseInfoCacheManager() const = 0;
    virtual std::shared_ptr<StorageWrapperBase> storageWrapper() const = 0;
    virtual std::shared_ptr<ServerCommunicator> createCatalogCommunicator() const = 0;

    void createRootCacheFolder();
    static void getLearnedCountTileModel_countInfo(CatalogChooseModel& model,
                                                   const base::Value& counts);
    void cacheLearndCountInfo(const base::Value& counts);
    void prefereceSetComplete();
    std::shared_ptr<ServerCommunicatorDelegate> delegateSelf();
    std::vector<std::shared_ptr<CatalogChooseModel>> modelsFrom(const base::Value& catalogs) const;

    std::shared_ptr<ServerCommunicator> serverCommunicatorForCatalogInfo_;
    std::shared_ptr<ServerCommunicator> catalogCountServerCommunicator_;

  private:
    std::unique_ptr<CatalogLayoutInfoParsor> layoutParsor_;
    std::shared_ptr<ui::ScrollView> tileContainer_;
    std::vector<std::shared_ptr<CatalogTileView>> catalogTileViewArray_;
    std::vector<std::shared_ptr<CatalogChooseModel>> courseModelsArray_;
    // The ETag of the catalog answer in flight, kept once its body is accepted.
    std::optional<std::string> pendingCatalogEtag_;
    base::ObserverToken preferenceObserver_;
};
