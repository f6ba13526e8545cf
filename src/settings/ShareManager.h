#pragma once
// ShareManager: the student's sharing of a course video, achievements, the day's progress and a
// class ranking row. Each share is first registered with the service (which answers the address
// friends will open); then the share sheet offers the installed platforms in a fixed order
// (WeChat moments, WeChat chat, QQ zone, QQ chat); a share the platform reports as done is told
// to the service, which may answer with coins, shown with a sound and a rising count. One shared
// object; main thread.
//
// No platform app exists on this system: the sheet, its callbacks and the service's share routes
// work, and the hand-off to the platform answers "not available" (the sharing kit's code), after
// which nothing is reported.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/net/ServerCommunicatorDelegate.h"
#include "src/rewards/ClassRanking.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class StudentServerCommunicator;

class ShareManager : public ServerCommunicatorDelegate,
                     public std::enable_shared_from_this<ShareManager> {
  public:
    static constexpr const char* kDescription = "我在学霸之路上越走越远，你不来比划比划？";
    static constexpr const char* kAchievementTitle = "阳光这么好，把我的成就搬出来晒晒。";
    static constexpr const char* kDefaultThumb = "pelinor_f1.png";
    static constexpr const char* kMsgDidShareFailed = "MsgDidShareFailed";
    static constexpr std::int64_t kReportTag = 5;

    static ShareManager& sharedInstance();
    static void resetForTesting();

    void shareCourseResourceFromController(const std::shared_ptr<ui::ViewController>& controller);
    void shareAchievementsFromController(const std::shared_ptr<ui::ViewController>& controller);
    void shareDailyAchievementsFromController_withStep_days(
        const std::shared_ptr<ui::ViewController>& controller, const std::string& step,
        const std::string& days);
    void shareRankWithFriendsIsDaily_viewController_rankingInfo(
        bool isDaily, const std::shared_ptr<ui::ViewController>& controller,
        const ClassRanking& rankingInfo);
    // The "video" value of the current page item, or none.
    static std::optional<std::string> getCurrentResourceId();

    // The sheet's targets for the installed apps, in order (the kit's names).
    static std::vector<std::string> shareTargets();
    // The service's name for a target ("wechat_timeline", "qzone", "wechat_session", "qq"); none
    // for any other.
    static std::optional<std::string> serverPlatformName(const std::string& target);
    std::optional<std::string> getCurrentShareTitleWithTag(std::int64_t tag) const;
    std::string getDescriptionIsForTotalRank(bool isTotal) const;
    static std::optional<std::string> getRandomDescriptionBySubPath(const std::string& subPath);

    // The sharing kit's callbacks: a target was picked; the share finished with a code.
    void didSelectPlatform(const std::string& target);
    void didFinishShare(int responseCode);

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    // State, for the screens and tests.
    const std::optional<std::string>& shareUrl() const { return shareUrl_; }
    const std::optional<std::string>& sharePlatform() const { return sharePlatform_; }
    std::int64_t shareSuccessedTag() const { return shareSuccessedTag_; }
    const std::optional<std::string>& shareType() const { return shareType_; }
    const std::optional<std::string>& shareImageFileName() const { return shareImageFileName_; }
    const std::shared_ptr<ui::View>& sheetView() const { return sheet_; }
    const std::shared_ptr<ui::View>& coinView() const { return coinView_; }
    // The title the kit was given for the picked target.
    const std::optional<std::string>& pickedTitle() const { return pickedTitle_; }

  private:
    void start(std::int64_t kind, const std::shared_ptr<ui::ViewController>& controller);
    void initServerCommunicator();
    void initShareDatas(bool pickThumb);
    void showSharePlatforms();
    void hideSharePlatforms();
    void postShareSuccessed();
    void showAddCoinAnimationWithCount(std::int64_t count);

    std::shared_ptr<StudentServerCommunicator> communicator_;
    std::weak_ptr<ui::ViewController> viewController_;
    std::optional<std::string> shareImageFileName_;
    std::optional<std::string> shareUrl_;
    std::optional<std::string> sharePlatform_;
    std::int64_t shareSuccessedTag_ = 0;
    std::optional<std::string> shareType_;
    std::optional<std::string> currentStep_;
    std::optional<std::string> learnedDays_;
    ClassRanking rankingInfo_;
    std::optional<std::string> pickedTitle_;
    std::shared_ptr<ui::View> sheet_;
    std::shared_ptr<ui::View> coinView_;
};
