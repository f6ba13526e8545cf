#include "src/net/NetworkTools.h"

#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "net/Reachability.h"

namespace {

using Status = net::Reachability::NetworkStatus;

class NetworkToolsTest : public nettest::NetWorld {
  protected:
    void TearDown() override {
        NetworkTools::setLinkProbeForTesting(nullptr);
        net::Reachability::setForcedStatus(std::nullopt);
        NetWorld::TearDown();
    }
};

// The answers follow the device: offline paths must run when its network is gone.
TEST_F(NetworkToolsTest, AnswersFollowTheLinkAndAForcedState) {
    struct Case {
        std::optional<Status> forced;
        bool link;
        bool connected, wifi, wwan;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false, false},
        {std::nullopt, true, true, true, false},
        {Status::NotReachable, true, false, false, false},
        {Status::ReachableViaWWAN, false, true, false, true},
        {Status::ReachableViaWiFi, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string(c.forced ? net::Reachability::statusName(*c.forced) : "not forced") +
            (c.link ? ", link up" : ", no link"));
        net::Reachability::setForcedStatus(c.forced);
        const bool link = c.link;
        NetworkTools::setLinkProbeForTesting([link] { return link; });
        EXPECT_EQ(NetworkTools::isNetConnected(), c.connected);
        EXPECT_EQ(NetworkTools::isViaWiFi(), c.wifi);
        EXPECT_EQ(NetworkTools::isViaWWAN(), c.wwan);
    }
}

// Without a link the device still reaches a server on itself while its watcher hears the ping,
// and is offline again once that server stops answering.
TEST_F(NetworkToolsTest, WithoutALinkTheLocalServersWatcherDecides) {
    NetworkTools::setLinkProbeForTesting([] { return false; });
    EXPECT_FALSE(NetworkTools::isNetConnected());
    ReachabilityManager::startReachabilityWithHost("http://" + server_.hostAndPort() + "/ping");
    // A first ping that a starved service answers after the watcher's time-out counts as
    // unreachable; the watcher pings again when the next one is due on the loop's clock.
    ASSERT_TRUE(runUntil([] {
        if (NetworkTools::isNetConnected()) return true;
        base::RunLoop::main().runFor(1);
        return NetworkTools::isNetConnected();
    }));
    EXPECT_TRUE(NetworkTools::isViaWiFi());
    server_.setOverride("/ping", devserver::RouteOverride::answering(500));
    ASSERT_TRUE(runUntil([] {
        base::RunLoop::main().runFor(1);  // the next ping is due on the loop's clock
        return !NetworkTools::isNetConnected();
    }));
}

}  // namespace
