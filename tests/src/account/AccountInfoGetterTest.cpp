/*
 * Runs AccountInfoGetter against the local test service, and in places by direct calls, and checks
 * what an answer leaves in the saved values, the current user, the queue defaults and the data
 * collector. Delegate calls and two logout notifications go into one log, so a comparison covers
 * both which outcomes happened and their order. The network tests store an identity with a token
 * issued by the test server, call fetch(), which empties the log and runs the loop until something
 * is logged, and then look at the stored state. The later tests hand dictionaries straight to the
 * getter and need no server answer.
 */
#include "src/account/AccountInfoGetter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../EditionTestSupport.h"
#include "NetTestWorld.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/account/CurrentTeacher.h"
#include "src/account/User.h"
#include "src/chat/PushManager.h"
#include "testing/AlertDriver.h"

namespace {

using devserver::RouteOverride;

// Records what the getter tells its owner, and the logout notifications, in one sequence.
class Owner : public AccountInfoGetterDelegate {
  public:
    // Points at the fixture's log, which must outlive this object.
    std::vector<std::string>* log;
    explicit Owner(std::vector<std::string>* l) : log(l) {}
    void didAccountInfoRequestFailed() override { log->push_back("failed"); }
    void didAllAccountInfoRequestFinished() override { log->push_back("finished"); }
};

// Members are destroyed in reverse order, so the getter, the owner and the observer tokens go
// before the log that their callbacks write to. Keep log_ declared first.
class AccountInfoGetterTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        // The relogin test waits for the unbind request that follows the logout, so the unbinder
        // has to be in place before any test body runs.
        PushManager::registerDeviceUnbinder();
        // The lambda copies only the pointer, which stays valid after the loop because it refers
        // to a string literal.
        for (const char* name : {"MsgLogout", "Unauthorized"}) {
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const base::Notification&) { log_.push_back(name); }));
        }
        getter_ = AccountInfoGetter::createWithHudContainer(window_);
        // The fixture keeps its own shared pointer to the owner, so the delegate stays alive for
        // the whole test whatever kind of reference the getter holds.
        getter_->setDelegate(owner_);
    }
    // Stores an identity without a login request. The token must come from the server, which ties
    // it to the name; the id is saved as given, so the caller has to pass the one that belongs to
    // that account.
    void loginAs(const std::string& name, std::int64_t id) {
        CommonGlobal::sharedInstance().setCurrentUsername(name);
        CommonInfoPersistenceManager::saveUsername(name);
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken(name));
        CommonInfoPersistenceManager::saveUserId(base::Value(id));
    }
    // Empties the log first, because entries from an earlier round would end the wait at once. The
    // wait stops at the first entry, and a timeout aborts only this helper, not the test that
    // called it.
    void fetch() {
        log_.clear();
        getter_->getAccountInfo();
        ASSERT_TRUE(runUntil([&] { return !log_.empty(); }));
    }
    // A key that was never stored comes back as a nil value, which the tests tell apart from an
    // empty string.
    static base::Value defaultsValue(const char* key) {
        return base::UserDefaults::standard().objectForKey(key);
    }

    std::vector<std::string> log_;
    std::vector<base::ObserverToken> tokens_;
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>(&log_);
    std::shared_ptr<AccountInfoGetter> getter_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(AccountInfoGetterTest, AnAnswerFillsTheIdentityTheUserTheQueuesAndTheCollectorState) {
    loginAs("teacher", 1001);
    fetch();
    EXPECT_EQ(log_, std::vector<std::string>{"finished"});

    EXPECT_EQ(CommonInfoPersistenceManager::getSavedRealName(), "王老师");
    EXPECT_EQ(CommonInfoPersistenceManager::getNickname(), "王老师");
    EXPECT_EQ(CommonInfoPersistenceManager::getBindMailBox(), "teacher@example.com");
    EXPECT_EQ(CommonInfoPersistenceManager::getFigureUrl(), "");
    EXPECT_EQ(CommonInfoPersistenceManager::getQQFigureUrl(), "");

    // The user must exist before it is dereferenced, hence the ASSERT rather than an EXPECT.
    const auto user = CurrentTeacher::currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name(), "teacher");
    EXPECT_EQ(user->nickName(), "王老师");
    EXPECT_EQ(user->easemob_username(), "u1001");
    EXPECT_EQ(user->easemob_password(), "chat-1001");

    // The service writes its own address into the queue settings.
    const std::string base = "http://" + server_.hostAndPort();
    EXPECT_EQ(defaultsValue("CloudEventQueueName"), base::Value("queues/event"));
    EXPECT_EQ(defaultsValue("CloudEventQueueUrl"), base::Value(base + "/queue"));
    EXPECT_EQ(defaultsValue("CloudLogQueueName"), base::Value("queues/log"));
    EXPECT_EQ(defaultsValue("CloudLogQueueUrl"), base::Value(base + "/queue"));

    const auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // The numeric id 1001 given to loginAs is expected here as text.
    EXPECT_EQ(collector.currentUserId(), "1001");
    EXPECT_EQ(collector.signupTime(), 1451606400);
    EXPECT_TRUE(collector.isCertifiedTeacher());
    EXPECT_FALSE(collector.isStarTeacher());
    EXPECT_EQ(collector.userRole(), base::Value("teacher"));
}

TEST_F(AccountInfoGetterTest, AFailedRequestSavesNothingAndTellsTheOwner) {
    loginAs("teacher", 1001);
    // No successful answer precedes these rounds, so anything found in the stores afterwards could
    // only have come from a failed one.
    for (int status : {500, 404}) {
        // The override is limited to one request, so each round installs its own.
        server_.setOverride("/user/me", RouteOverride::answering(status).only(1));
        fetch();
        EXPECT_EQ(log_, std::vector<std::string>{"failed"}) << status;
        EXPECT_FALSE(CurrentTeacher::currentUser()) << status;
        EXPECT_TRUE(defaultsValue("CloudLogQueueUrl").isNil()) << status;
        EXPECT_FALSE(PLEDataCollectorGlobal::sharedInstance().currentUserId()) << status;
    }
    // A 2xx body that is no dictionary saves nothing but still finishes.
    server_.setOverride("/user/me", RouteOverride::brokenBody(devserver::BodyFault::NotJson));
    fetch();
    EXPECT_EQ(log_, std::vector<std::string>{"finished"});
    EXPECT_FALSE(CurrentTeacher::currentUser());
}

// The service asks for a new login: the owner hears of the answer first, the alert shows the
// service's message, and only its button unbinds the device and logs out.
TEST_F(AccountInfoGetterTest, ANewLoginTaskWithAMessageLogsOutAfterTheAlertButton) {
    loginAs("relogin", 1002);
    window_->setBackgroundColor(gfx::Color::white());  // the home screen behind the alert
    fetch();
    // No MsgLogout yet: the answer alone must not log out while the alert is waiting for its
    // button.
    EXPECT_EQ(log_, std::vector<std::string>{"finished"});
    EXPECT_EQ(getter_->clientTaskKey(), "NEED_RE_LOGIN");
    ASSERT_TRUE(alerts_.waitForAlert());
    const auto alert = alerts_.frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "您的账号已在服务端更新，请重新登录");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确定"});
    EXPECT_TRUE(server_.requestsTo("/relationship/unbind").empty());
    // The variable may be unset, and a null pointer must not reach std::string, so the picture
    // then goes to the current directory.
    const char* buildDir = std::getenv("PELINOR_BINARY_DIR");
    const std::string png = std::string(buildDir ? buildDir : ".") + "/account-relogin-alert.png";
    EXPECT_TRUE(alerts_.screenshot(png)) << png;

    ASSERT_TRUE(alerts_.pressButton("确定"));
    // The notification is checked straight after the press, while the unbind request has to travel
    // to the server and is therefore waited for.
    EXPECT_EQ(log_, (std::vector<std::string>{"finished", "MsgLogout"}));
    ASSERT_TRUE(runUntil([&] { return !server_.requestsTo("/relationship/unbind").empty(); }));
    const auto unbind = server_.requestsTo("/relationship/unbind").front();
    EXPECT_EQ(unbind.method, "POST");
    EXPECT_EQ(unbind.formValue("userId"), "1002");
    // A second answer with a missing name and a partial queue keeps what the first one saved.
    EXPECT_EQ(defaultsValue("CloudEventQueueName"), base::Value("queues/event"));
    // Nil rather than empty text: no log queue name has been stored in this test.
    EXPECT_TRUE(defaultsValue("CloudLogQueueName").isNil());
}

// Calls the task check directly with one answer per case. The log is compared without running the
// loop, so the notification has to be posted within the call itself.
TEST_F(AccountInfoGetterTest, OnlyTheFirstClientTaskCountsAndOnlyANewLoginActs) {
    struct Case {
        const char* name;
        base::Value tasks;
        bool student;
        std::vector<std::string> expected;  // notifications, without an alert
    };
    // Builds one task as the service sends it; an empty message means that no alert is due.
    const auto task = [](const char* key, const char* msg) {
        return base::Value::dictionary({{"key", key}, {"msg", msg}});
    };
    // In the "other key first" case UPDATE stands ahead of NEED_RE_LOGIN and nothing happens,
    // which shows that later tasks are not searched. A message of 5 is not text and acts like an
    // empty one, so the logout comes at once. The student edition posts Unauthorized where the
    // teacher edition posts MsgLogout.
    const std::vector<Case> cases = {
        {"new login, no message",
         base::Value::array({task("NEED_RE_LOGIN", "")}),
         false,
         {"MsgLogout"}},
        {"student edition",
         base::Value::array({task("NEED_RE_LOGIN", "")}),
         true,
         {"Unauthorized"}},
        {"other key first",
         base::Value::array({task("UPDATE", ""), task("NEED_RE_LOGIN", "")}),
         false,
         {}},
        {"first element no dictionary", base::Value::array({"NEED_RE_LOGIN"}), false, {}},
        {"not an array", task("NEED_RE_LOGIN", ""), false, {}},
        {"message not text",
         base::Value::array({base::Value::dictionary({{"key", "NEED_RE_LOGIN"}, {"msg", 5}})}),
         false,
         {"MsgLogout"}},
    };
    for (const auto& c : cases) {
        // Set in every round, since the student case would otherwise leave its edition to the
        // cases after it.
        editiontest::useEdition(c.student ? 0 : 1);
        log_.clear();
        getter_->checkClientTasksWithReturnInfo(
            base::Value::dictionary({{"client_tasks", c.tasks}}));
        EXPECT_EQ(log_, c.expected) << c.name;
        EXPECT_FALSE(alerts_.frontAlert()) << c.name;
    }
}

TEST_F(AccountInfoGetterTest, QueueSettingsAndProfileKeysChangeOnlyWhenPresent) {
    auto& defaults = base::UserDefaults::standard();
    // Seeds old values so that an overwrite by a missing or null key would show.
    defaults.setObject_forKey(base::Value("old-log-url"), "CloudLogQueueUrl");
    defaults.setObject_forKey(base::Value("old-event-url"), "CloudEventQueueUrl");
    CommonInfoPersistenceManager::saveRealName(std::string("Old Name"));
    // Covers three kinds of key: event_queue_name has a value and is stored, log_queue_url is null
    // and leaves the old address, and event_queue_url is absent and leaves the old address too.
    getter_->saveProfileInfo(base::Value::dictionary(
        {{"queue", base::Value::dictionary(
                       {{"event_queue_name", "q-event"}, {"log_queue_url", base::Value::null()}})},
         {"realname", base::Value::null()},
         {"figure_url", "http://pics/a.jpg"},
         {"easemob_username", "chat-a"}}));
    EXPECT_EQ(defaults.objectForKey("CloudEventQueueName"), base::Value("q-event"));
    EXPECT_EQ(defaults.objectForKey("CloudEventQueueUrl"), base::Value("old-event-url"));
    EXPECT_EQ(defaults.objectForKey("CloudLogQueueUrl"), base::Value("old-log-url"));
    EXPECT_TRUE(defaults.objectForKey("CloudLogQueueName").isNil());
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedRealName(), "Old Name");
    EXPECT_EQ(CommonInfoPersistenceManager::getFigureUrl(), "http://pics/a.jpg");
    // The single figure_url key fills both picture addresses.
    EXPECT_EQ(CommonInfoPersistenceManager::getQQFigureUrl(), "http://pics/a.jpg");
    const auto user = CurrentTeacher::currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->easemob_username(), "chat-a");
    // A user is made even from a partial answer; fields without a key stay unset instead of
    // becoming empty text.
    EXPECT_FALSE(user->easemob_password());
    EXPECT_FALSE(user->name());
}

// The test relies on the login name being "teacher" once SetUp is done, as it sets only the saved
// nickname. An empty nickname counts as none and also falls back to that name.
TEST_F(AccountInfoGetterTest, TheNickNameIsTheSavedNicknameElseTheLoginName) {
    struct Case {
        std::optional<std::string> saved;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "teacher"}, {"", "teacher"}, {"王老师", "王老师"}};
    for (const auto& c : cases) {
        CommonInfoPersistenceManager::saveNickname(c.saved);
        User user;
        // This value must not come back, because nickName() answers from the saved values and not
        // from what was set on the object.
        user.setNickName(std::string("set directly"));
        EXPECT_EQ(user.nickName(), c.expected) << c.saved.value_or("(none)");
    }
}

}  // namespace
