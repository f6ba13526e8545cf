#pragma once
// AchievementViewController: the student's "我的成就": a grouped table of the student's totals
// (score, level, goal progress; vocabulary, sentences, reading, listening, speaking and study time,
// courses; coins and stars), refreshed from the service when it opens. "积分排行" opens the class
// score list, "词汇量" the vocabulary statistics; a share button shows when a sharing app is
// installed. Pushed from the student's Me tab. Portrait only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class Achievement;
class StudentServerCommunicator;

class AchievementViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kTitle = "我的成就";
    static constexpr const char* kSyncingText = "数据同步中，请稍候";
    static constexpr const char* kFetchingText = "获取中";
    static constexpr const char* kStarExplanation = "(老师课上点名时对你表现的评价)";
    // The usage event of a visit (the analytics service's name for it).
    static constexpr const char* kVisitEvent = "EnterMyAchievement";

    static std::shared_ptr<AchievementViewController> initWithStyle(ui::TableViewStyle style);
    ~AchievementViewController() override;
    std::string className() const override { return "AchievementViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    bool hasSetGoal() const;
    void shareAchievements();
    void handleCoinUpdated();
    void goBack();

    // One row's title and value text as the table shows them (tests and the cells read these).
    struct RowInfo {
        std::string title;
        std::optional<std::string> value;  // none: not fetched yet
        std::string imageName;
        bool disclosure = false;
    };
    RowInfo rowInfo(const ui::IndexPath& indexPath) const;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest&) override {}
    bool respondsToRequestFail() const override { return true; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<Achievement>& achievement() const { return achievement_; }

  private:
    void readAchievement();

    ui::TableViewStyle style_ = ui::TableViewStyle::Grouped;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<Achievement> achievement_;
    std::shared_ptr<StudentServerCommunicator> communicator_;
    base::ObserverToken coinObserver_;
};
