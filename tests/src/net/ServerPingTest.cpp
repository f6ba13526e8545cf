// The server check behind "can the chosen server be reached": a ping of the local service whose
// answer counts only when its body, in lower case, is "pong"; the flag it leaves in the global
// state; and the change notice, posted once each time the answer flips.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "NetTestWorld.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"

namespace {

using devserver::RouteOverride;

class ServerPingTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        // The watch keeps the ping address; its own monitor is stopped so that only the changes
        // this test makes run a check.
        ReachabilityManager::startReachabilityWithHost("http://" + server_.hostAndPort() + "/ping");
        ReachabilityManager::stopReachability();
        base::RunLoop::main().runUntilIdle();
        token_ = base::NotificationCenter::defaultCenter().addObserver(
            ReachabilityManager::kNetworkReachabilityCustom,
            [this](const base::Notification& n) { posts_.push_back(n.object.boolValue()); });
    }
    void TearDown() override {
        token_ = {};
        NetWorld::TearDown();
    }
    // One change of reachability, run to its end: the ping has been answered and its result
    // handled on the main thread. The check marks itself done before its result is posted, so
    // the wait is for the result the server's answer should give (a wrong one times out).
    void changeAndWait(bool expected) {
        auto& global = CommonGlobal::sharedInstance();
        global.setIsCheckedCanReachServer(false);
        ReachabilityManager::reachabilityChanged();
        ASSERT_TRUE(runUntil([&] {
            return global.isCheckedCanReachServer() &&
                   ReachabilityManager::lastPingResult() == expected &&
                   global.canReachServer() == expected;
        }));
        base::RunLoop::main().runUntilIdle();
    }
    void answerPing(const std::optional<RouteOverride>& answer) {
        server_.resetOverrides();
        if (answer) server_.setOverride("/ping", *answer);
    }

    base::ObserverToken token_;
    std::vector<bool> posts_;
};

TEST_F(ServerPingTest, OnlyAPongInAnyLetterCaseMeansTheServerAnswered) {
    struct Case {
        const char* what;
        std::optional<RouteOverride> answer;
        bool reachable;
    };
    const Case cases[] = {
        {"the service's own answer", std::nullopt, true},
        {"capitals", RouteOverride::answeringJson("PONG"), true},
        {"mixed case", RouteOverride::answeringJson("PoNg"), true},
        {"with a line feed", RouteOverride::answeringJson("pong\n"), false},
        {"another word", RouteOverride::answeringJson("ping"), false},
        {"an error status", RouteOverride::answering(500), false},
        {"a dropped connection", RouteOverride::droppingConnection(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerPing(c.answer);
        CommonGlobal::sharedInstance().setIsCheckedCanReachServer(false);
        // The ping waits for its answer, so it runs off the main thread, as the watch runs it.
        auto answered = std::make_shared<std::atomic<int>>(-1);
        base::DispatchQueue::global().async(
            [answered] { *answered = ReachabilityManager::checkConnectivityToServer() ? 1 : 0; });
        ASSERT_TRUE(runUntil([&] { return *answered >= 0; }));
        EXPECT_EQ(*answered == 1, c.reachable);
        ASSERT_TRUE(
            runUntil([] { return CommonGlobal::sharedInstance().isCheckedCanReachServer(); }));
    }
}

TEST_F(ServerPingTest, TheFlagFollowsEveryCheckAndEachFlipIsPostedOnce) {
    struct Step {
        bool serverUp;
        std::vector<bool> postsSoFar;
    };
    // The last result starts as "not reached": the first answered ping is a flip.
    const Step steps[] = {
        {true, {true}},
        {true, {true}},
        {false, {true, false}},
        {false, {true, false}},
        {true, {true, false, true}},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        answerPing(s.serverUp ? std::nullopt
                              : std::optional<RouteOverride>(RouteOverride::answering(503)));
        changeAndWait(s.serverUp);
        EXPECT_EQ(CommonGlobal::sharedInstance().canReachServer(), s.serverUp);
        EXPECT_EQ(ReachabilityManager::lastPingResult(), s.serverUp);
        EXPECT_EQ(posts_, s.postsSoFar);
    }
    // A new watch (another server chosen) keeps the last result: the same answer posts nothing.
    ReachabilityManager::startReachabilityWithHost("http://" + server_.hostAndPort() + "/ping");
    ReachabilityManager::stopReachability();
    changeAndWait(true);
    EXPECT_EQ(posts_, (std::vector<bool>{true, false, true}));
}

}  // namespace
