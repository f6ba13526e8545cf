// The teacher's way in, end to end: a fresh sandbox, the app's launch against the local learning
// service, the login screen, the user's typing and taps, and what the service answers: an
// accepted login saves the identity and closes the screen, a wrong password and a student's
// account show the service's message, an account the service sends back to the login ends on the
// login screen again, an account that must change its password is asked first, and a new
// registration logs its user in.

#include <gtest/gtest.h>

#include "TeacherAppTest.h"
#include "base/FileManager.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/TeacherLoginViewController.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/shell/NoRotateTabBarController.h"
#include "src/shell/TeacherHomeViewController.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "testing/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/TabBarItem.h"
#include "ui/TextField.h"

namespace {

class TeacherLoginTest : public e2etest::TeacherAppTest {};

TEST_F(TeacherLoginTest, TheTeacherLogsInAndTheIdentityIsSaved) {
    launch();
    EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId());
    logIn("teacher", "teach123");

    ASSERT_TRUE(settle([&] { return loginScreen() == nullptr; }));
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "teacher");
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUserId().longLongValue(), 1001);
    EXPECT_EQ(server_.accountOfToken(CommonInfoPersistenceManager::getTokenId().value_or("")),
              "teacher");
    const auto logins = server_.requestsTo("/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].formValue("username"), "teacher");

    // The saved-names file (sealed on disk) holds the name and its password.
    const auto path = UserLoginInfoCacheManager::getUserCacheFilePath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(base::FileManager::exists(*path));
    const auto names = UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager();
    EXPECT_EQ(names->getUserInfosFromLocal(),
              base::Value::array({base::Value::dictionary({{"teacher", "teach123"}})}));
    // The home screen goes on with the account of the new user and ends with its tabs.
    EXPECT_TRUE(settle([&] { return !server_.requestsTo("/user/me").empty(); }));
    const auto titles = tabTitles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "课程");
    EXPECT_EQ(titles.back(), "我");
    EXPECT_FALSE(FirstTimeGuideManager::isFirstSuccessLogin());
    closeVerificationResult();
    screenshot("e2e-teacher-home-after-login.png");
}

TEST_F(TeacherLoginTest, AWrongPasswordShowsTheServicesMessage) {
    launch();
    logIn("teacher", "nope");
    ASSERT_TRUE(alertSays("用户名或密码错误"));
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_TRUE(loginScreen());
    EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId());
    EXPECT_FALSE(UserLoginInfoCacheManager::sharedUserLoginInfoCacheManager()->isExistHistory());
}

TEST_F(TeacherLoginTest, AStudentAccountIsRefusedWithTheServicesMessage) {
    launch();
    logIn("student", "learn123");
    ASSERT_TRUE(alertSays("学生帐号不能登录教师版，请使用学生版登录"));
    ASSERT_TRUE(alerts_.pressButton("OK"));
    EXPECT_TRUE(loginScreen());
    EXPECT_FALSE(CommonInfoPersistenceManager::getTokenId());
    EXPECT_TRUE(server_.requestsTo("/user/me").empty()) << "no account is fetched";
    EXPECT_TRUE(server_.requestsTo("/group").empty()) << "nor the teacher's classes";
    screenshot("e2e-teacher-login-student-refused.png");
}

TEST_F(TeacherLoginTest, AnAccountSentBackToTheLoginEndsOnTheLoginScreen) {
    launch();
    logIn("kicked", "kicked123");
    ASSERT_TRUE(settle([&] { return loginScreen() == nullptr; }));
    // The account answer asks for a new login: the user reads why, and the login screen returns.
    ASSERT_TRUE(alertSays("您的账号在其他设备登录，请重新登录"));
    ASSERT_TRUE(alerts_.pressButton("确定"));
    ASSERT_TRUE(settle([&] { return loginScreen() != nullptr; }));
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId().value_or(""), "");
    // The name stays offered for the next login.
    driver_.layout();
    EXPECT_EQ(loginScreen()->usernameTextField()->text(), "kicked");
}

// An account the service marks for a password change is asked first: "暂不修改" goes on to the
// home screen, "去修改" opens the password editor.
TEST_F(TeacherLoginTest, AnAccountWithAnInitialPasswordIsAskedToChangeIt) {
    for (const std::string choice : {"暂不修改", "去修改"}) {
        SCOPED_TRACE(choice);
        TearDown();
        SetUp();
        launch();
        logIn("newteacher", "change123");
        ASSERT_TRUE(settle([&] {
            auto front = alerts_.frontAlert();
            return front && front->title == "提示";
        }));
        EXPECT_EQ(alerts_.frontAlert()->message, "请修改初始密码");
        EXPECT_EQ(alerts_.frontAlert()->buttons, (std::vector<std::string>{"暂不修改", "去修改"}));
        ASSERT_TRUE(alerts_.pressButton(choice));
        if (choice == "暂不修改") {
            EXPECT_FALSE(tabTitles().empty());
            continue;
        }
        ASSERT_TRUE(settle([&] {
            auto root = home()->navigationController();
            auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
                root ? root->presentedViewController() : nullptr);
            return nav && std::dynamic_pointer_cast<ModifyPasswordViewController>(
                              nav->viewControllers().front()) != nullptr;
        }));
        EXPECT_FALSE(home()->tabBarController()) << "the home screen waits for the new password";
    }
}

// A registration from the login screen signs up at the service and logs the new user in.
TEST_F(TeacherLoginTest, ANewTeacherRegistersAndIsLoggedIn) {
    launch();
    driver_.layout();
    ASSERT_TRUE(driver_.tapText("新老师注册"));
    ASSERT_TRUE(settle([&] { return driver_.findViewByText("昵称，1-10字") != nullptr; }));
    driver_.runFor(0.5);  // the screen has faded in
    typeInto("邮箱", "fresh@pelinor.test");
    typeInto("昵称，1-10字", "Fresh");
    typeInto("密码，6-32位", "fresh123");
    driver_.runFor(0.6);
    driver_.layout();
    ASSERT_TRUE(driver_.tapText("提 交"));

    ASSERT_TRUE(settle([&] { return loginScreen() == nullptr && home()->tabBarController(); }));
    ASSERT_EQ(server_.requestsTo("/signup").size(), 1u);
    const auto logins = server_.requestsTo("/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].formValue("username"), "fresh@pelinor.test");
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername(), "fresh@pelinor.test");
    EXPECT_TRUE(CommonInfoPersistenceManager::getTokenId());
}

}  // namespace
