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
// any credit figure counts as no credit gained (0), and exam statistics that cannot go show the
// failure view as lesson statistics do, so the page never waits on them for ever.
//
// Once the lesson statistics have updated the course's figures, the page shows them one after
// another (the score, the new words, the listening time, the words read), then the credit gained
// falls into the upper area, and then the panel of steps, today's ranking and the total ranking
// comes up (or the failure view). A reply saying the daily goal was reached lays the goal ring
// over the window. The end-of-part step decides the "next" button and the left swipe.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "src/pages/StudentPageManager.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class SegmentedControl;
class ViewController;
}  // namespace ui
class Achievement;
class NextCoursePartProcessor;
class PLEAudioManager;
class RankingViewController;
class ShowAchievementInfo;
class StudentAchievementInfo;
class StudentServerCommunicator;
class StudyStepView;
class TodayAchievementNogoalView;

// What the page asks the share sheet (above this folder, through the ScreenNavigator) to share.
using ResultShareRequest = ScreenNavigator::ResultShare;

class TestStatisticView : public ui::View,
                          public ServerCommunicatorDelegate,
                          public StudentPageHooks {
  public:
    using ui::View::setUp;
    static constexpr const char* kFailTitle = "统计提交失败";
    static constexpr const char* kFailMessage =
        "本次学情统计提交失败。已做缓存，你可以下次提交，或者重新提交一下～";
    static constexpr const char* kResubmitTitle = "重新提交";
    static constexpr const char* kStatisticInProgress = "学情统计中";
    // Told when the lesson statistics could not be kept on the device (a full disk): they are
    // sent from memory, and offered again with "重新提交" while the page is open.
    static constexpr const char* kNotArchivedMessage =
        "存储空间不足，本次学情统计未能保存在本机，请在本页提交成功后再离开";
    static constexpr const char* kFailNotArchivedMessage =
        "存储空间不足，本次学情统计未能缓存，请勿离开本页，稍后重新提交～";
    static constexpr double kNotArchivedSeconds = 3;

    // Where the lesson statistics are built and stored: by default a background queue whose
    // result comes back on the main loop; tests run it in place.
    using Worker = std::function<void(std::function<void()> work, std::function<void()> then)>;
    static void setWorkerForTesting(Worker worker);

    static constexpr const char* kCreditName = "能力积分";
    // How long a shown figure stays, and its grow and settle times.
    static constexpr double kItemGrow = 0.7, kItemSettle = 1.0, kItemStay = 5.0;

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
    // The current course picture, then the course's cover picture loaded and blurred over it.
    void setBackground();
    // Behaviour records: the profile figures of a statistics reply ("steps", "ranking",
    // "credit"), and the finished module with the credit, coins and steps it gained.
    void recordUpdateProfileByReturnInfo(const base::Value& reply);
    void recordStudentFinishModuleCollection();

    // StudentPageHooks: the run's coins go to the student's achievement record and are reported.
    void whenPageTransitionFinished() override;

    // --- Achievement display ---------------------------------------------------------------------
    void actionsAfterGetAchievementDatas();
    void showAchievements();
    std::shared_ptr<ShowAchievementInfo> getScoreAchievementInfo() const;
    void showWordsAchievementWithInfo_completion(const std::shared_ptr<ShowAchievementInfo>& info,
                                                 std::function<void()> completion);
    std::shared_ptr<ui::View> createAchievementViewWithName_value_unit_isTime_needPlus(
        const std::string& name, const std::string& value, const std::optional<std::string>& unit,
        bool isTime, bool needPlus);
    std::shared_ptr<ui::View> createAchievementViewWithName_value(const std::string& name,
                                                                  const std::string& value);
    void playAddAchievementSoundWithInfo(const ShowAchievementInfo& info);
    void showScoreAnimationWithScore(const std::string& text);
    void actionsAfterShowScore();
    bool currentSectionShouldHasScore() const;
    // The value text of an item: "%ld", "%ld%@", "%ld秒" or "%ld分 %ld".
    static std::string achievementValueText(const ShowAchievementInfo& info);
    // Whether the display shows the item (the score where it counts, a notebook, a value above 0).
    bool shouldShowAchievement(const ShowAchievementInfo& info) const;

    // --- Goal, steps, rankings, sharing
    // -----------------------------------------------------------
    void createAchievementAndRanksView();
    void showAchievementAndRanksView();
    void achievementItemChanged(ui::Control* sender);
    void showStepViewWithFrame(const gfx::Rect& frame);
    void createTodayAchievementNoGoalView();
    void showFinishGoalView();
    void createBottomButtons();
    void addSeeMoreButton();
    void gotoNextPart();
    void gotoNextTestWithContainerView(const std::shared_ptr<ui::View>& view);
    void shareAchievementsWithFriends(const base::Notification& notification);
    bool canShareWithFriends() const;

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
    const std::shared_ptr<ui::ImageView>& bkView() const { return bkView_; }
    const std::shared_ptr<ui::View>& creditView() const { return creditView_; }
    // The figure views shown so far, in order, by item name.
    const std::vector<std::string>& shownAchievementNames() const { return shownNames_; }
    const std::shared_ptr<StudentAchievementInfo>& currentAchievementInfo() const {
        return currentAchievementInfo_;
    }
    const std::shared_ptr<NextCoursePartProcessor>& nextCoursePartProcessor() const {
        return nextCoursePartProcessor_;
    }
    const std::shared_ptr<ui::View>& achievementView() const { return achievementView_; }
    const std::shared_ptr<ui::SegmentedControl>& segementdControl() const {
        return segementdControl_;
    }
    const std::shared_ptr<ui::View>& achievementContentView() const {
        return achievementContentView_;
    }
    const std::shared_ptr<ui::View>& achievementBackLightView() const {
        return achievementBackLightView_;
    }
    const std::shared_ptr<StudyStepView>& studyStepView() const { return studyStepView_; }
    const std::shared_ptr<TodayAchievementNogoalView>& todayAchievementNogoalView() const {
        return todayAchievementNogoalView_;
    }
    const std::shared_ptr<RankingViewController>& todayRankingTVC() const {
        return todayRankingTVC_;
    }
    const std::shared_ptr<RankingViewController>& totalRankingTVC() const {
        return totalRankingTVC_;
    }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    bool hasCheckedLevelUp() const { return hasCheckedLevelUp_; }
    // The screen the page is shown in (none once it is gone).
    std::shared_ptr<ui::ViewController> hostViewController() const {
        return viewController_.lock();
    }
    const std::shared_ptr<ui::Button>& resubmitButton() const { return resubmitButton_; }
    // The lesson statistics could not be kept on the device and live only in this page.
    bool statisticsNotArchived() const { return notArchived_; }

    using ui::View::View;

  private:
    // The run this page closes: the one of the engine showing it (the app's current one while
    // the page is being made).
    CourseRun& courseRun() const;
    void setUp(std::weak_ptr<ui::ViewController> viewController);
    void sendArticleStatistic(const base::Value& payload, const std::string& infoId);
    void showProgress();
    // The statistics (lesson or exam) were taken, or could not go: the wait ends either way.
    void statisticsTaken();
    void statisticsFailed();
    // Updates the course's figures from the stored payload and queues the display on the main
    // loop.
    void queueAchievementDisplay(const base::Value& payload);
    void fallCreditView();
    void hideProgress();
    void releaseRow();
    void tellNotArchived();

    std::weak_ptr<ui::ViewController> viewController_;
    bool notArchived_ = false;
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
    std::shared_ptr<ui::View> creditView_;
    std::shared_ptr<Achievement> achievement_;
    bool hasCheckedLevelUp_ = false;
    bool displayStarted_ = false;
    std::vector<std::string> shownNames_;
    std::vector<std::shared_ptr<ui::View>> achievementViews_;
    std::shared_ptr<StudentAchievementInfo> currentAchievementInfo_;
    std::shared_ptr<PLEAudioManager> audioManager_;
    std::shared_ptr<NextCoursePartProcessor> nextCoursePartProcessor_;
    std::shared_ptr<ui::View> achievementView_;
    std::shared_ptr<ui::SegmentedControl> segementdControl_;
    std::shared_ptr<ui::View> achievementContentView_;
    std::shared_ptr<ui::View> achievementBackLightView_;
    std::shared_ptr<StudyStepView> studyStepView_;
    std::shared_ptr<TodayAchievementNogoalView> todayAchievementNogoalView_;
    std::shared_ptr<RankingViewController> todayRankingTVC_;
    std::shared_ptr<RankingViewController> totalRankingTVC_;
    std::shared_ptr<ui::Button> nextButton_;
    std::vector<base::ObserverToken> observers_;
};
