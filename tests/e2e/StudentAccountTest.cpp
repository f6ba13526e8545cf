// A student's account after a real login against the local learning service: the account
// information sequence (the course lists fetched the first time and skipped while their versions
// stay), the account page showing what it brought, and the page's log-out: the device unbound at
// the service, and the student home ending the session (chat, saved login, the student's record)
// and showing the entry screen, at once and at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "../src/EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/LoginDelegate.h"
#include "src/account/LoginReturnInfoManager.h"
#include "src/account/MyAccountViewController.h"
#include "src/account/StudentAccountInfoGetter.h"
#include "src/account/UserEntryViewController.h"
#include "src/chat/PushManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/ScoreConverter.h"
#include "src/shell/StudentHomeViewController.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace student_account_e2e {

// The login screen's part: sends the login and hands the answer to the after-login steps.
class LoginOwner : public ServerCommunicatorDelegate, public LoginDelegate {
  public:
    bool loggedIn = false;
    bool failed = false;
    std::shared_ptr<LoginReturnInfoManager> manager = LoginReturnInfoManager::create();
    std::shared_ptr<LoginOwner> self;
    void handleRequestCompletion(net::HttpRequest& request) override {
        manager->afterLogin_snsLogin_username_password_containerVC_isLoginAfterRegister(
            ServerCommunicator::parseObjectFromRequest(request), false, std::string("student"),
            std::string("learn123"), nullptr, false);
    }
    void handleRequestFail(net::HttpRequest&) override { failed = true; }
    bool respondsToRequestFail() const override { return true; }
    void didLoginSucceed() override { loggedIn = true; }
};

class Home : public AccountInfoGetterDelegate {
  public:
    std::vector<std::string> log;
    void didAccountInfoRequestGetReturn() override { log.push_back("return"); }
    void didAccountInfoRequestFailed() override { log.push_back("failed"); }
    void didAllAccountInfoRequestFinished() override { log.push_back("finished"); }
};

class StudentAccountTest : public shelltest::LocalServiceLaunchTest {
  protected:
    void SetUp() override {
        LocalServiceLaunchTest::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        editiontest::useStudentEdition();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        ScoreConverter::registerGiftChecker();
        PushManager::registerDeviceUnbinder();
    }
    bool settle(const std::function<bool()>& condition, double seconds = 15) {
        return driver_.settle(condition, seconds);
    }
    void logIn() {
        auto owner = std::make_shared<LoginOwner>();
        owner->manager->setDelegate(owner);
        auto client = std::make_shared<StudentServerCommunicator>();
        client->prepare_loadingInView(owner, nullptr);
        client->loginWithUsername_password("student", "learn123");
        ASSERT_TRUE(settle([&] { return owner->loggedIn || owner->failed; }));
        ASSERT_TRUE(owner->loggedIn);
        // The student home opens the student's store once the identity is saved.
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        StudentStorageWrapper::sharedInstance()->initStorage();
    }
    std::vector<std::string> listRequests() const {
        std::vector<std::string> paths;
        for (const auto& r : server_.requests())
            if (r.path == "/buy" || r.path == "/user/lesson/finished") paths.push_back(r.path);
        return paths;
    }
    void fetchAccount(std::shared_ptr<Home> home) {
        auto getter = StudentAccountInfoGetter::initWithHudContainer(window_);
        getter->setDelegate(home);
        server_.clearRequests();
        home->log.clear();
        getter->getAccountInfo();
        ASSERT_TRUE(settle([&] {
            return !home->log.empty() &&
                   (home->log.back() == "finished" || home->log.back() == "failed");
        }));
        EXPECT_EQ(home->log, (std::vector<std::string>{"return", "finished"}));
        settle([&] { return !getter->studentServerCommunicator()->isRunning(); });
    }
    std::string shot(const std::string& name) const {
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
        std::filesystem::create_directories(shots);
        return shots + "/" + name;
    }

    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
};

TEST_F(StudentAccountTest, TheCourseListsAreFetchedOnlyWhenTheirVersionsMove) {
    logIn();
    auto home = std::make_shared<Home>();

    // First run: nothing stored, so both lists are asked for and their versions kept.
    fetchAccount(home);
    EXPECT_EQ(listRequests(), (std::vector<std::string>{"/buy", "/user/lesson/finished"}));
    const auto store = StudentStorageWrapper::sharedInstance();
    const auto bought = store->getRequestVersionByType("MyBoughtCourse");
    ASSERT_TRUE(bought);
    EXPECT_TRUE(store->getRequestVersionByType("MyFinishedCourse"));

    // Second run with the same announced versions: no list request.
    fetchAccount(home);
    EXPECT_TRUE(listRequests().empty());

    // A purchase moves the bought-course version on: that list alone is asked for again, from
    // the stored version.
    struct Buyer : ServerCommunicatorDelegate {
        bool done = false;
        void handleRequestCompletion(net::HttpRequest&) override { done = true; }
    };
    auto buyer = std::make_shared<Buyer>();
    auto client = std::make_shared<StudentServerCommunicator>();
    client->prepare_loadingInView(buyer, nullptr);
    client->buyBookCourse(std::string("1"));
    ASSERT_TRUE(settle([&] { return buyer->done; }));
    fetchAccount(home);
    EXPECT_EQ(listRequests(), std::vector<std::string>{"/buy"});
    EXPECT_EQ(server_.requestsTo("/buy").back().queryValue("version"), *bought);
    EXPECT_NE(store->getRequestVersionByType("MyBoughtCourse"), bought);
}

TEST_F(StudentAccountTest, TheAccountPageShowsTheAccountAndLogsOut) {
    logIn();

    // The student edition's home with the student logged in: it fetches the account and logs in
    // to chat; the account page is pushed over it as the Me tab does.
    auto home = ui::ViewController::make<StudentHomeViewController>();
    auto navigation = ui::NavigationController::create(home);
    window_->setRootViewController(navigation);
    auto& chat = services::ChatClient::sharedInstance();
    ASSERT_TRUE(settle([&] { return chat.isLoggedIn() && home->lessonId().has_value(); }));
    auto page = MyAccountViewController::initWithStyle(ui::TableViewStyle::Grouped);
    page->setTitle("我的账户");
    navigation->setNavigationBarHidden(false);
    navigation->pushViewController(page, false);
    driver_.runFor(0.6);
    EXPECT_TRUE(driver_.hasText("student"));
    EXPECT_TRUE(driver_.hasText(CommonInfoPersistenceManager::getNickname().value_or("?")));
    EXPECT_TRUE(driver_.screenshot(shot("my-account-student-after-login-phone.png")));

    // "退出登录", "确定": the device is unbound, the stack popped, the logout type set, and the
    // home ends the session.
    int unauthorized = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "Unauthorized", [&](const base::Notification&) { ++unauthorized; });
    server_.clearRequests();
    ASSERT_TRUE(driver_.tapText("退出登录"));
    ASSERT_TRUE(alerts_.waitForAlert());
    ASSERT_TRUE(alerts_.pressButton("确定"));
    EXPECT_EQ(unauthorized, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "logout");
    ASSERT_TRUE(settle([&] { return !server_.requestsTo("/relationship/unbind").empty(); }));
    EXPECT_EQ(server_.requestsTo("/relationship/unbind").front().formValue("userId"), "2001");

    // The entry screen is up over the home, and nothing of the student is left to sign in with.
    ASSERT_TRUE(settle([&] {
        return std::dynamic_pointer_cast<UserEntryViewController>(
                   home->presentedViewController()) != nullptr;
    }));
    EXPECT_EQ(CommonInfoPersistenceManager::getTokenId().value_or(""), "");
    EXPECT_EQ(CommonInfoPersistenceManager::getSavedUsername().value_or(""), "");
    EXPECT_FALSE(CommonGlobal::sharedInstance().currentUsername());
    EXPECT_FALSE(chat.isLoggedIn());
    EXPECT_FALSE(chat.isAutoLoginEnabled()) << "the next start must not log the student in to chat";
    EXPECT_FALSE(CurrentStudent::currentUser());
    EXPECT_FALSE(home->lessonId());
    EXPECT_FALSE(home->startButton()->isEnabled());
    driver_.runFor(1);
    EXPECT_TRUE(driver_.screenshot(shot("student-entry-after-logout-phone.png")));

    // A home made at the next start, with what was saved, begins at the entry screen as well.
    window_->setRootViewController(nullptr);
    auto next = ui::ViewController::make<StudentHomeViewController>();
    window_->setRootViewController(ui::NavigationController::create(next));
    ASSERT_TRUE(settle([&] {
        return std::dynamic_pointer_cast<UserEntryViewController>(
                   next->presentedViewController()) != nullptr;
    }));
    server_.clearRequests();
    driver_.runFor(1);
    EXPECT_TRUE(server_.requestsTo("/user/me").empty()) << "nobody's account is fetched";
}

}  // namespace student_account_e2e
