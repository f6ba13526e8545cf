// The read state of server notifications against the local service: consuming marks ids "Y" and
// reports them (ids unknown here too); a confirmation clears only the ids its report carried, so
// a report replaced before its answer leaves its ids for the resend; the resend path sends what is
// waiting or nothing; a fetch skips consumed ids and caches one application per applicant run.

#include <gtest/gtest.h>

#include <algorithm>

#include "../net/NetTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/chat/NotificationReadManager.h"
#include "src/chat/PushManager.h"

namespace {

class NotificationReadTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
    }
    // The state of each id, in file order, as "id:state".
    static std::vector<std::string> states() {
        std::vector<std::string> out;
        const base::Value all = NotificationReadManager::getAllNotifications();
        for (const auto& entry : all.items())
            for (const auto& [id, state] : entry.entries())
                out.push_back(id + ":" + state.stringValue());
        return out;
    }
    std::vector<std::vector<std::string>> consumeReports() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : server_.requests())
            if (r.path == "/notification/consume") out.push_back(r.formValues("id"));
        return out;
    }
    bool reportsReach(std::size_t n) {
        return runUntil([&] { return consumeReports().size() >= n; });
    }
};

TEST_F(NotificationReadTest, ConfirmationClearsOnlyTheIdsItCarried) {
    NotificationReadManager::saveNotificationIdToLocal("1");
    NotificationReadManager::saveNotificationIdToLocal("2");
    NotificationReadManager::saveTeacherRecommendNotificationIdToLocal("3");
    NotificationReadManager::saveNotificationIdToLocal("1");  // recorded once
    EXPECT_EQ(states(), (std::vector<std::string>{"1:N", "2:N", "3:T"}));

    // Nothing waits: the resend path sends nothing.
    NotificationReadManager::consumeNotificationsWithArray(std::nullopt);
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(consumeReports().empty());

    // Two reports back to back: the first is replaced before its answer.
    NotificationReadManager::consumeNotificationsWithArray(base::Value::array({"1"}));
    NotificationReadManager::consumeNotificationsWithArray(
        base::Value::array({base::Value("2"), base::Value("99")}));
    EXPECT_EQ(states(), (std::vector<std::string>{"1:Y", "2:Y", "3:T"}));
    ASSERT_TRUE(runUntil([&] { return !NotificationReadManager::notificationIdHasExists("2"); }));
    // The replaced request may still reach the service, before or after the second one.
    const auto reports = consumeReports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), std::vector<std::string>{"2", "99"}),
              reports.end());
    // 1 was never confirmed: it stays waiting, and the resend carries it alone.
    EXPECT_EQ(states(), (std::vector<std::string>{"1:Y", "3:T"}));
    const std::size_t sent = consumeReports().size();
    NotificationReadManager::consumeNotificationsWithArray(std::nullopt);
    ASSERT_TRUE(reportsReach(sent + 1));
    EXPECT_EQ(consumeReports().back(), (std::vector<std::string>{"1"}));
    ASSERT_TRUE(runUntil([&] { return !NotificationReadManager::notificationIdHasExists("1"); }));
    EXPECT_EQ(states(), (std::vector<std::string>{"3:T"}));
}

TEST_F(NotificationReadTest, FetchSkipsConsumedIdsAndCachesOneApplicationPerRun) {
    auto apply = [](int id, int source) {
        return base::Value::dictionary(
            {{"id", base::Value(std::int64_t{id})},
             {"type", base::Value("USER_RELATIONSHIP_APPLY")},
             {"source", base::Value::dictionary({{"id", base::Value(std::int64_t{source})}})}});
    };
    // 14 is consumed but not confirmed; 15 has no id; 16 is of an unknown type.
    NotificationReadManager::saveNotificationIdToLocal("14");
    NotificationReadManager::saveNotificationsToLocal(
        base::Value::array({base::Value::dictionary({{"14", base::Value("Y")}})}));
    PushManager::handleGetNotificationsFinishedWithObject(base::Value::array(
        {apply(11, 5), apply(12, 5), apply(13, 6), apply(14, 7),
         base::Value::dictionary({{"type", base::Value("USER_RELATIONSHIP_APPLY")}}),
         base::Value::dictionary(
             {{"id", base::Value(std::int64_t{16})}, {"type", base::Value("SOMETHING_ELSE")}}),
         apply(17, 5)}));
    std::vector<std::string> cached;
    const base::Value applications = NotificationReadManager::getNotificationsFromLocal();
    for (const auto& n : applications.items()) cached.push_back(n.get("id").stringValue());
    EXPECT_EQ(cached, (std::vector<std::string>{"11", "13", "17"}));
    EXPECT_EQ(states(), (std::vector<std::string>{"14:Y", "11:N", "12:N", "13:N", "17:N"}));
}

TEST_F(NotificationReadTest, ATeachersNoticesWaitForHisWaitingStudentsAndAPassMarksHimVerified) {
    auto notice = [](int id, const char* type, int source) {
        return base::Value::dictionary(
            {{"id", base::Value(std::int64_t{id})},
             {"type", base::Value(type)},
             {"source", base::Value::dictionary({{"id", base::Value(std::int64_t{source})}})}});
    };
    std::vector<std::string> posted;
    auto observer = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgFindNewRelationShip, [&](const base::Notification& n) {
            for (const auto& item : n.object.items())
                posted.push_back(item.get("id").stringValue());
        });
    // Students wait: the notices are posted once the service has said so.
    server_.setOverride("/group/pending", devserver::RouteOverride::answeringJson(
                                              R"({"invite":[{"id":5}],"nogroup":[]})"));
    PushManager::handleGetNotificationsFinishedWithObject(
        base::Value::array({notice(21, "USER_RELATIONSHIP_APPLY", 5)}));
    EXPECT_TRUE(posted.empty()) << "not before the waiting students are known";
    ASSERT_TRUE(runUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted, std::vector<std::string>{"21"});
    EXPECT_TRUE(CommonGlobal::sharedInstance().hasNewRelationShipMessage());
    EXPECT_TRUE(consumeReports().empty());

    // Nobody waits: the notices are consumed, not posted.
    CommonGlobal::sharedInstance().setHasNewRelationShipMessage(false);
    server_.setOverride("/group/pending",
                        devserver::RouteOverride::answeringJson(R"({"invite":[],"nogroup":[]})"));
    PushManager::handleGetNotificationsFinishedWithObject(base::Value::array(
        {notice(22, "USER_RELATIONSHIP_PASS", 6), notice(23, "USER_RELATIONSHIP_DENY", 7)}));
    ASSERT_TRUE(reportsReach(1));
    EXPECT_EQ(consumeReports().front(), (std::vector<std::string>{"22", "23"}));
    EXPECT_EQ(posted, std::vector<std::string>{"21"});
    EXPECT_FALSE(CommonGlobal::sharedInstance().hasNewRelationShipMessage());

    // A passed verification marks the teacher verified; a refused one does not.
    ASSERT_TRUE(FirstTimeGuideManager::isFirstEnterVerified());
    PushManager::handleGetNotificationsFinishedWithObject(
        base::Value::array({notice(31, "VERIFY_DENY", 0)}));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstEnterVerified());
    PushManager::handleGetNotificationsFinishedWithObject(
        base::Value::array({notice(32, "VERIFY_PASS", 0)}));
    EXPECT_FALSE(FirstTimeGuideManager::isFirstEnterVerified());
}

}  // namespace
