// Reporting the achievement record's unsent coins to the local service: the check code, the
// pending copy, the confirmed total and the coins earned while a report is in flight.

#include <gtest/gtest.h>

#include <filesystem>

#include "../account/SampleStudentTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "src/Common/state/DeviceStorageKey.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/AchievementCoinReporter.h"
#include "src/storage/Achievement.h"
#include "src/storage/CoinReporter.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"

namespace achievement_coin_test {

using devserver::RouteOverride;
using P = StudentCourseInfoPersistenceManager;

class AchievementCoinTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        samplestudent::signIn(server_);
        ASSERT_TRUE(PathTools::createCachedInfoFolderPath());
        Achievement::registerForArchiving();
        AchievementCoinReporter::registerWithAchievement();
        live = std::make_shared<Achievement>();
        live->setTotalCoin(100);
        totals.clear();
        token = base::NotificationCenter::defaultCenter().addObserver(
            notify::kMsgDidUpdateGoldCoin, [this](const base::Notification& n) {
                totals.push_back(n.userInfo.get("TotalGoldCoin").longLongValue());
            });
    }
    void TearDown() override {
        live.reset();
        CoinReporter::install(nullptr);
        NetWorld::TearDown();
    }
    std::size_t reports() const { return server_.requestsTo("/user/profile").size(); }
    bool settled() {
        auto reporter =
            std::static_pointer_cast<AchievementCoinReporter>(live->coinReportChannel());
        return runUntil([&] {
            return reports() > 0 && reporter && !reporter->serverCommunicatorForCoin()->isRunning();
        });
    }
    static bool pendingCopyExists() {
        return base::FileManager::exists(P::getCachedAchievementFilePath());
    }

    std::shared_ptr<Achievement> live;
    std::vector<std::int64_t> totals;
    base::ObserverToken token;
};

TEST_F(AchievementCoinTest, TheCheckCodeDependsOnTheIncrementAlone) {
    const auto seven = AchievementCoinReporter::coinCheckCode(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->size(), 32u);
    EXPECT_EQ(seven->find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(AchievementCoinReporter::coinCheckCode(7), seven);
    EXPECT_NE(AchievementCoinReporter::coinCheckCode(8), seven);
    // Adding nothing still renews the code and saves the record.
    live->updateByCoin(0);
    EXPECT_TRUE(live->isValidCoinIncrement());
    const auto saved = P::getAchievement();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coinIncrementVerifyCode(), AchievementCoinReporter::coinCheckCode(0));
}

// The server's total is taken once, and coins earned while the report was on its way stay to be
// reported next time.
TEST_F(AchievementCoinTest, TheConfirmedTotalKeepsCoinsEarnedDuringTheReport) {
    live->updateByCoin(30);
    live->submitCoinInfo();
    ASSERT_TRUE(pendingCopyExists());
    EXPECT_EQ(P::getCachedAchievement()->coinIncrement(), 30);
    live->updateByCoin(5);  // the reply has not been handled yet
    ASSERT_TRUE(settled());
    const auto sent = server_.requestsTo("/user/profile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("gold"), "100");
    EXPECT_EQ(sent[0].formValue("increment"), "30");

    EXPECT_EQ(live->totalCoin(), 130);
    EXPECT_EQ(live->coinIncrement(), 5);
    EXPECT_TRUE(live->isValidCoinIncrement());
    EXPECT_EQ(totals, (std::vector<std::int64_t>{135}));
    EXPECT_FALSE(pendingCopyExists());
    const auto saved = P::getAchievement();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->totalCoin(), 130);
    EXPECT_EQ(saved->coinIncrement(), 5);

    // The five go with the next report.
    live->submitCoinInfo();
    ASSERT_TRUE(runUntil([&] { return live->coinIncrement() == 0; }));
    EXPECT_EQ(server_.requestsTo("/user/profile").back().formValue("increment"), "5");
    EXPECT_EQ(live->getTotalCoin(), 135);
}

// A report whose reply never came may have been taken: the next run sends it again under its
// request id, which the service takes once, and the coins earned since go in a report of their
// own.
TEST_F(AchievementCoinTest, AReportSentAgainAfterItsReplyWasLostIsTakenOnce) {
    live->updateByCoin(30);
    server_.setOverride("/user/profile", RouteOverride::droppingConnection().only(1));
    live->submitCoinInfo();
    ASSERT_TRUE(settled());
    EXPECT_EQ(live->coinIncrement(), 30);
    const std::string firstId = server_.requestsTo("/user/profile").back().header("Request-ID");
    ASSERT_FALSE(firstId.empty());

    // The app is ended here; the next run reads the record back, earns five more and reports the
    // pending copy as it comes to the foreground.
    live = P::getAchievement();
    ASSERT_TRUE(live);
    live->updateByCoin(5);
    server_.clearRequests();
    live->submitCachedInfo();
    ASSERT_TRUE(settled());
    const auto again = server_.requestsTo("/user/profile");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].header("Request-ID"), firstId);
    EXPECT_EQ(again[0].formValue("increment"), "30");
    EXPECT_EQ(live->totalCoin(), 130);
    EXPECT_EQ(live->coinIncrement(), 5);

    live->submitCoinInfo();
    ASSERT_TRUE(runUntil([&] { return live->coinIncrement() == 0; }));
    const auto last = server_.requestsTo("/user/profile").back();
    EXPECT_EQ(last.formValue("increment"), "5");
    EXPECT_NE(last.header("Request-ID"), firstId);
    EXPECT_EQ(live->getTotalCoin(), 135);
}

TEST_F(AchievementCoinTest, AnswersWithoutATotalKeepTheIncrement) {
    struct Case {
        const char* name;
        RouteOverride answer;
        bool pendingCopyStays;
        std::vector<std::int64_t> totals;
    };
    const Case cases[] = {
        {"no gold", RouteOverride::answeringJson(R"({"code": "success"})"), false, {}},
        {"gold as text", RouteOverride::answeringJson(R"({"gold": "lots"})"), false, {}},
        {"server error", RouteOverride::answering(500), true, {130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        totals.clear();
        live->setCoinReportChannel(nullptr);
        live->setTotalCoin(100);
        live->setCoinIncrement(0);
        live->updateByCoin(30);
        server_.setOverride("/user/profile", c.answer);
        live->submitCoinInfo();
        ASSERT_TRUE(settled());
        EXPECT_EQ(live->totalCoin(), 100);
        EXPECT_EQ(live->coinIncrement(), 30);
        EXPECT_EQ(pendingCopyExists(), c.pendingCopyStays);
        EXPECT_EQ(totals, c.totals);
        base::FileManager::remove(P::getCachedAchievementFilePath());
    }
}

// Nothing goes out for an empty increment or one changed outside the app; the pending copy is
// checked against its own code.
TEST_F(AchievementCoinTest, OnlyAnIncrementWithItsOwnCodeIsReported) {
    live->submitCoinInfo();  // nothing earned
    live->updateByCoin(30);
    live->setCoinIncrement(3000);  // the stored file was edited
    EXPECT_EQ(live->getTotalCoin(), 3100);
    live->submitCoinInfo();
    EXPECT_EQ(live->coinIncrement(), 0);
    EXPECT_FALSE(pendingCopyExists());

    // A pending copy from an earlier launch: its own code counts, not the live record's.
    live->updateByCoin(7);
    auto copy = std::make_shared<Achievement>();
    copy->setTotalCoin(100);
    copy->setCoinIncrement(9);
    copy->setCoinIncrementVerifyCode(AchievementCoinReporter::coinCheckCode(7));
    ASSERT_TRUE(P::cacheAchievement(copy));
    live->submitCachedInfo();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(reports(), 0u);

    copy->setCoinIncrement(7);
    ASSERT_TRUE(P::cacheAchievement(copy));
    live->submitCachedInfo();
    ASSERT_TRUE(settled());
    EXPECT_EQ(server_.requestsTo("/user/profile")[0].formValue("increment"), "7");
    EXPECT_EQ(live->totalCoin(), 107);
    EXPECT_EQ(live->coinIncrement(), 0);
    EXPECT_FALSE(pendingCopyExists());
}

TEST_F(AchievementCoinTest, UnsentCoinsSurviveALostOrUnstorableDeviceKey) {
    // Earned, then the device key is lost (a new one is made): the coins are signed anew and
    // reported, not taken for an edited file.
    live->updateByCoin(30);
    ASSERT_TRUE(DeviceStorageKey::replaceStoredKey(std::nullopt));
    live->submitCoinInfo();
    ASSERT_TRUE(settled());
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(server_.requestsTo("/user/profile")[0].formValue("increment"), "30");
    ASSERT_TRUE(runUntil([&] { return live->coinIncrement() == 0; }));
    const std::int64_t confirmed = live->totalCoin();

    // Earned while no key can be stored: the coins stay and nothing goes out...
    server_.clearRequests();
    ASSERT_TRUE(DeviceStorageKey::replaceStoredKey(std::nullopt));
    const std::string secrets = DeviceStorageKey::keyFilePath();
    std::filesystem::create_directories(secrets);  // the key file cannot be written
    ASSERT_FALSE(DeviceStorageKey::deviceKey());
    live->updateByCoin(20);
    live->submitCoinInfo();
    live->submitCoinInfo();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(reports(), 0u);
    EXPECT_EQ(live->coinIncrement(), 20);
    EXPECT_EQ(live->getTotalCoin(), confirmed + 20);

    // ...until a key can be had again: then they are signed and reported.
    std::filesystem::remove_all(secrets);
    live->submitCoinInfo();
    ASSERT_TRUE(runUntil([&] { return reports() == 1u; }));
    EXPECT_EQ(server_.requestsTo("/user/profile")[0].formValue("increment"), "20");
    ASSERT_TRUE(runUntil([&] { return live->coinIncrement() == 0; }));
    EXPECT_EQ(live->totalCoin(), confirmed + 20);
}

}  // namespace achievement_coin_test
