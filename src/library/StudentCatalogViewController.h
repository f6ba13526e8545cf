#pragma once
// StudentCatalogViewController: the student's course catalog. A tile opens the catalog's
// bookshelf on the home navigation controller; the counts are asked for again when the screen
// comes back after a course was finished; a catalog cover saved while the student studies
// ("MsgUpdateTileViewBackImage", user info "catalogId" and "cover") replaces the tile's picture
// at once.

#include <memory>

#include "src/library/PLECatalogViewController.h"

class StudentCatalogViewController : public PLECatalogViewController {
  public:
    static constexpr const char* kUpdateTileViewBackImage = "MsgUpdateTileViewBackImage";

    static std::shared_ptr<StudentCatalogViewController> create();
    std::string className() const override { return "StudentCatalogViewController"; }
    void viewDidAppear(bool animated) override;

    void handleUpdateTileViewBackImage(const base::Value& userInfo);

  protected:
    void initVaribles() override;
    void getCatalogInfo() override { loadCatalogData(); }
    void createCatalogTiles() override;
    void showCourseByCatalog(const std::shared_ptr<CatalogChooseModel>& model) override;
    void didGetAllCatalogs(const base::Value& catalogs) override;
    void actionsAfterGetLearnedCount(const base::Value& counts) override;

    std::shared_ptr<PLECourseInfoCacheManager> courseInfoCacheManager() const override;
    std::shared_ptr<StorageWrapperBase> storageWrapper() const override;
    std::shared_ptr<ServerCommunicator> createCatalogCommunicator() const override;

  private:
    void addObservers();

    base::ObserverToken coverObserver_;
};
