#pragma once
// TestStatisticView: the result page at the end of a course part. Made by the page engine's host
// as the run's last page, it decides once, by the run's content source and course section, what
// to send: the lesson statistics (study pages), a practice result with the lesson statistics (an
// exercise module), or the exam statistics and then the answers (listening test, exam practice);
// a notebook run sends nothing. It stores everything first (the archives and rows of
// TestResultManager), sends it, reads the reply (credits gained, level, goal, today's score) and
// shows the credit gained, or the failure view with "重新提交" when the statistics could not go.
//
// The lesson statistics are built and stored on a worker from a snapshot of the run taken on the
// main thread; the request starts on the main thread. The row in flight is claimed from the
// submission passes, so a pass running meanwhile does not send it a second time. A reply without
// any credit figure counts as no credit gained (0), so the page never waits on it for ever.
//
// Not built yet: the achievement display, the goal ring and the goal, steps and rankings panel;
// the page counts the display as ended at once and shows the credit as a line of text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "src/pages/StudentPageManager.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ViewController;
}  // namespace ui
class StudentServerCommunicator;

class TestStatisticView : public ui::View,
                          public ServerCommunicatorDelegate,
                          public StudentPageHooks {
  public:
    static constexpr const char* kFailTitle = "统计提交失败";
    static constexpr const char* kFailMessage =
        "本次学情统计提交失败。已做缓存，你可以下次提交，或者重新提交一下～";
    static constexpr const char* kResubmitTitle = "重新提交";
    static constexpr const char* kStatisticInProgress = "学情统计中";

    // Where the lesson statistics are built and stored: by default a background queue whose
    // result comes back on the main loop; tests run it in place.
    using Worker = std::function<void(std::function<void()> work, std::function<void()> then)>;
    static void setWorkerForTesting(Worker worker);

    static std::shared_ptr<TestStatisticView> initWithFrame_viewController(
        const gfx::Rect& frame, std::weak_ptr<ui::ViewController> viewController);
    ~TestStatisticView() override;
    std::string className() const override { return "TestStatisticView"; }

    // --- Submission -----------------------------------------------------------------------------
    void submitScore();
    void submitLearningStatistic();
    void submitExamInfo();
    // Stores the lesson statistics; [row id, payload] or nil.
    base::Value cacheLearningStatisticInfo();
    static bool isValidCacheLearningStatisticInfo(const base::Value& info);
    void notifyNoNetwork();
    void actionAfterSubmitStatistic(const base::Value& reply);
    void actionAfterSubmitStatistic_infoId(const base::Value& reply,
                                           const std::optional<std::string>& infoId);
    void createSubmitFailedView();
    void resubmitStatistics();
    void setBackground();

    // StudentPageHooks: the run's coins go to the student's achievement record.
    void whenPageTransitionFinished() override;

    // ServerCommunicatorDelegate
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;
    bool respondsToRequestFail_additionalInfo() const override { return true; }

    // --- State ----------------------------------------------------------------------------------
    std::int32_t score() const { return score_; }
    std::int64_t increaseScore() const { return increaseScore_; }
    bool getScoreFailed() const { return getScoreFailed_; }
    bool noNetwork() const { return noNetwork_; }
    bool achievementAnimationFinished() const { return achievementAnimationFinished_; }
    const base::Value& returnInfo() const { return returnInfo_; }
    const base::Value& goalInfo() const { return goalInfo_; }
    const base::Value& learningInfo() const { return learningInfo_; }
    const base::Value& articleStatisticInfo() const { return articleStatisticInfo_; }
    const std::optional<std::string>& articleStatisticInfoId() const {
        return articleStatisticInfoId_;
    }
    const std::optional<std::string>& learningStatisticId() const { return learningStatisticId_; }
    const std::shared_ptr<ui::View>& totalPointsBaseView() const { return totalPointsBaseView_; }
    const std::shared_ptr<ui::Label>& creditLabel() const { return creditLabel_; }
    const std::shared_ptr<ui::Button>& resubmitButton() const { return resubmitButton_; }

    using ui::View::View;

  private:
    void setUp(std::weak_ptr<ui::ViewController> viewController);
    void sendArticleStatistic(const base::Value& payload, const std::string& infoId);
    void showScoreAnimationWithScore(const std::string& text);
    void showProgress();
    void hideProgress();
    void releaseRow();

    std::weak_ptr<ui::ViewController> viewController_;
    std::int32_t score_ = 0;
    std::int64_t increaseScore_ = -1;
    bool achievementAnimationFinished_ = true;
    bool getScoreFailed_ = false;
    bool noNetwork_ = false;
    base::Value returnInfo_;
    base::Value goalInfo_;
    base::Value learningInfo_;
    base::Value articleStatisticInfo_;
    std::optional<std::string> articleStatisticInfoId_;
    std::optional<std::string> learningStatisticId_;
    std::optional<std::string> claimedRow_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<ui::View> totalPointsBaseView_;
    std::shared_ptr<ui::ImageView> bkView_;
    std::shared_ptr<ui::Label> failTitleLabel_;
    std::shared_ptr<ui::Label> failMsgLabel_;
    std::shared_ptr<ui::Button> resubmitButton_;
    std::shared_ptr<ui::Label> creditLabel_;
    std::vector<base::ObserverToken> observers_;
};
