// The student's ways in, end to end against the local learning service, from the entry screen:
// a QQ account the service does not know yet (the service asks for a binding, the platform's
// profile names the new user, the binding logs them in), a password login through the student
// login screen, and a registration followed by a login at once. Screenshots of the entry screen
// and the login screen on a tablet and a phone land in the build folder.

#include <gtest/gtest.h>

#include "StudentEntryAppTest.h"
#include "base/Crypto.h"
#include "base/Json.h"
#include "services/SocialKit.h"
#include "src/Common/CommonInfoPersistenceManager.h"
#include "src/account/RegisterViewController.h"
#include "src/account/StudentLoginViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "ui/Button.h"

namespace {

class StudentEntryTest : public e2etest::StudentEntryAppTest {};

TEST_F(StudentEntryTest, AQQAccountTheServiceDoesNotKnowIsBoundAndLoggedIn) {
    services::SocialAccount account;
    account.usid = "QQNEWOPENID0001";
    account.accessToken = std::string(32, 'q') + "x";
    account.userName = "kit name";
    account.expirationDate = 1800000000;
    services::SocialKit::sharedInstance().setLoginScript(
        "qzone", services::SocialKit::kResponseSuccess, account);
    showEntry();
    ASSERT_TRUE(driver_.tap(entry_->qqButton()));
    ASSERT_TRUE(settle([&] { return !entryIsUp(); }));
    EXPECT_EQ(home_->calls, (std::vector<std::string>{"willDismiss", "didLoginSucceed"}));

    // The service did not know the account, so the platform's profile was asked for.
    const auto afterBind = server_.requestsTo("/openid/after_bind");
    ASSERT_EQ(afterBind.size(), 1u);
    EXPECT_EQ(afterBind[0].formValue("open_id"), "QQNEWOPENID0001");
    EXPECT_EQ(afterBind[0].formValue("platform_name"), "qzone");
    EXPECT_EQ(afterBind[0].formValue("access_token"), std::string(32, 'q'));
    const auto payload = base::crypto::base64DecodeToText(afterBind[0].formValue("payload"));
    ASSERT_TRUE(payload);
    const auto json = base::Json::parse(*payload);
    EXPECT_EQ(json.value.get("usid").stringValue(), "QQNEWOPENID0001");
    EXPECT_EQ(json.value.get("accessToken").stringValue(), std::string(32, 'q'));
    const auto profile = server_.requestsTo("/qq/user/get_user_info");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0].queryValue("openid"), "QQNEWOPENID0001");
    EXPECT_EQ(profile[0].queryValue("oauth_consumer_key"), "qq-app-1");
    // The binding carries the platform's nickname and picture, not the kit's.
    const auto bind = server_.requestsTo("/openid/bind");
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].formValue("open_id"), "QQNEWOPENID0001");
    EXPECT_NE(bind[0].formValue("nickname"), "kit name");
    EXPECT_FALSE(bind[0].formValue("nickname").empty());
    EXPECT_FALSE(bind[0].formValue("figure_url").empty());

    // Logged in under the platform's user id, without a saved password.
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "qqnewopenid0001");
    EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId().value_or("").empty());
    EXPECT_TRUE(CommonInfoPersistenceManager::getIsSnsLogin());
    EXPECT_TRUE(CommonInfoPersistenceManager::getIsQQLogin());
    EXPECT_FALSE(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->isExistHistory());
    EXPECT_FALSE(entry_->timer()) << "the rotation stops for good after a login";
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
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId(), "dev-token-student");
    EXPECT_EQ(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->getUserInfosFromLocal(),
              base::Value::array({base::Value::dictionary({{"student", "learn123"}})}));
    EXPECT_TRUE(server_.requestsTo("/openid/after_bind").empty());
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
