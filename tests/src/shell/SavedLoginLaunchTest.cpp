// A start with a saved teacher login, against the local learning service: the home screen asks
// who the user is and spreads the answer over the app without showing the login screen; the
// start-up the window uses draws its first screen at once, whatever the service does.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "ShellTestWorld.h"
#include "app/Launch.h"
#include "devserver/Server.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/account/CurrentTeacher.h"
#include "src/account/User.h"
#include "src/net/NetworkTools.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/FramePipeline.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using SavedLoginLaunchTest = shelltest::LocalServiceLaunchTest;

// The login a run saved: the token the service issued then (answered again from this run on).
std::string saveTheTeachersLogin(devserver::Server& server) {
    editiontest::useTeacherEdition();
    CommonInfoPersistenceManager::setServerId(1);
    CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    const std::string token = server.issueToken("teacher");
    CommonInfoPersistenceManager::saveTokenId(token);
    CommonInfoPersistenceManager::saveUserId(base::Value(1001));
    return token;
}

TEST_F(SavedLoginLaunchTest, TheHomeScreenFetchesTheAccountAndKeepsTheLogin) {
    auto& defaults = base::UserDefaults::standard();
    const std::string token = saveTheTeachersLogin(server_);

    auto delegate = std::make_shared<AppDelegate>();
    auto& app = ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.simulateLaunch();
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [] { return CurrentTeacher::currentUser() != nullptr; }, 10));

    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        delegate->window()->rootViewController());
    ASSERT_TRUE(nav);
    auto home = std::dynamic_pointer_cast<TeacherHomeViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->presentedViewController()) << "a saved login shows no login screen";

    const auto me = server_.requestsTo("/user/me");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].queryValue("access_token"), token);
    const auto user = CurrentTeacher::currentUser();
    EXPECT_EQ(user->name(), "teacher");
    EXPECT_EQ(user->nickName(), "王老师");
    EXPECT_EQ(user->easemob_username(), "u1001");
    EXPECT_EQ(defaults.objectForKey("CloudLogQueueName"), base::Value("queues/log"));
    EXPECT_EQ(defaults.objectForKey("CloudEventQueueUrl"),
              base::Value("http://" + server_.hostAndPort() + "/queue"));
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().currentUserId(), "1001");
    EXPECT_TRUE(PLEDataCollectorGlobal::sharedInstance().isCertifiedTeacher());
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId(), token);
    // The finished answer opens the rest of the home screen's work.
    const auto calls = services::CallRecord::texts();
    EXPECT_GE(shelltest::indexOf(calls, "PushManager.bindUserAndDevice"), 0);
    EXPECT_GE(shelltest::indexOf(calls, "PushManager.getNotificationList"), 0);
}

// The returning teacher's window: the start-up it uses (not waiting for the screen to come to
// rest) ends on the first drawn home screen, whatever the service does with its requests.
class SavedLoginFirstFrameTest : public shelltest::LocalServiceLaunchTest {
  protected:
    void launchWithTheServiceAnswering(devserver::RouteOverride answer) {
        server_.setOverride("/*", answer);
        saveTheTeachersLogin(server_);
        app::LaunchOptions options;
        options.waitForRest = false;
        ASSERT_EQ(app::launchToFirstScreen(options), app::LaunchResult::FirstScreenDrawn);
        EXPECT_GT(ui::FramePipeline::shared().frameCount(), 0u);
        auto window = ui::Application::sharedApplication().keyWindow();
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->subviews().empty());
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
        ASSERT_TRUE(nav);
        EXPECT_TRUE(std::dynamic_pointer_cast<TeacherHomeViewController>(nav->topViewController()))
            << "the home screen, not the login screen";
    }
};

TEST_F(SavedLoginFirstFrameTest, TheServiceHoldingEveryRequestBack) {
    launchWithTheServiceAnswering(devserver::RouteOverride::delayed(5));
    EXPECT_FALSE(CurrentTeacher::currentUser()) << "no answer has come yet";
}

TEST_F(SavedLoginFirstFrameTest, TheServiceFailingEveryRequest) {
    launchWithTheServiceAnswering(devserver::RouteOverride::answering(500));
}

}  // namespace
