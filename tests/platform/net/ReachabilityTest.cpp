/*
 * Checks how net::Reachability turns the answer of a local /ping route into a status, in direct
 * checks, through a started notifier and under a forced status. The route runs on the server's own
 * threads and replies with whatever status and body answer() last stored under the mutex, so a
 * test steers the next ping without replacing the route. The notifier tests turn the main run loop
 * until an expected state shows, then compare the recorded changes. The forced status is static
 * and outlives a test, so it is cleared before and after each one.
 */
#include "net/Reachability.h"

#include <gtest/gtest.h>

#include <mutex>

#include "LoopbackServer.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "testing/TestWorld.h"

namespace {

using nettest::LoopbackServer;
using Status = net::Reachability::NetworkStatus;

class ReachabilityTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        net::Reachability::setForcedStatus(std::nullopt);
        server_.http().Get("/ping", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.status = status_;
            res.set_content(body_, "text/plain");
        });
    }
    void TearDown() override {
        net::Reachability::setForcedStatus(std::nullopt);
        TestWorld::TearDown();
    }

    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }

    std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "pong";
    // Declared last so that it is destroyed first: its destructor joins the server thread while
    // the mutex, status and body that the route reads still exist.
    LoopbackServer server_;
};

TEST_F(ReachabilityTest, SynchronousCheckReadsThePingAnswer) {
    auto reach =
        net::Reachability::reachabilityWithHostName("127.0.0.1:" + std::to_string(server_.port()));
    EXPECT_EQ(reach->pingURL(), server_.url("/ping"));
    reach->setPingTimeout(1);
    struct Case {
        int status;
        const char* body;
        Status expected;
    };
    // Both parts of the answer count: a 500 with the right body fails, and so does a 200 with
    // another body. Letter case does not matter, so "PONG" passes, while the newline in "pong\n"
    // is enough to fail.
    const Case cases[] = {
        {200, "pong", Status::ReachableViaWiFi}, {200, "PONG", Status::ReachableViaWiFi},
        {200, "pong\n", Status::NotReachable},  // compared untrimmed
        {200, "other", Status::NotReachable},    {500, "pong", Status::NotReachable},
    };
    for (const auto& c : cases) {
        answer(c.status, c.body);
        EXPECT_EQ(reach->checkReachabilitySynchronously(), c.expected) << c.status << " " << c.body;
        EXPECT_EQ(reach->currentReachabilityStatus(), c.expected);
    }
    server_.stop();
    // The stored answer is a good one again, so only the stopped server can explain the
    // NotReachable that follows.
    answer(200, "pong");
    EXPECT_EQ(reach->checkReachabilitySynchronously(), Status::NotReachable);
}

TEST_F(ReachabilityTest, NotifierAnnouncesEachChangeOnce) {
    auto reach = net::Reachability::reachabilityWithHostName(server_.url("/"));
    // The same 5 as in the runFor(5) calls below, so each of those makes one more ping due after
    // the one that startNotifier() brings.
    reach->setPollInterval(5);
    std::vector<Status> handled;
    int notified = 0;
    reach->setReachabilityChangedHandler(
        [&](net::Reachability& r) { handled.push_back(r.currentReachabilityStatus()); });
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        net::kNetworkReachabilityChangedNotification, [&](const base::Notification& n) {
            EXPECT_EQ(n.object.object().get(), reach.get());
            ++notified;
        });

    auto& loop = base::RunLoop::main();
    ASSERT_TRUE(reach->startNotifier());
    ASSERT_TRUE(loop.runUntil([&] { return reach->isReachableViaWiFi(); }));

    // The same answer again changes nothing; a wrong answer is a change.
    loop.runFor(5);
    ASSERT_TRUE(loop.runUntil([&] { return server_.count("/ping") == 2; }));
    // The server counts a ping on arrival, before the route reads the stored answer. Without this
    // pause the second ping could already pick up "maintenance" and the unchanged case would go
    // untested.
    loop.runUntil([] { return false; }, 0.2);
    answer(200, "maintenance");
    loop.runFor(5);
    ASSERT_TRUE(loop.runUntil([&] { return !reach->isReachable(); }));
    EXPECT_EQ(handled, (std::vector<Status>{Status::ReachableViaWiFi, Status::NotReachable}));
    EXPECT_EQ(notified, 2);

    // Stopped watchers stop pinging.
    reach->stopNotifier();
    // Counted after the stop; the 30 that follow would hold six poll intervals of 5.
    const int pings = server_.count("/ping");
    loop.runFor(30);
    loop.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(server_.count("/ping"), pings);
}

TEST_F(ReachabilityTest, ForcedStateOverridesTheServer) {
    auto reach = net::Reachability::reachabilityWithHostName(server_.url(""));
    std::vector<Status> handled;
    reach->setReachabilityChangedHandler(
        [&](net::Reachability& r) { handled.push_back(r.currentReachabilityStatus()); });
    ASSERT_TRUE(reach->startNotifier());
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reach->isReachableViaWiFi(); }));

    // No ping is needed for a forced status: the next line sees it without the loop having run.
    net::Reachability::setForcedStatus(Status::ReachableViaWWAN);
    EXPECT_TRUE(reach->isReachableViaWWAN());
    net::Reachability::setForcedStatus(Status::NotReachable);
    const int pings = server_.count("/ping");
    EXPECT_EQ(reach->checkReachabilitySynchronously(), Status::NotReachable);
    EXPECT_EQ(server_.count("/ping"), pings);  // no traffic while forced

    net::Reachability::setForcedStatus(std::nullopt);
    EXPECT_TRUE(reach->isReachableViaWiFi());  // the last measured state is back
    // Clearing the force is announced like setting it, hence the fourth entry. The loop is not run
    // between the clearing and this check, so the handler must have been called by then.
    EXPECT_EQ(handled, (std::vector<Status>{Status::ReachableViaWiFi, Status::ReachableViaWWAN,
                                            Status::NotReachable, Status::ReachableViaWiFi}));

    // The deployment setting forces a state too.
    base::Settings::reloadForTesting(base::Value::dictionary({{"forceReachability", "WWAN"}}));
    EXPECT_EQ(reach->currentReachabilityStatus(), Status::ReachableViaWWAN);
    EXPECT_EQ(reach->checkReachabilitySynchronously(), Status::ReachableViaWWAN);
    // Reloading without a dictionary drops the forced "WWAN", and the measured WiFi state must
    // show again.
    base::Settings::reloadForTesting();
    EXPECT_TRUE(reach->isReachableViaWiFi());
}

}  // namespace
