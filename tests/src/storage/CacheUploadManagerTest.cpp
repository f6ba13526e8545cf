/*
 * Runs the upload queue, which keeps JSON records in a file and posts them to a server, against a
 * local test server. A test saves records, starts a run and turns the main run loop until the
 * delegate hears that the run is over. The result is then read from both ends: the requests the
 * server received and the records still in the file. A record leaves the file only once the server
 * has accepted it, so a failed or interrupted run loses nothing. A run reports its end even when
 * it sent nothing, unless its task was ended from outside.
 */
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "devserver/Server.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/CacheUploadManager.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

class RecordingOwner : public CacheUploadManagerDelegate {
  public:
    // This is a counter and not a flag because it adds up over all runs of a test: a test that
    // starts a second run waits for 2, and a run that reported twice would show up.
    int told = 0;
    void didAllCachedDataUploaded() override { ++told; }
};

class CacheUploadTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("teacher");
        // The server has to be running before the next step points the app's server 1 at it.
        ASSERT_TRUE(server.start());
        // Server 1 is the local service.
        storagetest::useLocalService(server);
        path = base::Sandbox::documentsPath() + "/teacher/host/waitUploadStars.plist";
        // Type 1 is the queue whose records go to /user/gem/push, which is also the default route
        // of sentBodies.
        queue = CacheUploadManager::initWithPath_type(path, 1);
        owner = std::make_shared<RecordingOwner>();
        queue->setDelegate(owner);
    }

    std::vector<std::string> storedJson() {
        std::vector<std::string> out;
        const Value list = queue->getAllWaitUploadRecorder();  // items() refers into it
        for (const Value& item : list.items()) out.push_back(item.get("json").string());
        return out;
    }

    // The record bodies in the order the server received them.
    std::vector<std::string> sentBodies(const std::string& route = "/user/gem/push") {
        std::vector<std::string> out;
        for (const auto& r : server.requestsTo(route)) out.push_back(r.body);
        return out;
    }

    bool runUntilTold(int times = 1) {
        return base::RunLoop::main().runUntil([&] { return owner->told >= times; }, 10);
    }

    devserver::Server server;
    std::string path;
    std::shared_ptr<CacheUploadManager> queue;
    std::shared_ptr<RecordingOwner> owner;
};

TEST_F(CacheUploadTest, EmptyQueueTellsTheOwnerAtOnce) {
    EXPECT_TRUE(queue->getAllWaitUploadRecorder().isNil());
    // No run loop turns between this call and the check, so with nothing to send the delegate must
    // be told inside the call itself.
    queue->uploadAllCachedInfo();
    EXPECT_EQ(owner->told, 1);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CacheUploadTest, SendsNewestFirstOneAtATimeAndEmptiesTheQueue) {
    for (const char* json : {R"({"r":"A"})", R"({"r":"B"})", R"({"r":"C"})"})
        queue->saveJsonString(std::string(json));
    // The list is read before the run because the run deletes the records, and the id of the
    // newest one is needed for the header check below.
    const Value stored = queue->getAllWaitUploadRecorder();
    ASSERT_EQ(stored.count(), 3u);
    queue->uploadAllCachedInfo();
    ASSERT_TRUE(runUntilTold());
    EXPECT_EQ(sentBodies(),
              (std::vector<std::string>{R"({"r":"C"})", R"({"r":"B"})", R"({"r":"A"})"}));
    const auto requests = server.requestsTo("/user/gem/push");
    // Records are kept in the order they were saved, so index 2 is C, the newest and therefore the
    // first one sent. Its stored id travels along as the Request-ID header.
    EXPECT_EQ(requests[0].header("Request-ID"), stored.at(2).get("infoId").string());
    EXPECT_EQ(server.accountOfToken(requests[0].queryValue("access_token")), "teacher");
    EXPECT_TRUE(storedJson().empty());
    EXPECT_EQ(owner->told, 1);
}

TEST_F(CacheUploadTest, AFailedRecordStaysForTheNextRun) {
    for (const char* json : {"{\"r\":\"A\"}", "{\"r\":\"B\"}", "{\"r\":\"C\"}"})
        queue->saveJsonString(std::string(json));
    // The first answer (to C, the newest) is a server error; B and A go up after it.
    server.setOverride("/user/gem/push", devserver::RouteOverride::answering(500).only(1));
    queue->uploadAllCachedInfo();
    ASSERT_TRUE(runUntilTold());
    // Three requests for three records: the failure neither stops the run nor makes it try C again
    // before the next run.
    EXPECT_EQ(sentBodies().size(), 3u);
    EXPECT_EQ(storedJson(), std::vector<std::string>{"{\"r\":\"C\"}"});
    queue->uploadAllCachedInfo();
    ASSERT_TRUE(runUntilTold(2));
    EXPECT_TRUE(storedJson().empty());
}

TEST_F(CacheUploadTest, RecordsAddedDuringARunWaitForTheNextRun) {
    queue->saveJsonString(std::string("{\"r\":\"A\"}"));
    // The delay keeps A's request open for 0.2 seconds, so the record saved right after the start
    // arrives while the run is still under way.
    server.setOverride("/user/gem/push", devserver::RouteOverride::delayed(0.2).only(1));
    queue->uploadAllCachedInfo();
    queue->saveJsonString(std::string("{\"r\":\"late\"}"));
    ASSERT_TRUE(runUntilTold());
    // The run is over after one request although the file held a second record by then, so a
    // steady flow of new records cannot keep a run from ending.
    EXPECT_EQ(sentBodies().size(), 1u);
    EXPECT_EQ(storedJson(), std::vector<std::string>{"{\"r\":\"late\"}"});
}

TEST_F(CacheUploadTest, EndingTheTaskStopsTheRunAndKeepsTheRecord) {
    queue->saveJsonString(std::string("{\"r\":\"A\"}"));
    queue->saveJsonString(std::string("{\"r\":\"C\"}"));
    server.setOverride("/user/gem/push", devserver::RouteOverride::delayed(0.3).only(1));
    queue->uploadAllCachedInfo();
    // The task must be ended while a request is open, so the test first waits until the server has
    // received it; the answer is held back for another 0.3 seconds.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return server.requestsTo("/user/gem/push").size() == 1; }));
    queue->endBackgroundUpdateTask();
    // The condition is never true, so the loop turns for the full 0.6 seconds. That is twice the
    // delay, long enough for the late answer to arrive and do its damage if it were still handled.
    base::RunLoop::main().runUntil([] { return false; }, 0.6);
    EXPECT_EQ(owner->told, 0);
    // C was the record on its way and stays as well, since its answer came after the task had
    // ended.
    EXPECT_EQ(storedJson().size(), 2u);
}

// A refused login ends the run at once (the rest would be refused too) but still tells the owner,
// whose background task would otherwise wait until it expires.
TEST_F(CacheUploadTest, UnauthorisedAnswerEndsTheRunAndTellsTheOwner) {
    for (const char* json : {"{\"r\":\"A\"}", "{\"r\":\"B\"}", "{\"r\":\"C\"}"})
        queue->saveJsonString(std::string(json));
    CommonInfoPersistenceManager::saveTokenId(std::string("expired"));
    queue->uploadAllCachedInfo();
    ASSERT_TRUE(runUntilTold());
    // Only one request goes out, unlike after a 500, where the run carries on with the remaining
    // records.
    EXPECT_EQ(sentBodies().size(), 1u);
    EXPECT_EQ(storedJson().size(), 3u);

    CommonInfoPersistenceManager::saveTokenId(std::nullopt);  // no token: nothing is sent at all
    queue->uploadAllCachedInfo();
    // Without a token the delegate is told inside the call, so no wait is needed; the count goes
    // from 1 to 2.
    EXPECT_EQ(owner->told, 2);
    EXPECT_EQ(sentBodies().size(), 1u);
}

// Before launch has given the stores a server client, a run sends nothing, keeps every record and
// still tells the owner; once the client is registered the same queue goes up.
TEST_F(CacheUploadTest, WithoutAServerClientARunKeepsEveryRecord) {
    StoreRequest::setMaker(nullptr);
    // This queue is made after the client was removed. It shares nothing with the fixture's queue
    // but the file path, which is why storedJson can see what it saved.
    auto fresh = CacheUploadManager::initWithPath_type(path, 1);
    fresh->setDelegate(owner);
    fresh->saveJsonString(std::string("{\"r\":\"A\"}"));
    fresh->uploadAllCachedInfo();
    EXPECT_EQ(owner->told, 1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(storedJson().size(), 1u);

    StoreRequestCommunicator::registerStoreRequests();
    // A new queue is made once the client is registered. It finds record A in the file, so the
    // record also survives the change of queue object.
    fresh = CacheUploadManager::initWithPath_type(path, 1);
    fresh->setDelegate(owner);
    fresh->uploadAllCachedInfo();
    ASSERT_TRUE(runUntilTold(2));
    EXPECT_EQ(sentBodies(), (std::vector<std::string>{"{\"r\":\"A\"}"}));
    EXPECT_TRUE(storedJson().empty());
}

TEST_F(CacheUploadTest, EachTypeUsesItsOwnRoute) {
    struct Case {
        int type;
        const char* route;
    };
    for (const Case& c : {Case{0, "/event/statistic/lesson"}, Case{2, "/event/behavior/push"}}) {
        // The type is added to the path so that each queue has its own file and does not pick up
        // records meant for another route.
        auto typed = CacheUploadManager::initWithPath_type(path + std::to_string(c.type), c.type);
        auto typedOwner = std::make_shared<RecordingOwner>();
        typed->setDelegate(typedOwner);
        typed->saveJsonString(std::string("{\"t\":1}"));
        typed->uploadAllCachedInfo();
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return typedOwner->told == 1; }));
        EXPECT_EQ(sentBodies(c.route).size(), 1u) << c.route;
        EXPECT_TRUE(typed->getAllWaitUploadRecorder().count() == 0);
    }
}

TEST_F(CacheUploadTest, DamagedOrForeignQueueFilesReadAsEmpty) {
    // The text begins like a binary property list but has no valid content, so a check of the
    // first bytes alone would not catch it.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, std::string("bplist00 garbage")));
    EXPECT_TRUE(queue->getAllWaitUploadRecorder().isNil());
    queue->uploadAllCachedInfo();
    EXPECT_EQ(owner->told, 1);
    queue->saveJsonString(std::string("{}"));  // the damaged file is replaced
    EXPECT_EQ(queue->getAllWaitUploadRecorder().count(), 1u);

    // Deleting an unknown id, or saving no text at all, must leave the one stored record alone.
    queue->deleteUploadSuccessedInfoById("no-such-id");
    EXPECT_EQ(queue->getAllWaitUploadRecorder().count(), 1u);
    queue->saveJsonString(std::nullopt);
    EXPECT_EQ(queue->getAllWaitUploadRecorder().count(), 1u);
}

}  // namespace
