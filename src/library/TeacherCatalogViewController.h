#pragma once
// TeacherCatalogViewController: the teacher's course catalog, the first tab of the teacher home
// screen ("课程"). It shows one tile per catalog of the service's catalog list, each with the
// number of courses the teacher has finished in it. Choosing the tab asks it to refresh those
// counts (getCatalogCourseCount).
//
// A teacher without an archived course preference has it fetched first. The archived catalog
// list is on screen at once; a quiet refresh replaces it when the service
// answers. Without an archive the list is fetched under the progress overlay, and a failure of
// that fetch says "未能连接到服务器". A failed count request changes nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"

struct CatalogChooseModel;
class CatalogTileView;
class ServerCommunicator;
class TeacherServerCommunicator;
namespace ui {
class ScrollView;
}

class TeacherCatalogViewController : public ui::ViewController, public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kTagCatalog = 0;
    static constexpr std::int64_t kTagLearnedCount = 1;
    static constexpr std::int64_t kTagPreference = 2;

    static std::shared_ptr<TeacherCatalogViewController> create() {
        return ui::ViewController::make<TeacherCatalogViewController>();
    }
    ~TeacherCatalogViewController() override;
    std::string className() const override { return "TeacherCatalogViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Asks the service for the finished-course count of every catalog (a running count request
    // is cancelled first).
    void getCatalogCourseCount();
    // Shows the archived list at once and refreshes quietly; without one, fetches under the
    // progress overlay.
    void loadCatalogData();
    void updateCourseDataWithHUD(bool withHUD);
    // Before the first catalog request of a teacher without an archived course preference, the
    // preference is fetched (and archived when complete); the catalog follows either way.
    void getCatalogInfo();
    bool checkPreferenceFileExist() const;
    void createCatalogTiles();

    const std::vector<std::shared_ptr<CatalogChooseModel>>& courseModelsArray() const {
        return courseModelsArray_;
    }
    const std::vector<std::shared_ptr<CatalogTileView>>& catalogTileViewArray() const {
        return catalogTileViewArray_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void didGetAllCatalogs(const base::Value& catalogs);
    void actionsAfterGetLearnedCount(const base::Value& counts);
    static void getLearnedCountTileModel_countInfo(CatalogChooseModel& model,
                                                   const base::Value& counts);
    void createNavigationItems();
    void getPreferenceFromeServer();
    void handlePreferenceAnswer(const base::Value& answer);

    std::shared_ptr<TeacherServerCommunicator> serverCommunicatorForCatalogInfo_;
    std::shared_ptr<ServerCommunicator> catalogCountServerCommunicator_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<ui::ScrollView> tileContainer_;
    std::vector<std::shared_ptr<CatalogChooseModel>> courseModelsArray_;
    std::vector<std::shared_ptr<CatalogTileView>> catalogTileViewArray_;
    base::ObserverToken preferenceObserver_;
};
