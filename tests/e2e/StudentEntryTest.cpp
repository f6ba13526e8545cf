// The student's ways in, end to end against the local learning service, from the entry screen:
// a QQ or WeChat account the service does not know yet (the service asks for a binding, the
// platform's profile names the new user, the binding logs them in) or whose profile is broken,
// a password login through the student login screen, and a registration followed by a login at
// once. Screenshots of the entry screen and the login screen on a tablet and a phone land in the
// build folder.

#include <gtest/gtest.h>

#include "StudentEntryAppTest.h"
#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Strings.h"
#include "services/SocialKit.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/account/RegisterViewController.h"
#include "src/account/StudentLoginViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "ui/Button.h"

namespace {

class StudentEntryTest : public e2etest::StudentEntryAppTest {};

// QQ and WeChat alike: the service asks for a binding, the platform's own profile (QQ's or
// WeChat's stand-in) names the new user, and the binding logs them in. Only QQ's token is cut.
TEST_F(StudentEntryTest, AnAccountTheServiceDoesNotKnowIsBoundAndLoggedIn) {
    struct Case {
        const char* platform;
        const char* openId;
        const char* profilePath;
        std::string sentToken;
        const char* avatarKey;  // of the platform's profile
    };
    const std::string token = std::string(32, 'q') + "x";
    const Case cases[] = {
        {"qzone", "QQNEWOPENID0001", "/qq/user/get_user_info", std::string(32, 'q'),
         "figureurl_qq_1"},
        {"wxsession", "oWXNEWOPENID0002", "/wechat/sns/userinfo", token, "headimgurl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        TearDown();
        SetUp();
        server_.clearRequests();
        services::SocialAccount account;
        account.usid = c.openId;
        account.accessToken = token;
        account.userName = "kit name";
        account.expirationDate = 1800000000;
        auto& kit = services::SocialKit::sharedInstance();
        kit.setLoginScript(c.platform, services::SocialKit::kResponseSuccess, account);
        kit.setWXAppInstalled(true);
        showEntry();
        const bool qq = std::string(c.platform) == "qzone";
        ASSERT_TRUE(driver_.tap(qq ? entry_->qqButton() : entry_->wechatButton()));
        ASSERT_TRUE(settle([&] { return !entryIsUp(); }));
        EXPECT_EQ(home_->calls, (std::vector<std::string>{"willDismiss", "didLoginSucceed"}));

        // The service did not know the account, so the platform's profile was asked for.
        const auto afterBind = server_.requestsTo("/openid/after_bind");
        ASSERT_EQ(afterBind.size(), 1u);
        EXPECT_EQ(afterBind[0].formValue("open_id"), c.openId);
        EXPECT_EQ(afterBind[0].formValue("platform_name"), c.platform);
        EXPECT_EQ(afterBind[0].formValue("access_token"), c.sentToken);
        const auto payload = base::crypto::base64DecodeToText(afterBind[0].formValue("payload"));
        ASSERT_TRUE(payload);
        const auto json = base::Json::parse(*payload);
        EXPECT_EQ(json.value.get("usid").stringValue(), c.openId);
        EXPECT_EQ(json.value.get("accessToken").stringValue(), c.sentToken);
        const auto profile = server_.requestsTo(c.profilePath);
        ASSERT_EQ(profile.size(), 1u);
        EXPECT_EQ(profile[0].queryValue("openid"), c.openId);
        if (qq) {
            EXPECT_EQ(profile[0].queryValue("oauth_consumer_key"), "qq-app-1");
        }
        // The binding carries the platform's nickname and picture, not the kit's.
        const auto bind = server_.requestsTo("/openid/bind");
        ASSERT_EQ(bind.size(), 1u);
        EXPECT_EQ(bind[0].formValue("open_id"), c.openId);
        EXPECT_NE(bind[0].formValue("nickname"), "kit name");
        EXPECT_FALSE(bind[0].formValue("nickname").empty());
        EXPECT_NE(bind[0].formValue("figure_url").find(c.openId), std::string::npos)
            << "the picture of " << c.avatarKey;

        // Logged in under the platform's user id, without a saved password.
        EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), base::lowercased(c.openId));
        EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId().value_or("").empty());
        EXPECT_TRUE(CommonInfoPersistenceManager::getIsSnsLogin());
        EXPECT_EQ(CommonInfoPersistenceManager::getIsQQLogin(), qq);
        EXPECT_FALSE(
            UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->isExistHistory());
        EXPECT_FALSE(entry_->timer()) << "the rotation stops for good after a login";
    }
}

// A platform profile that is no object names nobody: the login ends with a message and no user
// is made from it.
TEST_F(StudentEntryTest, AProfileThatIsNoObjectBindsNobody) {
    services::SocialAccount account;
    account.usid = "QQNEWOPENID0003";
    account.accessToken = "token";
    services::SocialKit::sharedInstance().setLoginScript(
        "qzone", services::SocialKit::kResponseSuccess, account);
    devserver::RouteOverride broken;
    broken.jsonBody = "[\"not\", \"a profile\"]";
    server_.setOverride("/qq/user/get_user_info", broken);
    showEntry();
    ASSERT_TRUE(driver_.tap(entry_->qqButton()));
    ASSERT_TRUE(settle([&] {
        auto front = alerts_.frontAlert();
        return front && front->message == "返回未知数据。";
    }));
    EXPECT_TRUE(server_.requestsTo("/openid/bind").empty());
    EXPECT_TRUE(entryIsUp());
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId().value_or(""), "");
}

TEST_F(StudentEntryTest, AStudentLogsInWithNameAndPassword) {
    showEntry("phone-4.7");
    ASSERT_TRUE(driver_.tap(entry_->loginButton()));
    ASSERT_TRUE(settle([&] { return entry_->stulVC() && entry_->presentedViewController(); }));
    driver_.runFor(1.5);
    typeInto("邮箱/用户名", "student");
    typeInto("密   码", "learn123");
    ASSERT_TRUE(ui::testing::KeyboardDriver::dismiss());
    driver_.runFor(0.6);
    driver_.layout();
    ASSERT_TRUE(driver_.tapText(StudentLoginViewController::kLoginTitle));
    ASSERT_TRUE(settle([&] { return !entryIsUp(); }));
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "student");
    EXPECT_EQ(server_.accountOfToken(CommonInfoPersistenceManager::getTokenId().value_or("")),
              "student");
    EXPECT_EQ(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->getUserInfosFromLocal(),
              base::Value::array({base::Value::dictionary({{"student", "learn123"}})}));
    EXPECT_TRUE(server_.requestsTo("/openid/after_bind").empty());
}

// A teacher's account is the teacher edition's: the service refuses it with a message that names
// that edition, and nobody is logged in.
TEST_F(StudentEntryTest, ATeacherAccountIsRefusedWithTheServicesMessage) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        showEntry(device);
        ASSERT_TRUE(driver_.tap(entry_->loginButton()));
        ASSERT_TRUE(settle([&] { return entry_->stulVC() && entry_->presentedViewController(); }));
        driver_.runFor(1.5);
        typeInto("邮箱/用户名", "teacher");
        typeInto("密   码", "teach123");
        ASSERT_TRUE(ui::testing::KeyboardDriver::dismiss());
        driver_.runFor(0.6);
        driver_.layout();
        ASSERT_TRUE(driver_.tapText(StudentLoginViewController::kLoginTitle));
        ASSERT_TRUE(settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->message == "教师帐号不能登录学生版，请使用教师版登录";
        }));
        screenshot(std::string("e2e-student-login-teacher-refused-") + device + ".png");
        ASSERT_TRUE(alerts_.pressButton("OK"));
        EXPECT_TRUE(entryIsUp());
        EXPECT_EQ(CommonInfoPersistenceManager::getTokenId().value_or(""), "");
        EXPECT_TRUE(server_.requestsTo("/user/me").empty()) << "no account is fetched";
        entry_.reset();
        home_.reset();
    }
}

TEST_F(StudentEntryTest, ANewStudentRegistersAndIsLoggedInAtOnce) {
    showEntry();
    ASSERT_TRUE(driver_.tap(entry_->registerButton()));
    ASSERT_TRUE(settle([&] { return driver_.findViewByText("昵称，1-10字") != nullptr; }));
    driver_.runFor(1.5);
    typeInto("邮箱", "fresh.student@pelinor.test");
    typeInto("昵称，1-10字", "Fresh");
    typeInto("密码，6-32位", "fresh123");
    driver_.runFor(0.6);
    driver_.layout();
    ASSERT_TRUE(driver_.tapText("提 交"));

    ASSERT_TRUE(settle([&] { return !entryIsUp(); }));
    ASSERT_EQ(server_.requestsTo("/signup").size(), 1u);
    const auto logins = server_.requestsTo("/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].formValue("username"), "fresh.student@pelinor.test");
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "fresh.student@pelinor.test");
    EXPECT_TRUE(CommonInfoPersistenceManager::getTokenId());
    ASSERT_TRUE(entry_->stulVC());
    EXPECT_TRUE(entry_->stulVC()->isLoginAfterRegister());
}

TEST_F(StudentEntryTest, TheEntryAndLoginScreensOnTabletAndPhone) {
    services::SocialKit::sharedInstance().setWXAppInstalled(true);
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        showEntry(device);
        screenshot(std::string("e2e-student-entry-") + device + ".png");
        ASSERT_TRUE(driver_.tap(entry_->loginButton()));
        // The transition and the login screen's entrance are over.
        driver_.runFor(2.5);
        ASSERT_TRUE(entry_->stulVC());
        typeInto("邮箱/用户名", "student");
        typeInto("密   码", "learn123");
        ASSERT_TRUE(ui::testing::KeyboardDriver::dismiss());
        driver_.runFor(0.6);
        EXPECT_FALSE(entry_->stulVC()->loginButton()->isHidden());
        screenshot(std::string("e2e-student-login-") + device + ".png");
        entry_.reset();
        home_.reset();
    }
}

}  // namespace
