/*
 * Hands ready-made login answers to LoginReturnInfoManager and checks which identity values it
 * writes, whom it tells and when. Delegate calls and the RecordAppEvent notification share one
 * log, and the notification's entry also holds the user name and token stored at that moment, so
 * comparing the log checks order and state together. login() passes an answer to the manager with
 * the arguments of an ordinary teacher login as defaults, and success() builds the answer with
 * fields to override. Most cases run without a container; the last test presents a login screen to
 * see that the closing step waits for its dismissal.
 */
#include "src/account/LoginReturnInfoManager.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "services/PushClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/account/LoginDelegate.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/net/ServerManager.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using base::Value;

// Writes what it hears into the shared log, with the identity as it stood at that moment.
class LoginDelegateLog : public LoginDelegate {
  public:
    // The log belongs to the fixture, which declares it before the delegate, so it is destroyed
    // after it.
    explicit LoginDelegateLog(std::vector<std::string>* l) : log(l) {}
    void notifyModifyPassword(const std::string& message) override {
        log->push_back("notifyModifyPassword:" + message);
    }
    void loginViewControllerWillDismiss() override { log->push_back("willDismiss"); }
    void didLoginSucceed() override { log->push_back("didLoginSucceed"); }
    std::vector<std::string>* log;
};

class LoginReturnInfoManagerTest : public TestWorld {
  protected:
    // AnswerVariants calls this again for every case, so each step must bear repeating. The
    // manager and the delegate are member initialisers and carry over from case to case.
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useTeacherEdition();
        base::Settings::reloadForTesting(Value::dictionary(
            {{"servers", Value::array({Value::dictionary({{"name", "a"}, {"host", "a.test"}})})}}));
        CommonInfoPersistenceManager::setServerId(0);
        // Starts as false, so a true seen later can only come from a successful login.
        CommonGlobal::sharedInstance().setAllowShowUnauthorizedMessage(false);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        // There is one token member, so a repeated SetUp replaces the earlier registration.
        // AnswerVariants counts on hearing a single RecordAppEvent per case, which an observer
        // left over from the previous case would double.
        token_ = base::NotificationCenter::defaultCenter().addObserver(
            "RecordAppEvent", [this](const base::Notification&) {
                // By then the whole identity is written, under the lower-case name.
                log_.push_back(
                    "RecordAppEvent user=" +
                    CommonGlobal::sharedInstance().currentUsername().value_or("-") +
                    " token=" + CommonInfoPersistenceManager::getTokenId().value_or("-"));
            });
        manager_->setDelegate(delegate_);
    }
    void TearDown() override {
        // The window is released before the base class takes down the world it was made in.
        window_.reset();
        TestWorld::TearDown();
    }

    // Entries in extra replace the defaults of the same key: success({id: -1}) keeps the code, the
    // token "tok-1" and the message "ok", and changes only the id.
    static Value success(Value extra = Value::dictionary()) {
        Value answer = Value::dictionary(
            {{"code", "success"}, {"access_token", "tok-1"}, {"id", 1001}, {"msg", "ok"}});
        for (const auto& [k, v] : extra.entries()) answer.set(k, v);
        return answer;
    }
    // The default name starts with a capital so that tests can tell the stored lower-case name
    // from the name as typed.
    void login(const Value& answer, bool sns = false,
               std::optional<std::string> name = std::string("Teacher"),
               std::optional<std::string> password = std::string("teach123"),
               std::shared_ptr<ui::ViewController> container = nullptr,
               bool afterRegister = false) {
        manager_->afterLogin_snsLogin_username_password_containerVC_isLoginAfterRegister(
            answer, sns, name, password, container, afterRegister);
    }

    std::vector<std::string> log_;
    std::shared_ptr<LoginDelegateLog> delegate_ = std::make_shared<LoginDelegateLog>(&log_);
    std::shared_ptr<LoginReturnInfoManager> manager_ = LoginReturnInfoManager::create();
    std::shared_ptr<ui::Window> window_;
    base::ObserverToken token_;
};

TEST_F(LoginReturnInfoManagerTest, ASuccessWritesTheIdentityThenClosesAndTellsTheDelegate) {
    login(success());
    // The event has to come first with the name and token already in place, and the delegate hears
    // of success only after the closing step.
    EXPECT_EQ(log_, (std::vector<std::string>{"RecordAppEvent user=teacher token=tok-1",
                                              "willDismiss", "didLoginSucceed"}));
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "teacher");
    // The id is saved with the type it had in the answer, a number here, while the push alias and
    // the collector hold it as the text "1001".
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUserId(), Value(1001));
    EXPECT_FALSE(CommonInfoPersistenceManager::getIsSnsLogin());
    EXPECT_TRUE(CommonGlobal::sharedInstance().allowShowUnauthorizedMessage());
    EXPECT_EQ(services::PushClient::sharedInstance().alias(), "1001");
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().currentUserId(), "1001");
    // The saved names keep the name as typed, with its password.
    EXPECT_EQ(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->getLastUserInfo(),
              Value::dictionary({{"Teacher", "teach123"}}));
}

TEST_F(LoginReturnInfoManagerTest, AnswerVariants) {
    // savedName tells whether the login history has an entry afterwards; the social login is the
    // case that leaves it empty.
    struct Case {
        const char* what;
        Value answer;
        bool sns;
        std::vector<std::string> delegateCalls;  // after "willDismiss"
        std::string alias;
        Value savedId;
        std::optional<std::string> token;
        bool savedName;
    };
    // An id of -1 gives no push alias but is still saved and reported as "-1", and an id sent as
    // the text "42" stays text. The password case replaces didLoginSucceed with
    // notifyModifyPassword, yet the identity is written as in any other success.
    const Case cases[] = {
        {"a social login",
         success(),
         true,
         {"didLoginSucceed"},
         "1001",
         Value(1001),
         "tok-1",
         false},
        {"a negative id sets no alias but is saved",
         success(Value::dictionary({{"id", -1}})),
         false,
         {"didLoginSucceed"},
         "",
         Value(-1),
         "tok-1",
         true},
        {"an id as text",
         success(Value::dictionary({{"id", "42"}})),
         false,
         {"didLoginSucceed"},
         "42",
         Value("42"),
         "tok-1",
         true},
        {"a new password is required",
         success(Value::dictionary({{"requirePasswordChange", true}, {"msg", "请修改密码"}})),
         false,
         {"notifyModifyPassword:请修改密码"},
         "1001",
         Value(1001),
         "tok-1",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets go of the old window before SetUp prepares the world again, so that each case
        // starts without the identity of the one before.
        window_.reset();
        log_.clear();
        SetUp();
        // Both flags start as true, so an ordinary login is seen to clear them and a social login
        // to keep them. With false the two would look the same.
        CommonInfoPersistenceManager::saveIsQQLogin(true);
        CommonInfoPersistenceManager::saveIsWeChatLogin(true);
        login(c.answer, c.sns);
        // These two entries open the log in every case; only what follows them differs.
        std::vector<std::string> expected = {"RecordAppEvent user=teacher token=tok-1",
                                             "willDismiss"};
        expected.insert(expected.end(), c.delegateCalls.begin(), c.delegateCalls.end());
        EXPECT_EQ(log_, expected);
        EXPECT_EQ(services::PushClient::sharedInstance().alias(), c.alias);
        EXPECT_EQ(CommonInfoPersistenceManager::getSavedUserId(), c.savedId);
        EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().currentUserId(),
                  c.savedId.stringValue());
        EXPECT_EQ(CommonInfoPersistenceManager::getTokenId(), c.token);
        EXPECT_EQ(CommonInfoPersistenceManager::getIsSnsLogin(), c.sns);
        // A social login leaves the login-kind flags and the saved names alone.
        EXPECT_EQ(CommonInfoPersistenceManager::getIsQQLogin(), c.sns);
        EXPECT_EQ(CommonInfoPersistenceManager::getIsWeChatLogin(), c.sns);
        EXPECT_EQ(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->isExistHistory(),
                  c.savedName);
    }
}

TEST_F(LoginReturnInfoManagerTest, MissingTokenOrIdLeavesNoStaleValue) {
    // Puts "tok-1" and 1001 in place first, so that there is something old for the second answer
    // to replace or keep.
    login(success());
    Value answer = success();
    answer.remove("access_token");
    answer.remove("id");
    // Clears the alias left by the first login; an empty alias at the end then shows that the
    // second login did not set one.
    services::PushClient::sharedInstance().setAlias("");
    login(answer);
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId(), std::nullopt) << "the earlier token goes";
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUserId(), Value(1001)) << "the id stays";
    EXPECT_EQ(services::PushClient::sharedInstance().alias(), "");
}

TEST_F(LoginReturnInfoManagerTest, AFailureShowsItsMessageAndWritesNoIdentity) {
    // Set beforehand so that the check below can show it being cleared even though the login
    // fails.
    CommonInfoPersistenceManager::saveIsQQLogin(true);
    // The failed answer carries the id 7 on purpose: it must not end up among the saved values.
    // The login is marked as following a registration so that the "signup" method shows up in the
    // collector despite the failure.
    login(Value::dictionary({{"code", "fail"}, {"msg", "密码错误"}, {"id", 7}}), false,
          std::string("Teacher"), std::string("x"), nullptr, /*afterRegister=*/true);
    ui::testing::AlertDriver alerts;
    ASSERT_TRUE(alerts.waitForAlert());
    // Waiting for an alert and having one in front are checked separately, because the message is
    // read through the pointer.
    ASSERT_TRUE(alerts.frontAlert());
    EXPECT_EQ(alerts.frontAlert()->message, "密码错误");
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), std::nullopt);
    EXPECT_TRUE(CommonInfoPersistenceManager::getSavedUserId().isNilOrNull());
    EXPECT_FALSE(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->isExistHistory());
    EXPECT_FALSE(CommonGlobal::sharedInstance().allowShowUnauthorizedMessage());
    // What comes before the answer is looked at has happened anyway.
    EXPECT_FALSE(CommonInfoPersistenceManager::getIsQQLogin());
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "signup");
}

TEST_F(LoginReturnInfoManagerTest, ARegistrationLoginReportsThePendingSignup) {
    // A value other than zero stands for a signup still to be reported, so the 0 read after the
    // login shows that this login used it up.
    EventReporter::sharedInstance()->setSignupTime(1700000000);
    login(success(), false, std::string("newbie"), std::string("pw"), nullptr, true);
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().loginMethod(), "signup");
    EXPECT_EQ(EventReporter::sharedInstance()->signupTime(), 0) << "reported, so no longer pending";
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "newbie");
}

TEST_F(LoginReturnInfoManagerTest, WithAContainerTheClosingStepWaitsForTheDismissal) {
    auto root = ui::ViewController::create();
    window_->setRootViewController(root);
    // This local hides the fixture's login(), which is why the calls below need this->.
    auto login = ui::ViewController::create();
    root->presentViewController(login, false);
    ui::testing::UIDriver driver;
    // Lets the presentation finish, so that the dismissal starts from a settled screen.
    driver.runFor(1);

    // With a container the call returns after willDismiss; didLoginSucceed is missing until the
    // loop has run the dismissal to its end.
    this->login(success(), false, std::string("Teacher"), std::string("teach123"), login);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"RecordAppEvent user=teacher token=tok-1", "willDismiss"}));
    driver.runFor(1);
    EXPECT_EQ(log_.back(), "didLoginSucceed");
    // The test never dismisses the screen itself, so an empty slot here means that the manager did
    // it.
    EXPECT_FALSE(root->presentedViewController());

    // A manager gone before the dismissal ends does nothing more.
    root->presentViewController(login, false);
    driver.runFor(1);
    // Drops the didLoginSucceed of the first pass, which would otherwise blur what the second pass
    // adds.
    log_.clear();
    this->login(success(), false, std::string("Teacher"), std::string("teach123"), login);
    // Releases the fixture's hold on the manager while the dismissal is still under way. The
    // delegate lives on through delegate_, so a late didLoginSucceed would be logged and would
    // make the last check fail.
    manager_.reset();
    driver.runFor(1);
    EXPECT_EQ(log_.back(), "willDismiss");
}

}  // namespace
