#pragma once
// The collectors' world: the REST world (local service, sandbox, settings, a logged-in teacher)
// with the collectors' requests registered, the queue of the local service on the test's clock,
// and helpers that read back what reached the queue.

#include <string>
#include <vector>

#include "base/Json.h"
#include "devserver/MessageQueue.h"
#include "src/net/TrackingRequestCommunicator.h"
#include "tests/src/net/NetTestWorld.h"

namespace trackingtest {

class TrackingWorld : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        TrackingRequestCommunicator::registerTrackingRequests();
        server_.setQueueClock([c = clock] { return c->now(); });
        // The queues of the service's information answer.
        hostInfo_ = base::Value::dictionary(
            {{"log_queue_url", server_.queueURL()}, {"log_queue_name", "queues/log"}});
    }

    // Messages the queue accepted for one queue, bodies parsed as JSON.
    std::vector<base::Value> received(const std::string& queue) const {
        std::vector<base::Value> out;
        for (const auto& m : server_.queueMessages()) {
            if (m.queue == queue) out.push_back(base::Json::parse(m.body).value);
        }
        return out;
    }

    // Lets the main loop run (answers arrive) until the condition holds.
    void settle(const std::function<bool()>& done) { EXPECT_TRUE(runUntil(done)); }

    base::Value hostInfo_;
};

}  // namespace trackingtest
