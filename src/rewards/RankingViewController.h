#pragma once
// RankingViewController: the student's score ranking within the class, today's or the total, as
// shown in the end-of-run statistics. Rows in the service's order, the own row scrolled to the top;
// today's form crowns the first row in a TodayRankingHeaderView above the list, with a burst of
// dots from a particle emitter around the champion's avatar.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/net/ServerCommunicatorDelegate.h"
#include "src/rewards/ClassRanking.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace gfx {
class EmitterLayer;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui
class StudentServerCommunicator;

// The champion of today's ranking: background, crown, round avatar and name, with its animation.
class TodayRankingHeaderView : public ui::View {
  public:
    static constexpr const char* kBurstKey = "burst";
    static std::shared_ptr<TodayRankingHeaderView> create();
    explicit TodayRankingHeaderView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "TodayRankingHeaderView"; }

    const std::shared_ptr<ui::ImageView>& crownImage() const { return crownImage_; }
    const std::shared_ptr<ui::ImageView>& userHeaderImage() const { return userHeaderImage_; }
    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::ImageView>& backgroungImage() const { return backgroungImage_; }
    const std::shared_ptr<gfx::EmitterLayer>& emitterLayer() const { return emitter_; }

  private:
    void buildContents();
    void runChampionAnimation();
    std::shared_ptr<ui::ImageView> crownImage_;
    std::shared_ptr<ui::ImageView> userHeaderImage_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::ImageView> backgroungImage_;
    std::shared_ptr<gfx::EmitterLayer> emitter_;
};

class RankingViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kFailText = "请求失败,请刷新网络";
    static std::shared_ptr<RankingViewController> create() {
        return ui::ViewController::make<RankingViewController>();
    }
    ~RankingViewController() override;
    std::string className() const override { return "RankingViewController"; }

    void setIsTodayRanking(bool today) { isTodayRanking_ = today; }
    bool isTodayRanking() const { return isTodayRanking_; }
    void viewDidLoad() override;
    // The host sets the view's frame to its content area, then calls this with that frame.
    void createTableWithFrame(const gfx::Rect& frame);
    // The own row with its defeated count (a blank row when the list has none).
    ClassRanking getSelfRankInfo() const;
    void setTodayRankingHeaderView(const ClassRanking& row);

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return classRankingArray_.size();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return heightForRow_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    const std::vector<ClassRanking>& classRankingArray() const { return classRankingArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<TodayRankingHeaderView>& headerView() const { return header_; }
    double heightForRow() const { return heightForRow_; }
    double spaceAboveTable() const;

  private:
    bool isTodayRanking_ = false;
    std::shared_ptr<StudentServerCommunicator> communicator_;
    std::vector<ClassRanking> classRankingArray_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TodayRankingHeaderView> header_;
    std::int64_t userId_ = 0;
    double heightForRow_ = 82;
    double hegihtForTodayTableView_ = 276;
    double hegihtForTotalTableView_ = 54;
};
