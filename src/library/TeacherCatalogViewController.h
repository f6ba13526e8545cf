#pragma once
// TeacherCatalogViewController: the teacher's course catalog, the first tab of the teacher home
// screen ("课程"). Choosing the tab asks it to refresh the finished-course counts
// (getCatalogCourseCount). A tile opens the catalog's course choice; "教学指南" opens the
// teaching guide and "历史" the course history, from which a course reopens through an
// invisible course choice.
//
// A teacher without an archived course preference has it fetched first: a complete answer is
// archived, an answer without any of it opens the preference wizard (the catalog follows once the
// wizard has saved), and anything else loads the catalog at once, so the check runs again at the
// next start. A failed preference request never blocks the catalog.

#include <cstdint>
#include <memory>

#include "src/library/PLECatalogViewController.h"

class CourseChooseViewController;
class TeacherServerCommunicator;

class TeacherCatalogViewController : public PLECatalogViewController {
  public:
    static constexpr std::int64_t kTagPreference = 2;

    static std::shared_ptr<TeacherCatalogViewController> create() {
        return ui::ViewController::make<TeacherCatalogViewController>();
    }
    ~TeacherCatalogViewController() override;
    std::string className() const override { return "TeacherCatalogViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Before the first catalog request of a teacher without an archived course preference, the
    // preference is fetched.
    void getCatalogInfo() override;
    bool checkPreferenceFileExist() const;

    void showHistory();
    void handleSelectHistory();
    void closeHistoryListViewController();
    void teachGuideBtnTouched();
    void pushPreferenceSettingVC();

    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }
    // The course choice opened last (cleared each time the screen comes into view).
    const std::shared_ptr<CourseChooseViewController>& courseChooseVC() const {
        return courseChooseVC_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;

  protected:
    void initVaribles() override;
    void showCourseByCatalog(const std::shared_ptr<CatalogChooseModel>& model) override;
    void didGetAllCatalogs(const base::Value& catalogs) override;
    void handleDidGetUnUpdatedCatalogInfo() override;

    std::shared_ptr<PLECourseInfoCacheManager> courseInfoCacheManager() const override;
    std::shared_ptr<StorageWrapperBase> storageWrapper() const override;
    std::shared_ptr<ServerCommunicator> createCatalogCommunicator() const override;

  private:
    void createCatalogTiles() override;
    void createNavigationItems();
    void getPreferenceFromeServer();
    void handlePreferenceAnswer(const base::Value& answer);

    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<CourseChooseViewController> courseChooseVC_;
};
