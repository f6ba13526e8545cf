#pragma once
// MineViewController: the student edition's "我" (Me) tab: a table of the student's own things:
// profile; achievements, wrong-answer notebook, scores, study history, study preferences;
// teachers and finding a teacher; the study guide; settings, about, rating and feedback; and,
// for junior middle-school students when the online configuration offers it, a partner app.
// Screens it opens are pushed onto the student's home navigation controller. Portrait only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace ui {
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ServerCommunicator;

// A row cell of sections 1 to 5: its icon squared to the device's size at layout.
class MyProfileViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "MyProfileViewCell";
    static std::shared_ptr<MyProfileViewCell> create() { return make<MyProfileViewCell>(); }
    MyProfileViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Value1, kReuseIdentifier) {}
    std::string className() const override { return "MyProfileViewCell"; }
    void layoutSubviews() override;
    static double iconSide();
};

class MyTeacherTableViewController;

class MineViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kScoreLoginAlert = "需要重新登录才能看到成绩";
    static constexpr const char* kScorePagePath = "/wechat/lookup";
    static constexpr const char* kScoreAddressAlert = "成绩查询的网址没有设置好，暂时看不到成绩";
    // The score page of the service's web site for the user id: under the "wechatWebSiteUrl"
    // setting, else on the service's own host; none when that is no http(s) address.
    static std::optional<std::string> scorePageAddress(const std::string& userId);
    // The online parameter holding the newest app version that still offers the partner app.
    static constexpr const char* kPartnerAppParameter = "partnerAppVersion";
    static constexpr const char* kPartnerAppUrl = "https://m.yangcong345.com";
    static constexpr const char* kFeedbackEvent = "EnterFeedbackFromMine";

    static std::shared_ptr<MineViewController> initWithStyle(ui::TableViewStyle style);
    ~MineViewController() override;
    std::string className() const override { return "MineViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // The text of a row of sections 1 to 5 ("" for the profile row).
    std::string rowTitle(const ui::IndexPath& indexPath) const;
    std::int64_t myAppLinkRowsCount() const { return myAppLinkRowsCount_; }
    const std::vector<std::string>& notifications() const { return notifications_; }
    // The teacher list, made on its first opening and kept; it follows the teacher news.
    const std::shared_ptr<MyTeacherTableViewController>& myTeacherVC() const {
        return myTeacherVC_;
    }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Works out whether the partner-app row shows.
    void updateMyAppLinkRowsCount();
    void handleRelationshipNotification(const base::Value& object);

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 6; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& indexPath) override {
        return indexPath.section == 0 ? 88 : 44;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest&) override {}
    bool respondsToRequestFail() const override { return true; }

  private:
    void push(const std::shared_ptr<ui::ViewController>& screen, bool clearDelegate);
    std::shared_ptr<ui::NavigationController> homeNavigation() const;

    std::shared_ptr<ui::TableView> tableView_;
    ui::TableViewStyle style_ = ui::TableViewStyle::Grouped;
    std::shared_ptr<ServerCommunicator> serverCommunicator_;
    std::vector<std::string> notifications_;
    std::shared_ptr<MyTeacherTableViewController> myTeacherVC_;
    std::int64_t myAppLinkRowsCount_ = 0;
    std::vector<base::ObserverToken> observers_;
};
