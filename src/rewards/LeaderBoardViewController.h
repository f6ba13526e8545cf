#pragma once
// LeaderBoardViewController: the class's total score list. In the plain-list form (opened from
// the achievement screen) only the list, on white; in the full form a two-segment switch chooses
// between the list ("班级排行榜") and the student's learning figures ("学情统计"), which are
// fetched after each list answer and saved into the student's achievement record. Portrait only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {
class SegmentedControl;
}
class StudentServerCommunicator;

class LeaderBoardViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kListTitle = "班级排行榜";
    static constexpr const char* kStatisticTitle = "学情统计";
    static constexpr const char* kFailText = "请求失败，请确认网络连接";
    static constexpr std::size_t kStatisticRows = 10;

    // `onlyShowRankList`: the plain-list form.
    static std::shared_ptr<LeaderBoardViewController> init(bool onlyShowRankList);
    ~LeaderBoardViewController() override;
    std::string className() const override { return "LeaderBoardViewController"; }

    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    // Asks for the score list; the opener calls it right after pushing the screen.
    void getLeaderBoardInfo();
    void segDidSelected();
    void showLeaderBoard();
    void showLearningStatistic();
    void showLeaderListPrompt();
    void moveLeaderListByRank(std::int64_t rank);
    void handleCoinUpdated();
    void goBack();

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return rowHeight_;
    }

    bool onlyShowRankList() const { return onlyShowRankList_; }
    const base::Value& userInfoArray() const { return userInfoArray_; }
    // The statistics values as shown (text), rows 0 to 9.
    const std::vector<std::string>& learningStatisticArray() const { return statistics_; }
    static const std::vector<std::string>& learningStatisticTitleArray();
    const std::shared_ptr<ui::TableView>& leaderListTableView() const { return listTable_; }
    const std::shared_ptr<ui::TableView>& learningStatisticTableView() const { return statTable_; }
    const std::shared_ptr<ui::SegmentedControl>& segControl() const { return segControl_; }
    double rowHeight() const { return rowHeight_; }
    std::int64_t showListCountPerScreen() const { return showListCountPerScreen_; }
    std::int64_t myRank() const { return myRank_; }

  private:
    void createLeaderList();
    void initStatistics();

    bool onlyShowRankList_ = true;
    std::shared_ptr<StudentServerCommunicator> communicator_;
    std::shared_ptr<ui::SegmentedControl> segControl_;
    std::shared_ptr<ui::TableView> listTable_;
    std::shared_ptr<ui::TableView> statTable_;
    base::Value userInfoArray_ = base::Value::array();
    std::vector<std::string> statistics_;
    double rowHeight_ = 84;
    std::int64_t showListCountPerScreen_ = 9;
    std::int64_t myRank_ = 0;
    base::ObserverToken coinObserver_;
};
