#pragma once
// The vocabulary figures of a student, measured against the four fixed word lists (小学, 初中,
// 高中, 托福).
//
// WordsStatisticsDisplayViewController: the teacher's popover (409 x 296): "词汇总量" with the
// student's total from the server and one coloured line per word list in the server's order,
// each a bar whose coloured part is the learned share and "learned/total" under it.
//
// WordStatisticViewController / WordStatisticInfoView / LearningStatisticBar: the student's own
// screen, read from the local word store: the total and four bars, TOEFL first, primary last.
//
// A list of no words (total 0) shows no learned share: an all-white line, an empty bar.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {
class Label;
}  // namespace ui
class NavigationLoadingManager;
class TeacherServerCommunicator;

struct WordsStatisticsInfo {
    std::string title;
    std::int64_t total = 0;
    std::int64_t learned = 0;
};

class WordsStatisticsDisplayViewController : public ui::ViewController,
                                             public ServerCommunicatorDelegate {
  public:
    static constexpr gfx::Size kPopoverSize{409, 296};
    static constexpr double kBarWidth = 296;

    static std::shared_ptr<WordsStatisticsDisplayViewController> create() {
        return ui::ViewController::make<WordsStatisticsDisplayViewController>();
    }
    ~WordsStatisticsDisplayViewController() override;
    std::string className() const override { return "WordsStatisticsDisplayViewController"; }
    void viewDidLoad() override;

    const std::string& studentId() const { return studentId_; }
    void setStudentId(std::string id) { studentId_ = std::move(id); }

    // The line colour of a list name; none for a name outside the four.
    static std::optional<gfx::Color> getColorByTitle(const std::string& title);
    // Width of the white part over a list's bar: the share not learned of 294 points.
    static double unlearnedWidth(std::int64_t learned, std::int64_t total);

    const std::vector<WordsStatisticsInfo>& infos() const { return infos_; }
    const std::vector<std::shared_ptr<ui::View>>& lines() const { return lines_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    bool isLoading() const;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void initDatas();
    void initUI();
    void updateUI();
    std::shared_ptr<ui::View> createSingleCountViewWithTitle_color_learned_total(
        const std::string& title, const std::optional<gfx::Color>& color, std::int64_t learned,
        std::int64_t total);

    std::string studentId_;
    std::shared_ptr<TeacherServerCommunicator> communicator_;
    std::shared_ptr<ui::Label> countLabel_;
    std::vector<WordsStatisticsInfo> infos_;
    std::vector<std::shared_ptr<ui::View>> lines_;
    std::shared_ptr<NavigationLoadingManager> loadingManager_;
};

class LearningStatisticBar : public ui::View {
  public:
    static std::shared_ptr<LearningStatisticBar> create(const gfx::Rect& frame,
                                                        const std::string& title,
                                                        std::int64_t total,
                                                        std::int64_t learnedCount);
    explicit LearningStatisticBar(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "LearningStatisticBar"; }

    // Draws the bar; called once after it is made.
    void showByBarColor_borderColor(const gfx::Color& barColor, const gfx::Color& borderColor);
    // The fill's width inside an outline of that width: 0 for a list of no words.
    static double fillWidth(double outlineWidth, std::int64_t learned, std::int64_t total);

    const std::shared_ptr<ui::View>& outline() const { return outline_; }
    const std::shared_ptr<ui::View>& fill() const { return fill_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

  private:
    std::string title_;
    std::int64_t total_ = 0;
    std::int64_t learned_ = 0;
    std::shared_ptr<ui::View> outline_;
    std::shared_ptr<ui::View> fill_;
    std::shared_ptr<ui::Label> countLabel_;
};

class WordStatisticInfoView : public ui::View {
  public:
    static std::shared_ptr<WordStatisticInfoView> create(const gfx::Rect& frame);
    explicit WordStatisticInfoView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "WordStatisticInfoView"; }

    const std::vector<std::shared_ptr<LearningStatisticBar>>& bars() const { return bars_; }
    const std::shared_ptr<ui::Label>& totalLabel() const { return totalLabel_; }

  private:
    void createStatisticByInfo();
    std::shared_ptr<ui::Label> totalLabel_;
    std::vector<std::shared_ptr<LearningStatisticBar>> bars_;
};

class WordStatisticViewController : public ui::ViewController {
  public:
    static std::shared_ptr<WordStatisticViewController> create() {
        return ui::ViewController::make<WordStatisticViewController>();
    }
    std::string className() const override { return "WordStatisticViewController"; }
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    const std::shared_ptr<WordStatisticInfoView>& infoView() const { return infoView_; }

  private:
    std::shared_ptr<WordStatisticInfoView> infoView_;
};
