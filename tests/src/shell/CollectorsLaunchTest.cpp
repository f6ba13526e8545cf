// A start with a saved teacher login against the local learning service, as far as the collectors
// go: the behaviour session and the usage statistics reach the service's message queue, through
// both of its interfaces, with the queues the service named.

#include <gtest/gtest.h>

#include "LocalServiceLaunchTest.h"
#include "ShellTestWorld.h"
#include "base/Json.h"
#include "devserver/MessageQueue.h"
#include "devserver/Server.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/net/NetworkTools.h"
#include "src/stats/WordStatisticManager.h"

namespace {

class CollectorsLaunchTest : public shelltest::LocalServiceLaunchTest {
  protected:
    // Parsed bodies of what one queue accepted through one interface.
    std::vector<base::Value> received(const std::string& queue, const std::string& interface) {
        std::vector<base::Value> out;
        for (const auto& m : server_.queueMessages()) {
            if (m.queue == queue && m.interface == interface)
                out.push_back(base::Json::parse(m.body).value);
        }
        return out;
    }
};

TEST_F(CollectorsLaunchTest, SessionAndStatisticsReachTheQueuesTheServiceNamed) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger_forKey(1, "AppType");
    CommonInfoPersistenceManager::setServerId(1);
    CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    CommonInfoPersistenceManager::saveUserId(base::Value(1001));
    // What an earlier run kept of the service's information answer.
    defaults.setObject_forKey(base::Value::dictionary({{"log_queue_url", server_.queueURL()},
                                                       {"log_queue_name", "queues/log"}}),
                              "kSaveDataCollectionQueue");

    auto delegate = std::make_shared<AppDelegate>();
    auto& app = ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.simulateLaunch();
    auto& loop = base::RunLoop::main();
    // The launch's session arrives through the newer interface, with the saved user.
    ASSERT_TRUE(loop.runUntil([&] { return !received("queues/log", "MNS").empty(); }, 10));
    const base::Value begin = received("queues/log", "MNS").front().at(0);
    EXPECT_EQ(begin.get("type").stringValue(), "begin_session");
    EXPECT_EQ(begin.get("user_id").stringValue(), "1001");
    // The account answer names the statistics queues; a lesson's phrases then go there.
    ASSERT_TRUE(
        loop.runUntil([&] { return defaults.objectForKey("CloudEventQueueName").isString(); }, 10));
    WordStatisticManager::countPhraseInfo_template("look after", 2);
    app.simulateDidEnterBackground();
    ASSERT_TRUE(loop.runUntil([&] { return !received("queues/event", "MQS").empty(); }, 10));
    const base::Value statistics = received("queues/event", "MQS").front();
    ASSERT_EQ(statistics.get("data").count(), 1u);
    EXPECT_EQ(statistics.get("data").at(0).get("segmentation").get("phrase").stringValue(),
              "look after");
    ASSERT_TRUE(loop.runUntil(
        [&] {
            for (const auto& batch : received("queues/log", "MNS"))
                if (batch.at(0).get("type").stringValue() == "end_session") return true;
            return false;
        },
        10));
}

}  // namespace
