// The phone's class tab: the service's class-management page in the web view, served through the
// bridge. The page (devserver/content/web/class-admin.html) lists the applications and the classes
// and calls each native handler from its own controls (answering an application, a class's
// members, the bar's refresh); the tests press them in the page and watch the app's side.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../net/NetTestWorld.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "services/CallRecord.h"
#include "src/Common/state/PathTools.h"
#include "src/account/UserAvatarManager.h"
#include "src/classes/ClassAdministrationViewController.h"
#include "src/classes/ClassMemberInfoManager.h"
#include "src/net/WebInterfaceUrl.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "web/WebView.h"
#include "web/WebViewJavascriptBridge.h"

namespace {

void writeWebInterfaceConfig(const std::string& json) {
    const auto path =
        PathTools::getSandBoxUpdatableResourcePathBySubpath("config/webInterfaceUrl.json");
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path) << json;
}

class ClassAdministrationTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        PathTools::createUserStorageInfoPath();
        CommonInfoPersistenceManager::saveUserId(base::Value(1001));
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        for (const char* name : {"HideTabbar", "ShowTabbar", "Unauthorized",
                                 "MsgFindNewRelationShipDone", "addManageClassTabBarNewBadage"}) {
            observers_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const base::Notification&) { posted_.push_back(name); }));
        }
        services::CallRecord::clear();
    }
    void TearDown() override {
        screen_.reset();
        NetUIWorld::TearDown();
    }
    std::string page() const { return server_.baseURL() + "/web/class-admin.html"; }

    // Shows the tab and waits until the page lists the service's classes.
    void showTab() {
        screen_ = ClassAdministrationViewController::create();
        window_->setRootViewController(screen_);
        ASSERT_TRUE(screen_->webView());
        ASSERT_TRUE(runUntil(
            [&] { return eval("document.querySelectorAll('.class').length") == "2"; }, 30));
    }
    std::string eval(const std::string& script) {
        std::optional<std::string> result;
        bool done = false;
        screen_->webView()->evaluateJavaScript(script, [&](std::optional<std::string> r) {
            result = std::move(r);
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }, 30));
        return result.value_or("<error>");
    }
    void press(const std::string& id) { eval("document.getElementById('" + id + "').click(); 0"); }
    std::size_t requestsTo(const std::string& path) const {
        return server_.requestsTo(path).size();
    }

    std::shared_ptr<ClassAdministrationViewController> screen_;
    std::vector<base::ObserverToken> observers_;
    std::vector<std::string> posted_;
    // How often the chat friends were fetched again.
    static int friendRefreshes() {
        int n = 0;
        for (const auto& call : services::CallRecord::callsOf("UserChatManager"))
            n += call.call == "getFriendsList";
        return n;
    }
    ui::testing::UIDriver driver_;
};

TEST_F(ClassAdministrationTest, TheTabShowsTheServicePageForTheTeacher) {
    showTab();
    const std::string url = screen_->webView()->url();
    EXPECT_EQ(url, page() +
                       "?user_id=1001&topbar_height=44&tabbar_height=59"
                       "&access_token=" +
                       CommonInfoPersistenceManager::getTokenId().value_or("?"));
    EXPECT_EQ(screen_->webView()->frame().origin.y, 20);
    EXPECT_EQ(screen_->webView()->title(), "班级管理");
    EXPECT_EQ(eval("document.querySelector('.class .name').textContent"), "\"三年级一班\"");
    // The loading overlay went with the finished load.
    EXPECT_FALSE(driver_.hasText("正在加载"));
    ASSERT_TRUE(runUntil([&] { return screen_->webView()->snapshotCount() > 1; }, 30));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("class_administration_page.png")));
}

TEST_F(ClassAdministrationTest, EveryHandlerReachesTheAppThroughThePagesOwnControls) {
    showTab();
    // The sample teacher has two applications waiting: the page marks the class tab "new".
    ASSERT_TRUE(runUntil([&] { return !posted_.empty(); }));
    EXPECT_EQ(posted_, (std::vector<std::string>{"addManageClassTabBarNewBadage"}));
    posted_.clear();

    // The bar's "刷新" reloads the class list into the cache the app's screens read.
    TeacherCourseInfoPersistenceManager::saveClassList(base::Value::array());
    press("reload");
    ASSERT_TRUE(runUntil(
        [&] { return TeacherCourseInfoPersistenceManager::getCachedClassList().count() == 2; }));

    // A class's members take the whole page while the tab bar is away; the member lists go to
    // the one kept loader, in order.
    press("members-301");
    ASSERT_TRUE(runUntil([&] { return screen_->classMemeberInfoManager() != nullptr; }));
    auto members = screen_->classMemeberInfoManager();
    press("members-back");
    press("members-302");
    ASSERT_TRUE(runUntil([&] { return requestsTo("/group/302") >= 2; }));
    EXPECT_EQ(screen_->classMemeberInfoManager(), members);
    press("members-back");
    ASSERT_TRUE(runUntil([&] { return posted_.size() == 4; }));
    EXPECT_EQ(posted_,
              (std::vector<std::string>{"HideTabbar", "ShowTabbar", "HideTabbar", "ShowTabbar"}));
    posted_.clear();

    // Answering the applications: an accepted student becomes a chat friend; once none is left
    // the news counts as seen.
    press("accept-2006");
    ASSERT_TRUE(runUntil([&] { return friendRefreshes() == 1; }));
    ASSERT_TRUE(runUntil([&] { return requestsTo("/user/relationship/2006/accept") == 1; }));
    // The page reloads its list after each answer and says "none left" when it is empty: it has
    // the list without 2006 before the next answer, or both reloads could find none left.
    ASSERT_TRUE(runUntil(
        [&] { return eval("document.querySelectorAll('.application').length") == "1"; }, 30));
    EXPECT_TRUE(posted_.empty());
    press("reject-2007");
    ASSERT_TRUE(runUntil([&] { return !posted_.empty(); }));
    EXPECT_EQ(posted_, (std::vector<std::string>{"MsgFindNewRelationShipDone"}));
    EXPECT_EQ(friendRefreshes(), 1);
    EXPECT_EQ(eval("document.querySelectorAll('.application').length"), "0");
    posted_.clear();

    // The class picture: the id comes as text, the chooser opens, the page hears the answer;
    // after the upload the page shows the new picture.
    press("picture-301");
    ASSERT_TRUE(runUntil([&] { return screen_->userAvatarManager() != nullptr; }));
    EXPECT_EQ(screen_->selectedClassId(), 301);
    ASSERT_TRUE(runUntil(
        [&] {
            return eval("document.body.dataset.uploadAnswer || ''") ==
                   "\"Response from uploadClassImage\"";
        },
        30));
    const std::string picture = server_.baseURL() + "/web/class-301.png";
    screen_->imageDidUploadToAliYun(base::Value::dictionary({{"preview", base::Value(picture)}}));
    ASSERT_TRUE(runUntil(
        [&] {
            return eval("document.querySelector('#class-301 img').src") == "\"" + picture + "\"";
        },
        30));

    // Later appearances ask the page to refresh, once each.
    screen_->viewWillAppear(false);
    screen_->viewWillAppear(false);
    ASSERT_TRUE(
        runUntil([&] { return eval("document.body.dataset.refreshes || ''") == "\"2\""; }, 30));

    // An expired login: the page's first answer is refused and the app hears it.
    screen_->webView()->loadRequest(page() + "?access_token=expired");
    ASSERT_TRUE(runUntil([&] { return !posted_.empty(); }, 30));
    EXPECT_EQ(posted_, (std::vector<std::string>{"Unauthorized"}));
}

// The page is what a teacher is shown: no control of it is there only to reach a handler.
TEST_F(ClassAdministrationTest, ThePageShowsNoControlsMadeForTesting) {
    showTab();
    const std::string texts = eval("document.body.innerText");
    for (const char* developerText : {"隐藏标签栏", "显示标签栏", "标记新学生", "新学生已读",
                                      "刷新好友", "重新登录", "刷新次数", "Response from"}) {
        EXPECT_EQ(texts.find(developerText), std::string::npos) << developerText;
    }
    EXPECT_NE(texts.find("三年级一班"), std::string::npos);
    EXPECT_NE(texts.find("新的申请"), std::string::npos);
}

TEST_F(ClassAdministrationTest, APageOfAnotherOriginReachesNoHandler) {
    showTab();
    // The service's own page marks the tab for the waiting applications; from here on nothing
    // may reach the app.
    ASSERT_TRUE(runUntil([&] { return !posted_.empty(); }));
    posted_.clear();
    // The same service under another host name is another origin: its copy of the page gets no
    // bridge and its buttons reach nothing.
    const std::string foreign = "http://localhost:" + std::to_string(server_.port()) +
                                "/web/class-admin.html?access_token=" +
                                CommonInfoPersistenceManager::getTokenId().value_or("?");
    const auto loads = screen_->webView()->finishedLoadCount();
    screen_->webView()->loadRequest(foreign);
    ASSERT_TRUE(runUntil([&] { return screen_->webView()->finishedLoadCount() > loads; }, 30));
    // The load count may move for the first page still loading: wait for the other host's page.
    ASSERT_TRUE(runUntil(
        [&] {
            return eval("location.hostname") == "\"localhost\"" &&
                   eval("document.querySelectorAll('.class').length") == "2";
        },
        30));
    EXPECT_EQ(eval("typeof window.PelinorBridge"), "\"undefined\"");
    eval(
        "window.webkit.messageHandlers.pelinorBridge.postMessage(JSON.stringify("
        "{handlerName: 'handleUnAuthorized', data: null})); 0");
    press("members-301");
    eval("0");
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(posted_.empty());
}

TEST_F(ClassAdministrationTest, ThePageAddressIsTheServicesWithEncodedValues) {
    // The service's https hosts, besides the local one.
    configureServers(base::Value::dictionary(
        {{"servers",
          base::Value::dictionary(
              {{"1", base::Value::dictionary({{"name", "本地"}, {"host", server_.hostAndPort()}})},
               {"2",
                base::Value::dictionary({{"name", "云"}, {"host", "api.pelinoredu.com"}})}})}}));
    CommonInfoPersistenceManager::saveTokenId(std::string("a b&c=d#"));
    const std::string query =
        "?user_id=1001&topbar_height=44&tabbar_height=59&access_token=a%20b%26c%3Dd%23";
    struct Case {
        const char* config;
        std::string base;
    } cases[] = {
        {nullptr, page()},
        {R"({"com.pelinore.student": {"classManagementUrl": "https://api.pelinoredu.com/x"}})",
         page()},
        {R"({"com.pelinore.teacher": "https://api.pelinoredu.com/x"})", page()},
        {R"({"com.pelinore.teacher": {"classManagementUrl": "https://api.pelinoredu.com/m/class"}})",
         "https://api.pelinoredu.com/m/class"},
        {R"({"com.pelinore.teacher": {"classManagementUrl": "http://api.pelinoredu.com/m"}})",
         page()},
        {R"({"com.pelinore.teacher": {"classManagementUrl": "https://evil.example/m"}})", page()},
        {R"({"com.pelinore.teacher": {"classManagementUrl": "https://api.pelinoredu.com.evil.example/m"}})",
         page()},
        {R"({"com.pelinore.teacher": {"classManagementUrl": "https://x@api.pelinoredu.com/m"}})",
         page()},
        {R"({"com.pelinore.teacher": {"classManagementUrl": 12}})", page()},
        {"not json", page()},
    };
    for (const auto& c : cases) {
        const auto path =
            PathTools::getSandBoxUpdatableResourcePathBySubpath("config/webInterfaceUrl.json");
        std::filesystem::remove(*path);
        if (c.config) writeWebInterfaceConfig(c.config);
        EXPECT_EQ(ClassAdministrationViewController::pageAddress(), c.base + query)
            << (c.config ? c.config : "no file");
    }
}

}  // namespace
