/*
 * Runs net::RequestQueue against a /hold route that keeps its answers back until the test opens a
 * gate, so what the queue does while requests are running can be observed without relying on
 * timing. A test fills a queue, starts it, turns the main run loop until the server or a callback
 * shows the expected state, and then opens the gate. The route counts the requests inside it and
 * their peak with atomics, because it runs on server threads while the test reads on its own. The
 * tests cover the concurrency limit, cancelling after a failure and cancelling by hand.
 */
#include "net/RequestQueue.h"

#include <gtest/gtest.h>

#include <thread>

#include "LoopbackServer.h"
#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "testing/TestWorld.h"

namespace {

using nettest::LoopbackServer;
using namespace std::chrono_literals;

class RequestQueueTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        server_.http().Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            int now = ++inFlight_;
            int seen = maxInFlight_.load();
            // Raises the peak to now unless another thread has already stored as much. A failed
            // exchange reloads seen, so with now at 2 and a stored 1 it retries until 2 is in, and
            // gives up once seen is 2 or more.
            while (now > seen && !maxInFlight_.compare_exchange_weak(seen, now)) {
            }
            // Held until the test has seen what runs at once (see RunsNoMoreThanTheLimitAtOnce).
            hold_.wait();
            // Counted down before the answer leaves, as the client may send its next request once
            // it has the answer. Counting later could show 3 inside with a limit of 2.
            --inFlight_;
            res.set_content("done", "text/plain");
        });
    }

    std::atomic<int> inFlight_{0};
    std::atomic<int> maxInFlight_{0};
    void TearDown() override {
        hold_.open();  // before the server stops: it waits for its routes
        TestWorld::TearDown();
    }

    nettest::Gate hold_;
    // Declared after the gate and the counters so that it goes first: its routes use them until
    // the server thread has been joined.
    LoopbackServer server_;
};

TEST_F(RequestQueueTest, RunsNoMoreThanTheLimitAtOnce) {
    auto queue = net::RequestQueue::create();
    queue->setMaxConcurrent(2);
    int finished = 0, ownFinished = 0, queueFinished = 0;
    queue->setOnRequestFinished([&](net::HttpRequest& r) {
        EXPECT_EQ(r.responseString(), "done");
        ++finished;
    });
    queue->setOnQueueFinished([&] { ++queueFinished; });
    for (int i = 0; i < 6; ++i) {
        auto r = net::HttpRequest::create(server_.url("/hold"));
        r->setOnFinished([&](net::HttpRequest&) { ++ownFinished; });
        queue->add(r);
    }
    // Nothing goes out before start().
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(server_.count("/hold"), 0);
    EXPECT_EQ(queue->requestsCount(), 6);

    queue->start();
    // Checked before the loop turns: start() itself fills both places and leaves four requests
    // waiting.
    EXPECT_EQ(queue->runningCount(), 2);
    // Two held at the server; a third sent past the limit would arrive while they wait.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return inFlight_ == 2; }, 10));
    // Here the wait is meant to run out: a third arrival within 0.2 would make it return true.
    EXPECT_FALSE(base::RunLoop::main().runUntil([&] { return server_.count("/hold") > 2; }, 0.2));
    hold_.open();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return queueFinished > 0; }, 10));
    EXPECT_EQ(finished, 6);
    EXPECT_EQ(ownFinished, 6);
    // Exactly 2 after all six, so the limit also held while finished requests were being replaced.
    EXPECT_EQ(maxInFlight_.load(), 2);
    EXPECT_EQ(queue->requestsCount(), 0);

    // A started queue takes later additions at once and finishes again.
    queue->add(net::HttpRequest::create(server_.url("/hold")));
    // The gate is still open, so the seventh request passes straight through, and the queue
    // reports its end a second time.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return queueFinished == 2; }, 10));
    EXPECT_EQ(finished, 7);
}

TEST_F(RequestQueueTest, OneFailureCancelsTheRestWhenAsked) {
    // Nothing listens on this port, so the connection is refused and the request fails while the
    // others are held.
    const std::string refused = "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/x";
    struct Case {
        bool cancelOnFailure;
        bool reportCancelled;
        int failuresReported;
        int finishedReported;
    };
    const Case cases[] = {
        {true, false, 1, 0},
        {true, true, 5, 0},  // the failure, 2 running and 2 waiting requests
        {false, false, 1, 4},
    };
    for (const auto& c : cases) {
        hold_.close();  // the requests are still running when the refused one fails
        auto queue = net::RequestQueue::create();
        // Three places take the refused request, which is added first, and two held ones; the
        // other two of the four have to wait.
        queue->setMaxConcurrent(3);
        queue->setShouldCancelAllRequestsOnFailure(c.cancelOnFailure);
        queue->setReportsCancelledRequestsAsFailed(c.reportCancelled);
        int failed = 0, finished = 0, queueFinished = 0, ownCallbacks = 0;
        queue->setOnRequestFailed([&](net::HttpRequest&, const std::string&) { ++failed; });
        queue->setOnRequestFinished([&](net::HttpRequest&) { ++finished; });
        queue->setOnQueueFinished([&] { ++queueFinished; });
        queue->add(net::HttpRequest::create(refused));
        for (int i = 0; i < 4; ++i) {
            auto r = net::HttpRequest::create(server_.url("/hold"));
            r->setOnFinished([&](net::HttpRequest&) { ++ownCallbacks; });
            r->setOnFailed([&](net::HttpRequest&, const std::string&) { ++ownCallbacks; });
            queue->add(r);
        }
        queue->start();
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return failed > 0; }, 10));
        // Opened only after the failure was reported, so no held request can finish before the
        // queue has decided whether to cancel it.
        hold_.open();
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return queueFinished > 0; }, 10));
        base::RunLoop::main().runUntil([] { return false; }, 0.4);  // late answers stay away
        EXPECT_EQ(failed, c.failuresReported) << c.cancelOnFailure << c.reportCancelled;
        EXPECT_EQ(finished, c.finishedReported);
        // Cancelled requests may be reported to the queue's failure handler but not to their own:
        // in the second case failed is 5 while this stays 0. The refused request has no handlers
        // of its own and adds nothing.
        EXPECT_EQ(ownCallbacks, c.finishedReported);
        EXPECT_EQ(queueFinished, 1);
        EXPECT_EQ(queue->requestsCount(), 0);
    }
}

TEST_F(RequestQueueTest, CancelAllStopsWaitingAndRunningRequests) {
    auto queue = net::RequestQueue::create();
    queue->setMaxConcurrent(1);
    int callbacks = 0, queueFinished = 0;
    queue->setOnRequestFinished([&](net::HttpRequest&) { ++callbacks; });
    queue->setOnRequestFailed([&](net::HttpRequest&, const std::string&) { ++callbacks; });
    queue->setOnQueueFinished([&] { ++queueFinished; });
    for (int i = 0; i < 3; ++i) queue->add(net::HttpRequest::create(server_.url("/hold")));
    queue->start();
    // One request must have reached the server before the cancel, so that a running one and two
    // waiting ones are covered together.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return server_.count("/hold") == 1; }));
    queue->cancelAll();
    EXPECT_EQ(queue->requestsCount(), 0);
    // The loop has not run since cancelAll(), so the queue must be empty and have reported its end
    // by the time that call returns.
    EXPECT_EQ(queueFinished, 1);
    hold_.open();  // the cancelled request's answer comes now, and must stay away
    base::RunLoop::main().runUntil([] { return false; }, 0.4);
    EXPECT_EQ(callbacks, 0);
    // Still one: the two waiting requests were never sent, even though the cancelled one had freed
    // its place.
    EXPECT_EQ(server_.count("/hold"), 1);
}

}  // namespace
