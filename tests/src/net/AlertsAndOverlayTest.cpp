// What the REST client shows on its own: the signed-out alert, the mobile-data warning and the
// waiting overlay, as the user sees and answers them.

#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "net/Reachability.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PLENoMoreAlertManager.h"
#include "testing/AlertDriver.h"
#include "ui/View.h"

namespace {

using devserver::RouteOverride;
using nettest::RecordingDelegate;

// Fixture for a ServerCommunicator talking to the local server. The tests send requests or force a
// network state, then read the outcome from two places: delegate_ tells when an answer has come,
// and AlertDriver tells what stands on the screen. view_ sits inside window_, so an overlay placed
// in it can be found by walking up the view tree.
class AlertsAndOverlayTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        // The base class goes first: window_ has to exist before view_ is added to it, and a
        // presenter installed by the base would otherwise replace the nullptr set below.
        NetUIWorld::SetUp();
        // The app's own alerts, not the recording hook of the other tests.
        ServerCommunicator::setUnauthorizedAlertPresenter(nullptr);
        ReachabilityManager::setWarningPresenter(nullptr);
        delegate_ = std::make_shared<RecordingDelegate>();
        client_ = std::make_shared<ServerCommunicator>();
        client_->prepare_loadingInView(delegate_, nullptr);
        view_ = ui::View::create(gfx::Rect(0, 0, 400, 300));
        window_->addSubview(view_);
    }
    void TearDown() override {
        // The forced status is static and would outlive this test, so it is dropped here;
        // otherwise a later test could still see mobile data.
        net::Reachability::setForcedStatus(std::nullopt);
        NetUIWorld::TearDown();
    }
    // Runs the clock until the front alert has appeared.
    std::optional<ui::testing::ShownAlert> frontAlert() {
        // Empty when no alert turned up, so callers assert on the result before they read its
        // fields.
        alerts.waitForAlert();
        return alerts.frontAlert();
    }

    ui::testing::AlertDriver alerts;
    std::shared_ptr<RecordingDelegate> delegate_;
    std::shared_ptr<ServerCommunicator> client_;
    std::shared_ptr<ui::View> view_;
};

// Two clients are refused for the same saved token, yet the user sees one alert, and the logout is
// posted by the press on OK, not by the alert appearing.
TEST_F(AlertsAndOverlayTest, SignedOutAlertShowsOncePerLoginAndOKLogsOut) {
    CommonInfoPersistenceManager::saveTokenId(std::string("expired"));
    auto second = std::make_shared<ServerCommunicator>();
    auto secondDelegate = std::make_shared<RecordingDelegate>();
    second->prepare_loadingInView(secondDelegate, nullptr);
    client_->getConfig();
    second->getCatalogsCourseCount();
    // Both refusals must be in before alerts are counted; a second alert could otherwise arrive
    // after the check and go unnoticed.
    ASSERT_TRUE(runUntil([&] { return delegate_->done && secondDelegate->done; }));

    const auto shown = frontAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "提示");
    EXPECT_EQ(shown->message, "access token not valid");
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"OK"});
    // Queued alerts are added to the shown ones because a duplicate waiting behind the front alert
    // would not be on screen yet.
    EXPECT_EQ(alerts.alerts().size() + alerts.queuedAlertCount(), 1u);
    EXPECT_EQ(unauthorizedPosts_, 0);
    ASSERT_TRUE(alerts.pressButton("OK"));
    EXPECT_EQ(unauthorizedPosts_, 1);
    EXPECT_FALSE(alerts.frontAlert());

    // The next login may be told again; without a token nothing is sent and the fixed text shows.
    CommonGlobal::sharedInstance().setAllowShowUnauthorizedMessage(true);
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    // Emptied so that the check for no requests below speaks only of the call made without a
    // token.
    server_.clearRequests();
    client_->getConfig();
    const auto again = frontAlert();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message, ServerCommunicator::kDefaultUnauthorizedMessage);
    EXPECT_TRUE(server_.requests().empty());
    ASSERT_TRUE(alerts.pressButton("OK"));
    EXPECT_EQ(unauthorizedPosts_, 2);
}

// Each row changes the network twice, checks the single warning and its buttons, answers it, then
// changes the network once more to see whether the answer silenced later warnings.
TEST_F(AlertsAndOverlayTest, MobileDataWarningOffersNeverAgainOnlyToSignedInUsers) {
    net::Reachability::setForcedStatus(net::Reachability::NetworkStatus::ReachableViaWWAN);
    struct Case {
        const char* token;
        std::vector<std::string> buttons;
        const char* press;
        bool returns;  // whether the next change warns again
    };
    const Case cases[] = {
        {"", {"我知道了"}, "我知道了", true},
        {"a-saved-token", {"我知道了", "不再提醒"}, "我知道了", true},
        {"a-saved-token", {"我知道了", "不再提醒"}, "不再提醒", false},
    };
    // The rows share one user and run in this order for a reason: the last one chooses never to be
    // warned again, which would leave any row after it without an alert.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.token) + " " + c.press);
        CommonInfoPersistenceManager::saveTokenId(std::string(c.token));
        ReachabilityManager::reachabilityChanged();
        ReachabilityManager::reachabilityChanged();  // while it is on screen: no second warning
        const auto shown = frontAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "没有Wifi");
        EXPECT_EQ(shown->message, "正在使用非Wi-Fi网络，会消耗流量，小心钱包变瘦噢-_-#");
        EXPECT_EQ(shown->buttons, c.buttons);
        EXPECT_EQ(alerts.alerts().size() + alerts.queuedAlertCount(), 1u);
        ASSERT_TRUE(alerts.pressButton(c.press));
        // The flag must fall with the press. While it is up a further change is ignored, so a flag
        // left standing would also swallow the warning expected next.
        EXPECT_FALSE(ReachabilityManager::isWarningShowing());

        ReachabilityManager::reachabilityChanged();
        alerts.waitForAlert();
        EXPECT_EQ(alerts.frontAlert().has_value(), c.returns);
        if (c.returns) {
            // Answers the repeated warning, so that the next row begins with nothing on screen.
            ASSERT_TRUE(alerts.pressButton("我知道了"));
        }
    }
    // "不再提醒" is remembered in the user's own first-time file: another user of this device,
    // who never chose it, is still warned.
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey(PLENoMoreAlertManager::kNoMoreAlertKey));
    // The first-time key is looked up per username, so changing the name alone makes it unset
    // again. The saved token is still that of the last row.
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher-2"));
    ASSERT_TRUE(FirstTimeGuideManager::isFirstTimeByKey(PLENoMoreAlertManager::kNoMoreAlertKey));
    ReachabilityManager::reachabilityChanged();
    ASSERT_TRUE(frontAlert());
    ASSERT_TRUE(alerts.pressButton("我知道了"));

    // On Wi-Fi nobody is warned, though this user never silenced the warning.
    net::Reachability::setForcedStatus(net::Reachability::NetworkStatus::ReachableViaWiFi);
    ReachabilityManager::reachabilityChanged();
    // No alert is expected, so the wait gets a short limit of its own.
    alerts.waitForAlert(0.5);
    EXPECT_FALSE(alerts.frontAlert());
    runUntil([] { return false; }, 0.5);  // let the background ping come back
}

// The overlay has to appear with the request and go with the answer, whatever the answer is: the
// rows cover a given text, no text and a server error of 500.
TEST_F(AlertsAndOverlayTest, WaitingOverlayCoversTheOwnersViewUntilTheAnswer) {
    struct Case {
        std::optional<std::string> message;
        int status;  // of the answer
    };
    const Case cases[] = {
        {std::string("正在登录..."), 0}, {std::nullopt, 0}, {std::string("正在加载"), 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.value_or("(none)") + " " + std::to_string(c.status));
        // Status 0 means the normal answer. Its delay of 0 is a placeholder: the next statement
        // gives every row the same 0.3 seconds, so the overlay can be seen before the answer.
        RouteOverride slow =
            c.status ? RouteOverride::answering(c.status) : RouteOverride::delayed(0);
        slow.delaySeconds = 0.3;
        server_.setOverride("/config", slow);
        // The delegate is shared by the rows; a flag left true by the last one would end the wait
        // below before this answer came.
        delegate_->done = false;
        client_->prepare_loadingInView_waitingMessage(delegate_, view_, c.message);
        client_->getConfig();
        // Read right after the call, without turning the run loop, so the overlay must be put up
        // by the request itself.
        const auto huds = alerts.huds();
        ASSERT_EQ(huds.size(), 1u);
        EXPECT_EQ(huds[0].labelText, c.message.value_or(""));
        EXPECT_TRUE(huds[0].hud->isDescendantOfView(view_));
        ASSERT_TRUE(runUntil([&] { return delegate_->done; }));
        // The answer and the removal of the overlay need not fall in the same turn, so the overlay
        // gets half a second to leave.
        base::RunLoop::main().runFor(0.5);
        EXPECT_TRUE(alerts.huds().empty());
    }
    // No view, no overlay.
    server_.resetOverrides();
    delegate_->done = false;
    client_->prepare_loadingInView(delegate_, nullptr);
    client_->getConfig();
    // Checked while the request is still unanswered, the time at which an overlay would be up.
    EXPECT_TRUE(alerts.huds().empty());
    ASSERT_TRUE(runUntil([&] { return delegate_->done; }));
}

// Unlike the test above, this one never waits for the delegate: the overlay has to go because the
// client was cleared, with the answer held back for half a second.
TEST_F(AlertsAndOverlayTest, ClearingARunningRequestTakesItsOverlayAway) {
    server_.setOverride("/config", RouteOverride::delayed(0.5));
    client_->prepare_loadingInView(delegate_, view_);
    client_->getConfig();
    ASSERT_EQ(alerts.huds().size(), 1u);
    client_->clearEnvironment();
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(alerts.huds().empty());
}

}  // namespace
